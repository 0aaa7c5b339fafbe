#include "ajan/termal_gdi_cagrilari.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "temel/metin.hpp"
#include "testler/termal_resim.hpp"

namespace zentrik {
namespace {

using test::Cizim;
using test::kBeyaz;
using test::Resim;
using test::satir;
using ::testing::Each;
using ::testing::ElementsAre;

// Records every call as a line of text and fails the operations it is told to.
class KayitGdi : public termalGdiAPI {
  public:
    std::vector<std::string> kayit;
    // Sec is named here by the object alone, while the log line also carries the context: "Sec 12"
    // fails the call logged as "Sec 1 12".
    std::set<std::string> basarisiz;  // "DC", "Bitmap", "Flush", "Font", "Sec <nesne>", "Ciz"
    // How many pixels Bitmap's memory falls short of w × h; anything but zero must trip the size
    // check in Ac.
    int64_t eksikPiksel = 0;
    // Bitmap hands out a view of this vector and refills it on the next call, which may move it,
    // so only one open surface at a time can rely on its pixels.
    std::vector<uint32_t> bellek;
    // Font handles count up from 100, clear of the fixed handles below, so a number in the log
    // identifies one object.
    TermalTutamak sonraki = 100;

    // Handles must not be zero, because the surface reads zero as "nothing held" and would skip
    // the release.
    static constexpr TermalTutamak kDC = 1;
    static constexpr TermalTutamak kBitmap = 2;
    // What the context holds before the surface selects anything. Sec returns these first, so
    // putting them back at close is visible as "Sec 1 12" and "Sec 1 11".
    static constexpr TermalTutamak kIlkBitmap = 11;
    static constexpr TermalTutamak kIlkFont = 12;

    Hata hataMi(const std::string& islem) {
        return basarisiz.count(islem) ? Hata(islem + " olmadi") : Hata();
    }

    TermalBitmapSonucu Bitmap(int64_t w, int64_t h) override {
        kayit.push_back("Bitmap " + std::to_string(w) + "x" + std::to_string(h));
        // The fill is neither black nor white, so a pixel nobody wrote can be told from one that
        // was cleared.
        bellek.assign(static_cast<size_t>(w * h - eksikPiksel), 0x123456);
        // The handle comes back even with an error, which exercises the rule that such a bitmap
        // must still be deleted.
        return {kBitmap, bellek, hataMi("Bitmap")};
    }
    Hata Ciz(TermalTutamak dc, int64_t x, int64_t y, int64_t w, int64_t bant,
             std::u16string_view metin, int64_t hucre, bool ters) override {
        kayit.push_back("Ciz " + std::to_string(dc) + " x=" + std::to_string(x) +
                        " y=" + std::to_string(y) + " w=" + std::to_string(w) +
                        " bant=" + std::to_string(bant) + " n=" + std::to_string(metin.size()) +
                        " hucre=" + std::to_string(hucre) + (ters ? " ters" : ""));
        return hataMi("Ciz");
    }
    TermalTutamakSonucu DC() override {
        kayit.push_back("DC");
        return {kDC, hataMi("DC")};
    }
    void DCSil(TermalTutamak dc) override { kayit.push_back("DCSil " + std::to_string(dc)); }
    Hata Flush() override {
        kayit.push_back("Flush");
        return hataMi("Flush");
    }
    TermalTutamakSonucu Font(int64_t h, int64_t hucre, bool kalin) override {
        kayit.push_back("Font " + std::to_string(h) + " " + std::to_string(hucre) +
                        (kalin ? " kalin" : ""));
        // A failed call uses up no handle: the next font that succeeds still gets the number it
        // would have had.
        if (Hata e = hataMi("Font")) return {0, e};
        return {sonraki++, {}};
    }
    void NesneSil(TermalTutamak nesne) override {
        kayit.push_back("NesneSil " + std::to_string(nesne));
    }
    TermalTutamakSonucu Sec(TermalTutamak dc, TermalTutamak nesne) override {
        const std::string n = std::to_string(nesne);
        kayit.push_back("Sec " + std::to_string(dc) + " " + n);
        // Failing before the exchange keeps the earlier selection in place, so a later successful
        // Sec still returns the right previous object.
        if (Hata e = hataMi("Sec " + n)) return {0, e};
        // The kind is decided by number: 2 and 11 are bitmaps, and every other handle counts as a
        // font.
        if (nesne == kBitmap || nesne == kIlkBitmap) return {oncekiBitmap(nesne), {}};
        return {oncekiFont(nesne), {}};
    }

