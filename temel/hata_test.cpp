#include "temel/hata.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(Hata, BeklemeZincirBoyuncaBulunur) {
    using namespace std::chrono_literals;
    const Hata istek = Hata::beklemeli("sunucu 503", 15s);
    EXPECT_EQ(istek.metin(), "sunucu 503");
    EXPECT_EQ(istek.bekleme(), 15s);
    EXPECT_EQ(Hata::sar("GET /ajan/isler: ", Hata::sar("ic: ", istek)).bekleme(), 15s);
    EXPECT_EQ(Hata("sunucu 503").bekleme(), std::nullopt);
    EXPECT_EQ(Hata().bekleme(), std::nullopt);
    // The %v form copies only the text, not the wait.
    EXPECT_EQ(Hata("x: " + istek.metin()).bekleme(), std::nullopt);
}

// Each step records that it ran, so a test sees where propagation stopped.
struct Adimlar {
    std::vector<std::string> izi;
    Hata hata;  // what the failing step gives

    Sonuc<int> sayi(const std::string& ad, int deger) {
        izi.push_back(ad);
        if (ad == basarisizAdim) return hataDon(hata);
        return deger;
    }
    Hata adim(const std::string& ad) {
        izi.push_back(ad);
        return ad == basarisizAdim ? hata : Hata();
    }
    std::string basarisizAdim;
};

// A function returning Sonuc: values flow on, a Hata step propagates too.
Sonuc<std::string> sonucDonen(Adimlar& a) {
    const int x = DENE(a.sayi("x", 2));
    DENE(a.adim("y"));
    const int z = DENE(a.sayi("z", 3));
    return std::to_string(x * z);
}

// A function returning Hata, with a Sonuc<void> step in between.
Sonuc<void> bosSonuc(Adimlar& a) {
    DENE(a.adim("v"));
    return {};
}
Hata hataDonen(Adimlar& a, std::string& cikti) {
    cikti = DENE(sonucDonen(a));
    DENE(bosSonuc(a));
    DENE(a.adim("son"));
    cikti += "!";
    return {};
}

TEST(Dene, BasarideDegerleriGecirir) {
    Adimlar a;
    const Sonuc<std::string> s = sonucDonen(a);
    ASSERT_TRUE(s.has_value()) << s.error().metin();
    EXPECT_EQ(*s, "6");
    std::string cikti;
    EXPECT_EQ(hataDonen(a, cikti).metin(), "");
    EXPECT_EQ(cikti, "6!");
}

TEST(Dene, IlkHatadaDurupAyniHatayiDondurur) {
    const struct {
        const char* basarisiz;
        std::vector<std::string> izi;
    } durumlar[] = {
        {"x", {"x"}},
        {"y", {"x", "y"}},
        {"z", {"x", "y", "z"}},
        {"v", {"x", "y", "z", "v"}},
        {"son", {"x", "y", "z", "v", "son"}},
    };
    for (const auto& d : durumlar) {
        SCOPED_TRACE(d.basarisiz);
        const Hata neden("ic hata");
        Adimlar a;
        a.basarisizAdim = d.basarisiz;
        a.hata = Hata::sar("adim: ", neden);
        std::string cikti = "dokunulmadi";
        const Hata h = hataDonen(a, cikti);
        EXPECT_EQ(a.izi, d.izi);
        // The very error, not a copy of its text, with its cause chain.
        EXPECT_TRUE(h == a.hata);
        EXPECT_TRUE(h.iceriyor(neden));
        EXPECT_EQ(cikti, d.izi.size() <= 3 ? "dokunulmadi" : "6");
    }
}

TEST(Dene, SonucDonenIslevdeHataKimligiKorunur) {
    Adimlar a;
    a.basarisizAdim = "y";
    a.hata = Hata("y bozuk");
    const Sonuc<std::string> s = sonucDonen(a);
    ASSERT_FALSE(s.has_value());
    EXPECT_TRUE(s.error() == a.hata);
    EXPECT_EQ(a.izi, (std::vector<std::string>{"x", "y"}));
}

}  // namespace
}  // namespace zentrik
