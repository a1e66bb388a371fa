#include "core/util/allocator.h"

#include <cstdlib> // defines __GLIBC__ on glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace brimla {

void tune_allocator_for_streaming()
{
#if defined(__GLIBC__)
    // Blocks under 8 MB come from the heap, and a heap keeps up to 64 MB free at its top
    // before it gives memory back. glibc's own moving thresholds let the large reads of a
    // connection thread's socket be mapped, faulted in and trimmed again burst after burst;
    // and a recorded lap's columns (about 20 MB for 200 channels) given back at a lower
    // threshold were faulted in page by page again at the next lap read.
    mallopt(M_MMAP_THRESHOLD, 8 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

} // namespace brimla
