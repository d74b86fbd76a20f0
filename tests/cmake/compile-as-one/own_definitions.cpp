#ifndef OWN_DEFINITION
#error "compiled without its own definitions"
#endif
int FromOwnDefinitions() {
    return 0;
}
