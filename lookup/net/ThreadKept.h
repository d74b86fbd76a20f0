#pragma once

namespace xjt {

// Whether a thread keeps its network loop and its decoders for its life. Not on Windows: there
// MinGW runs a thread_local object's destructor when the thread ends after the thread's own
// storage is gone, which crashes the process (a lookup thread of the list window or the watch, or
// any thread that made a request, ending); a connection makes its own loop and a body its own
// decoder instead.
#ifdef _WIN32
inline constexpr bool kKeepsPerThread = false;
#else
inline constexpr bool kKeepsPerThread = true;
#endif

} // namespace xjt
