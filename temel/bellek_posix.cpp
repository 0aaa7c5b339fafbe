#include <malloc.h>

#include "temel/bellek.hpp"

namespace zentrik {

// glibc maps a block of 128 KiB or more on its own and unmaps it when freed,
// but raises that threshold to the size of every such block freed: after one
// job of a megabyte, later bodies and receipts come from the heap, which keeps
// its high-water mark resident. A fixed threshold keeps them mapped; the
// cost is one mmap and munmap per job body above it.
void bellegiAyarla() {
    // A refusal leaves the allocator as it was, only larger after big jobs.
    static_cast<void>(mallopt(M_MMAP_THRESHOLD, 128 * 1024));
}

}  // namespace zentrik
