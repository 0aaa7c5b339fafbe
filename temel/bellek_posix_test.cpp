#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>

#include "temel/bellek.hpp"

namespace zentrik {
namespace {

// Written to and shown to the outside, so the compiler keeps the
// allocation and its release.
void *kullan(size_t boyut) {
    void *p = std::malloc(boyut);
    std::memset(p, 1, boyut);
    asm volatile("" : : "g"(p) : "memory");
    return p;
}

TEST(Bellek, BuyukIsSonrasiBloklarYineEslenir) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers bring an allocator of their own";
#endif
    bellegiAyarla();
    std::free(kullan(4 << 20));
    const size_t once = mallinfo2().hblks;
    void *orta = kullan(512 << 10);
    EXPECT_EQ(mallinfo2().hblks, once + 1);
    std::free(orta);
    EXPECT_EQ(mallinfo2().hblks, once);
}

}  // namespace
}  // namespace zentrik
