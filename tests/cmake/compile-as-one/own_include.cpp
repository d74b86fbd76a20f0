#include "OwnHeader.h"
int FromOwnInclude() {
    return kOwnValue;
}
