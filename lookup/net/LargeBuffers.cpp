#include "LargeBuffers.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace xjt {

void ReturnLargeBlocksToTheSystem() {
#ifdef __GLIBC__
    // Far above the small blocks a lookup makes by the thousand, far below a page's text.
    constexpr int kOwnMapping = 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, kOwnMapping);
#endif
}

} // namespace xjt
