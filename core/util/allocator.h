#pragma once

namespace brimla {

// Sets the process's allocator up for a steady stream of live data: the socket's read buffers
// of a burst come from the heap and are kept there for the next burst, instead of being mapped,
// faulted in page by page and handed back to the system every time. Call once, first thing in
// main. Does nothing where the C library has no such settings.
void tune_allocator_for_streaming();

} // namespace brimla
