#pragma once

namespace xjt {

// Makes every large block the process frees go back to the system at once; a program calls it
// first thing in main, before any thread starts.
//
// glibc's malloc gives a block of 128 KiB or more a mapping of its own, unmapped when freed, but
// each such block freed raises that bound to its size (up to 32 MiB). After the first huge page
// every later one, and the rows text that grows beside it, is carved from a heap instead, which
// keeps what is freed and fragments: a run of 9 MiB pages then holds some 10 MB more than one
// page costs. A fixed bound keeps each page's text in a mapping of its own, returned when the
// lookup ends and grown by the system without a copy. Elsewhere (Windows' heap maps large blocks
// by itself) it does nothing.
void ReturnLargeBlocksToTheSystem();

} // namespace xjt
