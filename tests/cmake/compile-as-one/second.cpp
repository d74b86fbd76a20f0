int Second() {
    return 0;
}
