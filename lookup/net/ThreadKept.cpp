#include "ThreadKept.h"

namespace xjt {

namespace {

// A plain pointer: nothing to end when the thread ends.
thread_local ThreadKept* lent = nullptr;

} // namespace

ThreadKept::Lend::Lend(ThreadKept& kept)
    : before_(lent) {
    lent = &kept;
}

ThreadKept::Lend::~Lend() {
    lent = before_;
}

ThreadKept* ThreadKept::Here() {
    return lent;
}

} // namespace xjt
