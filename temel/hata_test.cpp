#include "temel/hata.hpp"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

TEST(Hata, BosHataBasariDemektir) {
    Hata h;
    EXPECT_FALSE(h);
    EXPECT_EQ(h.metin(), "");
    EXPECT_FALSE(h.iceriyor(Hata("x")));
}

TEST(Hata, SarmaNedeniKimligiyleTasir) {
    const Hata nobetci("ayar dosyasi yok");
    const Hata sarili = Hata::sar("eslestirme basarisiz: ", Hata::sar("ic: ", nobetci));
    EXPECT_EQ(sarili.metin(), "eslestirme basarisiz: ic: ayar dosyasi yok");
    EXPECT_TRUE(sarili.iceriyor(nobetci));
    // Same text is not the same error.
    EXPECT_FALSE(sarili.iceriyor(Hata("ayar dosyasi yok")));
    // The %v form copies only the text.
    EXPECT_FALSE(Hata("x: " + nobetci.metin()).iceriyor(nobetci));
}

}  // namespace
}  // namespace zentrik
