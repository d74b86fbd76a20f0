#ifndef OWN_OPTION
#error "compiled without its own options"
#endif
int FromOwnOptions() {
    return 0;
}
