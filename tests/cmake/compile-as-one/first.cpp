int FromOwnOptions();
int FromOwnDefinitions();
int FromOwnInclude();

int main() {
    return FromOwnOptions() + FromOwnDefinitions() + FromOwnInclude();
}