  private:
    TermalTutamak secilenBitmap_ = kIlkBitmap;
    TermalTutamak secilenFont_ = kIlkFont;
    TermalTutamak oncekiBitmap(TermalTutamak yeni) { return std::exchange(secilenBitmap_, yeni); }
    TermalTutamak oncekiFont(TermalTutamak yeni) { return std::exchange(secilenFont_, yeni); }
};

class TermalGdi : public ::testing::Test {
  protected:
    // Declared before yuzey, whose initializer copies this pointer; the surface's share also keeps
    // the recorder alive while its destructor closes.
    std::shared_ptr<KayitGdi> api = std::make_shared<KayitGdi>();
    termalGdi yuzey{api};

    // Opens the surface and forgets the opening calls, so that a test's log begins with the step
    // under test.
    void acik(int64_t w = 576, int64_t h = 24) {
        ASSERT_FALSE(yuzey.Ac(w, h));
        api->kayit.clear();
    }
};

TEST_F(TermalGdi, AcSelectsItsBitmapIntoANewContext) {
    EXPECT_FALSE(yuzey.Ac(384, 24));
    EXPECT_THAT(api->kayit, ElementsAre("DC", "Bitmap 384x24", "Sec 1 2"));
}

TEST_F(TermalGdi, AcRefusesBadSizesWithoutAcquiring) {
    struct Durum {
        int64_t w, h;
    };
    // The last size is one column too wide: 8193 × 65535 is refused while 8192 × 65535 below
    // passes. A refused Ac never marks the surface open, so the Kapat that follows makes no calls
    // either.
    for (Durum d : {Durum{0, 24}, Durum{576, 0}, Durum{-8, 24}, Durum{8193, 65535}}) {
        SCOPED_TRACE(std::to_string(d.w) + "x" + std::to_string(d.h));
        EXPECT_EQ(yuzey.Ac(d.w, d.h).metin(), "Termal fiş yüzey alanı geçersiz");
        yuzey.Kapat();
        EXPECT_TRUE(api->kayit.empty());
    }
    // Past the size check without allocating two gigabytes: the context fails next.
    api->basarisiz = {"DC"};
    EXPECT_EQ(yuzey.Ac(8192, 65535).metin(), "DC olmadi");
}

// One pixel is missing, 13823 instead of 13824. The check runs after both handles are stored but
// before the bitmap is selected, so closing has two objects to delete and nothing to put back.
TEST_F(TermalGdi, ShortPixelMemoryFailsAndCloseDeletesBitmapAndContext) {
    api->eksikPiksel = 1;
    EXPECT_EQ(yuzey.Ac(576, 24).metin(), "Termal fiş yüzey alanı geçersiz");
    api->kayit.clear();
    yuzey.Kapat();
    EXPECT_THAT(api->kayit, ElementsAre("Flush", "NesneSil 2", "DCSil 1"));
}

TEST_F(TermalGdi, FailedAcquisitionReturnsTheOperationsErrorAndCloseReleasesWhatIsThere) {
    struct Durum {
        std::string islem;
        std::vector<std::string> kapanis;
    };
    // Each handle is stored before its error is examined, so a context or bitmap that arrived with
    // an error is still released. A failed "Sec 2" returns no previous bitmap, hence no Sec at
    // close.
    const std::vector<Durum> durumlar = {
        {"DC", {"Flush", "DCSil 1"}},
        {"Bitmap", {"Flush", "NesneSil 2", "DCSil 1"}},
        {"Sec 2", {"Flush", "NesneSil 2", "DCSil 1"}},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.islem);
        api->basarisiz = {d.islem};
        EXPECT_EQ(yuzey.Ac(576, 24).metin(), d.islem + " olmadi");
        api->kayit.clear();
        yuzey.Kapat();
        EXPECT_EQ(api->kayit, d.kapanis);
        api->kayit.clear();
    }
}

TEST_F(TermalGdi, AlignmentTruncatesTowardZero) {
    struct Durum {
        TermalHiza hiza;
        int64_t w;
        int64_t x;
    };
    using enum TermalHiza;
    // The text is 10 UTF-16 units, though more bytes in UTF-8, so it is 240 wide. On 229 columns
    // the remainder is -11, and halving it gives -5, not -6.
    const std::vector<Durum> durumlar = {
        {sol, 576, 0}, {orta, 576, 168}, {sag, 576, 336},
        {sol, 229, 0}, {orta, 229, -5},  {sag, 229, -11},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(std::to_string(d.w) + " " + std::to_string(d.x));
        acik(d.w);
        ASSERT_FALSE(yuzey.SatirCiz(satir("ÇAY 2 ADET", d.hiza), -24, 24, 48, 60));
        EXPECT_EQ(api->kayit.back(), "Ciz 1 x=" + std::to_string(d.x) + " y=-24 w=" +
                                         std::to_string(d.w) + " bant=60 n=10 hucre=24");
        yuzey.Kapat();
    }
}

// The key is height, cell width and weight. Line B matches A's key and creates no font, yet the
// selection is repeated for every line.
TEST_F(TermalGdi, AFontIsCreatedOncePerKeyAndTheFirstOneIsPutBackAtClose) {
    acik();
    ASSERT_FALSE(yuzey.SatirCiz(satir("A", TermalHiza::sol), 0, 12, 24, 30));
    ASSERT_FALSE(yuzey.SatirCiz(satir("B", TermalHiza::sol), -24, 12, 24, 30));
    ASSERT_FALSE(yuzey.SatirCiz(satir("C", TermalHiza::sol, true), 0, 12, 24, 30));
    ASSERT_FALSE(yuzey.SatirCiz(satir("D", TermalHiza::sag, false, true), 0, 24, 48, 60));
    EXPECT_THAT(
        api->kayit,
        ElementsAre("Font 24 12", "Sec 1 100", "Ciz 1 x=0 y=0 w=576 bant=30 n=1 hucre=12",
                    "Sec 1 100", "Ciz 1 x=0 y=-24 w=576 bant=30 n=1 hucre=12", "Font 24 12 kalin",
                    "Sec 1 101", "Ciz 1 x=0 y=0 w=576 bant=30 n=1 hucre=12", "Font 48 24",
                    "Sec 1 102", "Ciz 1 x=552 y=0 w=576 bant=60 n=1 hucre=24 ters"));
    api->kayit.clear();
    yuzey.Kapat();
    // Font 12 is what the first selection returned; later ones return the surface's own fonts and
    // must not replace it. Fonts are deleted in key order, which here equals creation order.
    EXPECT_THAT(api->kayit, ElementsAre("Flush", "Sec 1 12", "Sec 1 11", "NesneSil 100",
                                        "NesneSil 101", "NesneSil 102", "NesneSil 2", "DCSil 1"));
}

// A font that could not be created is not cached, so the second line asks again. That font stays
// cached although selecting it fails, so the third line only selects it, and font 12 is remembered
// only then.
TEST_F(TermalGdi, FailedFontOrSelectionLeavesCacheAndFirstFontAlone) {
    acik();
    api->basarisiz = {"Font"};
    EXPECT_EQ(yuzey.SatirCiz(satir("A", TermalHiza::sol), 0, 12, 24, 30).metin(), "Font olmadi");
    api->basarisiz = {"Sec 100"};
    EXPECT_EQ(yuzey.SatirCiz(satir("A", TermalHiza::sol), 0, 12, 24, 30).metin(), "Sec 100 olmadi");
    api->basarisiz = {};
    ASSERT_FALSE(yuzey.SatirCiz(satir("A", TermalHiza::sol), 0, 12, 24, 30));
    EXPECT_THAT(api->kayit, ElementsAre("Font 24 12", "Font 24 12", "Sec 1 100", "Sec 1 100",
                                        "Ciz 1 x=0 y=0 w=576 bant=30 n=1 hucre=12"));
    api->kayit.clear();
    yuzey.Kapat();
    EXPECT_THAT(api->kayit, ElementsAre("Flush", "Sec 1 12", "Sec 1 11", "NesneSil 100",
                                        "NesneSil 2", "DCSil 1"));
}

// Even an empty line must reach Ciz, since an inverse one still has its band to fill.
TEST_F(TermalGdi, DrawingErrorsComeBackUnchanged) {
    acik();
    api->basarisiz = {"Ciz"};
    EXPECT_EQ(yuzey.SatirCiz(satir("", TermalHiza::sol, false, true), 0, 12, 24, 30).metin(),
              "Ciz olmadi");
}

// Both restores are tried even if the first fails. The context then goes before the objects that
// may still be selected in it, and is deleted only once.
TEST(TermalGdiKapat, AFailedRestoreDeletesTheContextBeforeFontsAndBitmap) {
    for (const char* restore : {"Sec 12", "Sec 11"}) {
        SCOPED_TRACE(restore);
        auto api = std::make_shared<KayitGdi>();
        termalGdi yuzey{api};
        ASSERT_FALSE(yuzey.Ac(576, 24));
        ASSERT_FALSE(yuzey.SatirCiz(satir("A", TermalHiza::sol), 0, 12, 24, 30));
        api->basarisiz = {restore};
        api->kayit.clear();
        yuzey.Kapat();
        EXPECT_THAT(api->kayit, ElementsAre("Flush", "Sec 1 12", "Sec 1 11", "DCSil 1",
                                            "NesneSil 100", "NesneSil 2"));
    }
}

TEST_F(TermalGdi, CloseIsHarmlessTwiceAndTheSurfaceOpensAgain) {
    acik();
    yuzey.Kapat();
    api->kayit.clear();
    yuzey.Kapat();
    EXPECT_TRUE(api->kayit.empty());
    EXPECT_FALSE(yuzey.Ac(576, 24));
    EXPECT_THAT(api->kayit, ElementsAre("DC", "Bitmap 576x24", "Sec 1 2"));
}

// No line was drawn on the first surface, so only its bitmap is put back before the new one is
// acquired.
TEST_F(TermalGdi, ReopeningAnOpenSurfaceReleasesTheFirstOne) {
    acik();
    EXPECT_FALSE(yuzey.Ac(384, 24));
    EXPECT_THAT(api->kayit, ElementsAre("Flush", "Sec 1 11", "NesneSil 2", "DCSil 1", "DC",
                                        "Bitmap 384x24", "Sec 1 2"));
}

// The fixture's own surface stays closed, so the log holds only what the inner one does when its
// scope ends.
TEST_F(TermalGdi, DestroyingAnOpenSurfaceReleasesIt) {
    {
        termalGdi gecici{api};
        ASSERT_FALSE(gecici.Ac(8, 1));
        api->kayit.clear();
    }
    EXPECT_THAT(api->kayit, ElementsAre("Flush", "Sec 1 11", "NesneSil 2", "DCSil 1"));
}

TEST_F(TermalGdi, ClearAndPixelsFlushFirstAndUseTheBitmapsOwnMemory) {
    acik(16, 2);
    // Only the rows a strip uses are whitened; more rows than there are is all.
    ASSERT_FALSE(yuzey.Temizle(1));
    EXPECT_THAT(std::vector<uint32_t>(api->bellek.begin(), api->bellek.begin() + 16),
                Each(0x00FFFFFFu));
    EXPECT_THAT(std::vector<uint32_t>(api->bellek.begin() + 16, api->bellek.end()),
                Each(0x123456u));
    // Three rows of 16 would be 48 pixels; the clear stops at the 32 that exist.
    ASSERT_FALSE(yuzey.Temizle(3));
    EXPECT_THAT(api->bellek, Each(0x00FFFFFFu));
    api->bellek[3] = 0;
    auto p = yuzey.Pikseller();
    ASSERT_TRUE(p);
    // The same address shows that the view is the bitmap's memory and not a copy.
    EXPECT_EQ(p->data(), api->bellek.data());
    EXPECT_EQ(p->size(), 32u);
    EXPECT_THAT(api->kayit, ElementsAre("Flush", "Flush", "Flush"));
}

// The flush comes before the first white pixel is written, so its failure leaves the memory as it
// was.
TEST_F(TermalGdi, AFailedFlushLeavesPixelsAndReturnsNone) {
    acik(16, 2);
    api->basarisiz = {"Flush"};
    EXPECT_EQ(yuzey.Temizle(2).metin(), "Flush olmadi");
    EXPECT_THAT(api->bellek, Each(0x123456u));
    auto p = yuzey.Pikseller();
    ASSERT_FALSE(p);
    EXPECT_EQ(p.error().metin(), "Flush olmadi");
}

// The platform's own surface, held to the contract alone: cell geometry,
// colours and band fill, whatever face the platform draws its glyphs with.
namespace platform {

// The surface the agent draws receipts on.
Resim ciz(const std::vector<Cizim>& cizimler) { return test::ciz(*yeniTermalCizici(), cizimler); }

TEST(PlatformYuzeyi, AlignmentMovesTheWholeLineByWholeCells) {
    const Resim sol = ciz({{satir("ÇAY 2 ADET", TermalHiza::sol, true)}});
    const Resim orta = ciz({{satir("ÇAY 2 ADET", TermalHiza::orta, true)}});
    const Resim sag = ciz({{satir("ÇAY 2 ADET", TermalHiza::sag, true)}});
    ASSERT_GT(sol.siyahSayisi(), 0);
    // Ten cells of 24 on 576 dots: centred from 168, right-aligned from 336.
    for (int64_t y = 0; y < 60; ++y) {
        for (int64_t x = 0; x < 240; ++x) {
            ASSERT_EQ(orta.siyah(x + 168, y), sol.siyah(x, y)) << x << "," << y;
            ASSERT_EQ(sag.siyah(x + 336, y), sol.siyah(x, y)) << x << "," << y;
        }
    }
    // The loop compares only the 240 columns of the text; equal totals also catch stray ink
    // elsewhere in one of the images.
    EXPECT_EQ(sol.siyahSayisi(), orta.siyahSayisi());
    EXPECT_EQ(sol.siyahSayisi(), sag.siyahSayisi());
}

// Glyph i stands at x + i × hucre: the line is the union of its letters, each
// drawn alone in its place.
TEST(PlatformYuzeyi, ALineIsItsLettersEachInItsOwnCell) {
    const std::u16string metin = u"ÇAY 2 ADET";
    const Resim satirResmi = ciz({{satir(utf8e(metin), TermalHiza::orta)}});
    std::vector<uint32_t> birlesik(576 * 60, kBeyaz);
    for (size_t i = 0; i < metin.size(); ++i) {
        // Padding with spaces keeps the length at 10, so the centred line still starts at 168 and
        // letter i stays in its cell at 168 + 24 × i.
        std::u16string tek(metin.size(), u' ');
        tek[i] = metin[i];
        const Resim harf = ciz({{satir(utf8e(tek), TermalHiza::orta)}});
        for (size_t k = 0; k < harf.p.size(); ++k) {
            if (harf.p[k] == 0) birlesik[k] = 0;
        }
    }
    EXPECT_GT(satirResmi.siyahSayisi(), 0);
    EXPECT_EQ(satirResmi.p, birlesik);
}

TEST(PlatformYuzeyi, InverseFillsTheBandBlackAndDrawsWhite) {
    const Resim bos = ciz({{satir("", TermalHiza::sol, false, true)}});
    EXPECT_THAT(bos.p, Each(0u));

    // A band shifted up by 42 rows leaves 18 rows of it on the surface.
    const Resim kaydirilmis = ciz({{satir("", TermalHiza::sol, false, true), -42}});
    for (int64_t y = 0; y < 60; ++y) {
        // Stepping by 575 tests just the first and last columns, enough to show that the band
        // spans the full width.
        for (int64_t x = 0; x < 576; x += 575) EXPECT_EQ(kaydirilmis.siyah(x, y), y < 18) << y;
    }

    const Resim yazili = ciz({{satir("ŞİŞLİ", TermalHiza::orta, true, true)}});
    EXPECT_GT(yazili.beyazSayisi(), 0);
    EXPECT_EQ(yazili.beyazSayisi() + yazili.siyahSayisi(), 576 * 60);
    // The same glyph rows are painted in the other colour, so white ink here must equal black ink
    // in the plain line.
    EXPECT_EQ(yazili.beyazSayisi(), ciz({{satir("ŞİŞLİ", TermalHiza::orta, true)}}).siyahSayisi());
}

TEST(PlatformYuzeyi, WithoutInverseAnEmptyLineChangesNothing) {
    EXPECT_THAT(ciz({{satir("", TermalHiza::orta)}}).p, Each(kBeyaz));
}

TEST(PlatformYuzeyi, DrawingIsClippedAtTheSurfaceEdgesAndNeverAntiAliased) {
    // 25 cells of 24 are wider than the surface, and the band starts above it.
    const std::string genis(25, 'W');
    // The text is 600 wide, so it starts at -12 when centred and at -24 when right-aligned. The
    // three bands cross the top edge, cross the bottom edge and lie wholly below the surface.
    const Resim r = ciz({{satir(genis, TermalHiza::orta, false, true), -30},
                         {satir(genis, TermalHiza::sag), 40},
                         {satir("ĞÜŞ", TermalHiza::sol), 200}});
    EXPECT_GT(r.siyahSayisi(), 0);
    EXPECT_EQ(r.siyahSayisi() + r.beyazSayisi(), 576 * 60);
}

}  // namespace platform

}  // namespace
}  // namespace zentrik
