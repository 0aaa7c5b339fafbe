#include "ajan/simge.hpp"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

// The 32-pixel icon is the 16-pixel one with every pixel doubled; corners are
// clear, the body takes the state's colour, the paper stays white.
TEST(YaziciSimgesi, IkiBoyuttaAyniSekil) {
    const Renk kirmizi{0xD0, 0x30, 0x20};
    const std::vector<uint32_t> kucuk = yaziciSimgesi(16, kirmizi);
    const std::vector<uint32_t> buyuk = yaziciSimgesi(32, kirmizi);
    ASSERT_EQ(kucuk.size(), 256u);
    ASSERT_EQ(buyuk.size(), 1024u);
    EXPECT_EQ(kucuk[0], 0u);
    EXPECT_EQ(kucuk[15 * 16 + 15], 0u);
    EXPECT_EQ(kucuk[5 * 16 + 1], 0xFFD03020u);
    EXPECT_EQ(kucuk[2 * 16 + 5], 0xFFFFFFFFu);
    for (size_t y = 0; y < 32; ++y) {
        for (size_t x = 0; x < 32; ++x) {
            ASSERT_EQ(buyuk[y * 32 + x], kucuk[y / 2 * 16 + x / 2]) << x << "," << y;
        }
    }
}

TEST(YaziciSimgesi, GovdeRengiDurumaGore) {
    const std::vector<uint32_t> yesil = yaziciSimgesi(16, {0x2E, 0x9E, 0x3E});
    const std::vector<uint32_t> mavi = yaziciSimgesi(16, {0x1F, 0x6F, 0xD0});
    size_t farkli = 0;
    for (size_t i = 0; i < yesil.size(); ++i) {
        if (yesil[i] != mavi[i]) {
            ++farkli;
            EXPECT_EQ(yesil[i], 0xFF2E9E3Eu) << i;
            EXPECT_EQ(mavi[i], 0xFF1F6FD0u) << i;
        }
    }
    EXPECT_GT(farkli, 50u);
}

}  // namespace
}  // namespace zentrik
