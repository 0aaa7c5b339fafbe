/*
 * Tests the FreeType drawing operations at three levels: the font lookup, whole lines drawn on a
 * surface, and direct calls with bad arguments. The lookup tests open the found file with FreeType
 * itself, independently of the drawing code. The picture tests draw lines and compare pixels,
 * first against cell bounds, then against the same letters drawn one by one, and last against a
 * stored picture. Most of them pin the face to DejaVu Sans Mono through dejavu, since another face
 * would give other pixels.
 */
#include "ajan/termal_gdi_freetype.hpp"

#include <ft2build.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <string>
#include <vector>

#include "temel/dosya.hpp"
#include "temel/metin.hpp"
#include "testler/termal_resim.hpp"
#include "testler/test_verisi.hpp"

namespace zentrik {
namespace {

using test::Cizim;
using test::kBeyaz;
using test::pbm;
using test::Resim;
using test::satir;
using ::testing::EndsWith;

// Each of these letters is one UTF-16 code unit, so the loops over char16_t below visit whole
// letters.
const std::string kTurkceHarfler = "İıŞşĞğÇçÖöÜüÂâÎîÛû";

// Pictures must not depend on which monospace face this machine prefers.
Sonuc<TermalYuz> dejavu(bool kalin) { return termalYuzAra("DejaVu Sans Mono", kalin); }

std::u16string izinliHarfler() {
    std::u16string harfler;
    for (char16_t c = 0x20; c <= 0x7E; ++c) harfler += c;
    return harfler + utf16ya(kTurkceHarfler);
}

// The library's own surface on DejaVu Sans Mono.
Resim ciz(const std::vector<Cizim>& cizimler, int64_t w = 576, int64_t h = 60) {
    // Every picture gets a new surface, so nothing drawn for one can show in another.
    termalGdi yuzey(yeniFreetypeAPI(dejavu));
    return test::ciz(yuzey, cizimler, w, h);
}

TEST(TermalFreetype, TheFacesAreFixedPitchAndHaveEveryAllowedLetter) {
    // The named family is one known face, while the generic alias gives whatever this machine
    // prefers; the lookup must keep its promises for both.
    for (const std::string aile : {"DejaVu Sans Mono", "monospace"}) {
        for (bool kalin : {false, true}) {
            SCOPED_TRACE(aile + (kalin ? " kalin" : ""));
            const Sonuc<TermalYuz> yuz = termalYuzAra(aile, kalin);
            ASSERT_TRUE(yuz) << yuz.error().metin();
            FT_Library kutuphane;
            ASSERT_EQ(FT_Init_FreeType(&kutuphane), 0);
            FT_Face ft;
            ASSERT_EQ(FT_New_Face(kutuphane, yuz->dosya.c_str(), yuz->indeks, &ft), 0);
            EXPECT_TRUE(FT_IS_FIXED_WIDTH(ft));
            EXPECT_EQ((ft->style_flags & FT_STYLE_FLAG_BOLD) != 0, kalin);
            for (char16_t c : izinliHarfler()) {
                // FreeType answers index 0 for a character the face lacks, and drawing it would
                // give the missing-glyph picture instead of an error.
                EXPECT_NE(FT_Get_Char_Index(ft, c), 0u) << "U+" << std::hex << int{c};
            }
            FT_Done_Face(ft);
            FT_Done_FreeType(kutuphane);
        }
    }
    EXPECT_THAT(dejavu(false)->dosya, EndsWith("/DejaVuSansMono.ttf"));
    EXPECT_THAT(dejavu(true)->dosya, EndsWith("/DejaVuSansMono-Bold.ttf"));
}

TEST(TermalFreetype, EveryVisibleLetterDrawsInsideItsCellOnTheDefaultSurface) {
    std::string harfler = kTurkceHarfler;
    // Starts after the space, which leaves no ink and would fail the count of black pixels below.
    for (char c = 0x21; c <= 0x7E; ++c) harfler += c;
    for (bool kalin : {false, true}) {
        for (char16_t c : utf16ya(harfler)) {
            const std::string harf = utf8e(std::u16string(1, c));
            SCOPED_TRACE(harf + (kalin ? " kalin" : ""));
            // Cell 1 of a 12 × 24 grid, as on 80 mm paper at size 1.
            auto yuzey = yeniTermalCizici();
            ASSERT_FALSE(yuzey->Ac(48, 30));
            ASSERT_FALSE(yuzey->Temizle(30));
            // The leading space moves the letter to cell 1, so ink that spills to the left lands
            // in cell 0 and is noticed. With the line at y = 3 and a height of 24, ink may cover
            // columns 12 to 23 and rows 3 to 26.
            ASSERT_FALSE(yuzey->SatirCiz(satir(" " + harf, TermalHiza::sol, kalin), 3, 12, 24, 30));
            auto p = yuzey->Pikseller();
            ASSERT_TRUE(p);
            int64_t icerde = 0;
            for (size_t i = 0; i < p->size(); ++i) {
                if ((*p)[i] == kBeyaz) continue;
                ASSERT_EQ((*p)[i], 0u);
                const auto x = static_cast<int64_t>(i % 48), y = static_cast<int64_t>(i / 48);
                ASSERT_TRUE(x >= 12 && x < 24 && y >= 3 && y < 27) << x << "," << y;
                ++icerde;
            }
            EXPECT_GT(icerde, 0);
            yuzey->Kapat();
        }
    }
}

TEST(TermalFreetype, GlyphIIsTheLettersOwnPictureAtXPlusITimesTheCell) {
    const std::u16string metin = u"ÇAY 2 ADET";
    const Resim satirResmi = ciz({{satir(utf8e(metin), TermalHiza::orta)}});
    Resim birlesik{576, 60, std::vector<uint32_t>(576 * 60, kBeyaz)};
    for (size_t i = 0; i < metin.size(); ++i) {
        // The other letters become spaces but the length stays 10, so centring puts each single
        // letter where it stands in the full line.
        std::u16string tek(metin.size(), u' ');
        tek[i] = metin[i];
        const Resim harf = ciz({{satir(utf8e(tek), TermalHiza::orta)}});
        for (int64_t y = 0; y < 60; ++y) {
            for (int64_t x = 0; x < 576; ++x) {
                if (!harf.siyah(x, y)) continue;
                // Ten cells of 24 take 240 of the 576 dots, which leaves a margin of (576 - 240) /
                // 2 = 168. Letter 2, for example, must stay within columns 216 to 239.
                const int64_t hucreBasi = 168 + static_cast<int64_t>(i) * 24;
                ASSERT_TRUE(x >= hucreBasi && x < hucreBasi + 24 && y < 48) << i << ": " << x;
                birlesik.p[birlesik.yer(x, y)] = 0;
            }
        }
    }
    EXPECT_EQ(satirResmi.p, birlesik.p);
}

TEST(TermalFreetype, BadHandlesAndSizesFailWithoutDrawing) {
    auto api = yeniFreetypeAPI(dejavu);
    EXPECT_EQ(api->Sec(12345, 1).hata.metin(), "Fiş çizimi başarısız: Sec");
    EXPECT_EQ(api->Ciz(12345, 0, 0, 8, 8, u"A", 8, false).metin(), "Fiş çizimi başarısız: Ciz");
    EXPECT_EQ(api->Font(0, 12, false).hata.metin(), "Fiş çizimi başarısız: font");
    const TermalTutamakSonucu dc = api->DC();
    ASSERT_FALSE(dc.hata);
    // A context is a live handle but not an object that can be selected, so being known is not
    // enough.
    EXPECT_EQ(api->Sec(dc.tutamak, dc.tutamak).hata.metin(), "Fiş çizimi başarısız: Sec");
    EXPECT_EQ(api->Bitmap(0, 1).hata.metin(), "Fiş çizimi başarısız: bitmap");
    api->DCSil(dc.tutamak);
}

TEST(TermalFreetype, AFaceThatCannotBeFoundFailsTheFont) {
    auto api = yeniFreetypeAPI([](bool) -> Sonuc<TermalYuz> { return TermalYuz{"/yok.ttf", 0}; });
    EXPECT_EQ(api->Font(24, 12, false).hata.metin(), "Fiş çizimi başarısız: FT_New_Face");
    // Declared before the API because the lambda holds it by reference. The finder's own error
    // must come back unchanged, not wrapped as a drawing error.
    const Hata yok("yuz yok");
    auto bulunamaz = yeniFreetypeAPI([&](bool) -> Sonuc<TermalYuz> { return hataDon(yok); });
    EXPECT_EQ(bulunamaz->Font(24, 12, false).hata, yok);
}

// DejaVu Sans Mono 2.37 through FreeType 2.12 in 1-bit mode, cells of 12 × 24
// in a 30-row band, as on 80 mm paper at size 1.
TEST(TermalFreetype, AMixedLineMatchesItsPicture) {
    // The 31 characters take 372 of the 384 dots, so the whole line fits.
    const Resim r =
        ciz({{satir("Fiş: ŞİŞLİ çay ığdır ÖÜ âîû #42", TermalHiza::sol), 0, 12, 24, 30}}, 384, 30);
    const std::string yol = test::testVerisi("termal_satir.pbm");
    const std::string beklenen = dosyaOku(yol).value_or("");
    const std::string gercek = pbm(r);
    if (gercek != beklenen) {
        // The drawn picture is kept under the temporary directory, so that a mismatch can be
        // looked at beside the stored one.
        const auto cikti = std::filesystem::temp_directory_path() / "termal_satir.pbm";
        EXPECT_FALSE(dosyaYaz(cikti.string(), gercek));
        ADD_FAILURE() << "the picture differs from " << yol << "; this run drew " << cikti;
    }
}

}  // namespace
}  // namespace zentrik
