/*
 * Checks the raster encoder, the receipt renderer and the print entry above them. Most renderer
 * tests take the reference receipt, change a few fields and run it on a fake surface that logs its
 * calls and draws a diagonal, so both the bytes and the order of calls can be compared. The print
 * tests add a recording print function and a surface factory, to show what reaches the printer and
 * what stops before it. Where the platform's own surface draws, the checks keep to sizes, headers
 * and facts that hold whatever the font.
 */
#include "ajan/termal_raster.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "ajan/termal_belge.hpp"
#include "testler/test_verisi.hpp"

namespace zentrik {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;

// The fourth byte is zero here, so a white pixel stays blank because of its colour bits alone.
constexpr uint32_t kBeyaz = 0x00FFFFFF;

// Built from a range, so zero bytes inside the list are kept; a string made from a plain literal
// would end at the first one.
std::string bayt(std::initializer_list<int> b) { return std::string(b.begin(), b.end()); }

// The eight bytes before the pixels: four of command and mode, then width in bytes and height in
// rows, each low byte first. 48 00 18 00 reads as 72 bytes by 24 rows.
std::string basligi(const std::string& blok) { return blok.substr(0, 8); }

// The receipt every test starts from.
termalBelge referansBelge() {
    Sonuc<termalBelge> b = termalBelgeCoz(test::referansFis());
    // ASSERT macros need a void function, so the failure is recorded here and an empty document
    // goes back to the caller.
    if (!b) ADD_FAILURE() << b.error().metin();
    return b.value_or(termalBelge{});
}

// Draws one black pixel per band row, at the column equal to the row's
// number inside the band, so every strip shows where it was cut.
class SahteCizici : public termalCizici {
  public:
    // One entry per call, in call order. Pikseller leaves no entry, so expected lists name the
    // other calls only.
    std::vector<std::string> kayit;
    std::set<std::string> basarisiz;  // "Ac", "Temizle", "SatirCiz", "Pikseller"
    // Pixels held back from the end of the span, to hand the renderer a buffer smaller than the
    // surface it opened.
    int64_t eksikPiksel = 0;
    std::vector<std::string>* kayitYeri = nullptr;  // gets the record when the surface goes

    // A surface made by a factory is destroyed before the test can look at it, so its record is
    // copied out here. The vector pointed to must outlive the surface.
    ~SahteCizici() override {
        if (kayitYeri) *kayitYeri = kayit;
    }

    Hata Ac(int64_t w, int64_t h) override {
        kayit.push_back("Ac " + std::to_string(w) + "x" + std::to_string(h));
        // Kept as the row stride; SatirCiz divides by it, so Ac has to come first.
        w_ = w;
        // The starting colour is neither black nor the white of Temizle.
        p_.assign(static_cast<size_t>(w * h), 0x00123456);
        // The call is logged before it may fail, so a refused opening still shows in the record.
        return hataMi("Ac");
    }
    void Kapat() override { kayit.push_back("Kapat"); }
    Sonuc<std::span<const uint32_t>> Pikseller() override {
        // An error returns from here at once and no span is handed out.
        DENE(hataMi("Pikseller"));
        // The span covers the whole surface even when the strip is shorter: for the last 12 rows
        // of the reference receipt it still holds 24, and the renderer has to encode just the
        // first 12.
        return std::span<const uint32_t>(p_).first(p_.size() - static_cast<size_t>(eksikPiksel));
    }
    // y is where the band's top lies on the surface, zero or negative in the recorded calls. A
    // strip further down the band is drawn by moving the band up, not by passing a different line.
    Hata SatirCiz(const termalSatir& satir, int64_t y, int64_t hucre, int64_t h,
                  int64_t bant) override {
        kayit.push_back("SatirCiz " + satir.Metin + " y=" + std::to_string(y) +
                        " hucre=" + std::to_string(hucre) + " h=" + std::to_string(h) +
                        " bant=" + std::to_string(bant));
        const int64_t satirlar = static_cast<int64_t>(p_.size()) / w_;
        for (int64_t r = 0; r < satirlar; ++r) {
            // With y = -24, surface row 0 is band row 24, so its pixel lands in column 24.
            const int64_t bantSatiri = r - y;
            // Rows past the band stay as they were. At y = -48 with a band of 60, surface rows 0
            // to 11 are band rows 48 to 59, and rows 12 to 23 are skipped.
            if (bantSatiri >= 0 && bantSatiri < bant)
                p_[static_cast<size_t>(r * w_ + bantSatiri % w_)] = 0;
        }
        return hataMi("SatirCiz");
    }
    Hata Temizle(int64_t satirlar) override {
        kayit.push_back("Temizle " + std::to_string(satirlar));
        // Clears the whole buffer whatever row count was asked for. Without it the diagonal of the
        // strip before would remain and show up as a second pixel in a row.
        std::fill(p_.begin(), p_.end(), kBeyaz);
        return hataMi("Temizle");
    }

  private:
    int64_t w_ = 0;
    std::vector<uint32_t> p_;
    // An empty Hata means success. The text built here is what the failure tests expect to get
    // back unchanged.
    Hata hataMi(const std::string& islem) {
        return basarisiz.count(islem) ? Hata(islem + " olmadi") : Hata();
    }
};

TEST(RasterBaytlari, OneBlackPixelOfSixteen) {
    std::vector<uint32_t> p(16, kBeyaz);
    p[0] = 0;
    const Sonuc<std::string> blok = rasterBaytlari(p, 16, 1);
    ASSERT_TRUE(blok);
    // Sixteen pixels make two bytes per row (02 00) and one row (01 00). The leftmost pixel is the
    // highest bit, hence 80.
    EXPECT_EQ(*blok, bayt({0x1D, 0x76, 0x30, 0x00, 0x02, 0x00, 0x01, 0x00, 0x80, 0x00}));
}

TEST(RasterBaytlari, OnlyPureBlackPrintsWhateverTheFourthByte) {
    std::vector<uint32_t> p(24, kBeyaz);
    // Pixels 1, 9 and 23 have zero colour bits and give 40, 40 and 01 in their bytes, whatever
    // their fourth byte holds. Pixels 2 to 4 each have a single bit set in a different colour
    // byte, so a test that skipped one of the three would print them.
    p[1] = 0xFF000000;
    p[2] = 0x00000001;
    p[3] = 0x00010000;
    p[4] = 0x00000100;
    p[9] = 0;
    p[23] = 0x7F000000;
    const Sonuc<std::string> blok = rasterBaytlari(p, 24, 1);
    ASSERT_TRUE(blok);
    EXPECT_EQ(blok->substr(8), bayt({0x40, 0x40, 0x01}));
}

// Against the rule written out pixel by pixel, on sizes that use both the
// sixteen-pixel path and the eight-pixel remainder.
TEST(RasterBaytlari, MatchesThePixelRuleOnRandomStrips) {
    // A fixed seed gives the same strips on every run, so a failure can be repeated.
    std::mt19937 uretec(7);
    const auto rastgele = [&] { return static_cast<uint32_t>(uretec()); };
    for (int64_t w : {8, 16, 24, 40, 576}) {
        const int64_t h = 5;
        std::vector<uint32_t> p(static_cast<size_t>(w * h));
        // About half the pixels get zero colour bits under a random fourth byte; the others have
        // bit 8 forced on and can't be black. Plain random values would be black once in 16
        // million.
        for (uint32_t& v : p) v = (rastgele() & 1) ? rastgele() & 0xFF000000 : rastgele() | 0x100;
        std::string beklenen = bayt({0x1D, 0x76, 0x30, 0x00, static_cast<int>(w / 8), 0, 5, 0});
        beklenen.resize(static_cast<size_t>(8 + w / 8 * h));
        // The index may run on across rows because each width is a multiple of eight, so no byte
        // is shared by two rows. Pixel 9 is bit 40 of the second data byte.
        for (size_t i = 0; i < p.size(); ++i) {
            if ((p[i] & 0xFFFFFF) == 0) beklenen[8 + i / 8] |= static_cast<char>(0x80 >> (i % 8));
        }
        const Sonuc<std::string> blok = rasterBaytlari(p, w, h);
        ASSERT_TRUE(blok);
        EXPECT_EQ(*blok, beklenen) << w;
    }
}

TEST(RasterBaytlari, RefusesSizesOutsideTheBlock) {
    const std::vector<uint32_t> p(16);
    struct Durum {
        int64_t w, h;
        size_t n;
    };
    // A height of 65536 and a width of 524288 (65536 bytes) each pass a two-byte field by one.
    // Twelve pixels are no whole number of bytes, and 15 are too few for 16 × 1. For -8 × -2 the
    // product is 16 and matches the pixel count, so the signs must be checked on their own.
    for (Durum d :
         {Durum{8, 65536, 16}, Durum{12, 1, 12}, Durum{16, 1, 15}, Durum{0, 1, 0}, Durum{16, 0, 0},
          Durum{524288, 1, 16}, Durum{16384, 32768, 16}, Durum{-8, -2, 16}}) {
        SCOPED_TRACE(std::to_string(d.w) + "x" + std::to_string(d.h));
        const Sonuc<std::string> blok = rasterBaytlari(std::span(p).first(d.n), d.w, d.h);
        ASSERT_FALSE(blok);
        EXPECT_EQ(blok.error().metin(), "Termal fiş raster ölçüsü alanı geçersiz");
    }
    // 524280 pixels are 65535 bytes, the widest row the header can state.
    const std::vector<uint32_t> enBuyuk(524280, kBeyaz);
    EXPECT_TRUE(rasterBaytlari(enBuyuk, 524280, 1));
}

// The strip at offset o must show band rows o.. : row j has its pixel at column o + j.
void seritBeklenen(const std::string& blok, int64_t o, int64_t satirlar) {
    // A row is 576 / 8 = 72 bytes. A failed ASSERT leaves only this helper; the calling test goes
    // on.
    ASSERT_EQ(blok.size(), static_cast<size_t>(8 + 72 * satirlar));
    for (int64_t j = 0; j < satirlar; ++j) {
        std::string satir(72, '\0');
        const int64_t x = o + j;
        // For the strip at 24, row 1 has its pixel at column 25: byte 3, bit 40.
        satir[static_cast<size_t>(x / 8)] = static_cast<char>(0x80 >> (x % 8));
        EXPECT_EQ(blok.substr(static_cast<size_t>(8 + 72 * j), 72), satir) << "satir " << j;
    }
}

TEST(TermalRaster, TheReferenceReceiptIsItsRawBytesAndThreeStrips) {
    SahteCizici cizici;
    const Sonuc<std::string> cikti = termalRasterHazirla(&cizici, referansBelge());
    ASSERT_TRUE(cikti) << cikti.error().metin();
    // 3 raw bytes, two blocks of 8 + 24 × 72 = 1736 and one of 8 + 12 × 72 = 872. The band of 60
    // rows is cut into 24, 24 and 12.
    ASSERT_EQ(cikti->size(), 4347u);
    EXPECT_EQ(cikti->substr(0, 3), bayt({0x1B, 0x40, 0x0A}));
    const std::string b1 = cikti->substr(3, 8 + 24 * 72);
    const std::string b2 = cikti->substr(3 + b1.size(), 8 + 24 * 72);
    const std::string b3 = cikti->substr(3 + 2 * b1.size());
    EXPECT_EQ(basligi(b1), bayt({0x1D, 0x76, 0x30, 0x00, 0x48, 0x00, 0x18, 0x00}));
    EXPECT_EQ(basligi(b2), bayt({0x1D, 0x76, 0x30, 0x00, 0x48, 0x00, 0x18, 0x00}));
    EXPECT_EQ(basligi(b3), bayt({0x1D, 0x76, 0x30, 0x00, 0x48, 0x00, 0x0C, 0x00}));
    seritBeklenen(b1, 0, 24);
    seritBeklenen(b2, 24, 24);
    seritBeklenen(b3, 48, 12);
    // The surface is opened once and reused. The line is cleared for and drawn anew for each
    // strip, with the same cell, height and band and only y changing, since 24 rows can't hold the
    // band of 60.
    EXPECT_THAT(
        cizici.kayit,
        ElementsAre("Ac 576x24", "Temizle 24", "SatirCiz ÇAY 2 ADET y=0 hucre=24 h=48 bant=60",
                    "Temizle 24", "SatirCiz ÇAY 2 ADET y=-24 hucre=24 h=48 bant=60", "Temizle 12",
                    "SatirCiz ÇAY 2 ADET y=-48 hucre=24 h=48 bant=60", "Kapat"));
}

TEST(TermalRaster, CopiesRepeatTheWholeReceipt) {
    SahteCizici tek;
    const std::string bir = *termalRasterHazirla(&tek, referansBelge());
    termalBelge belge = referansBelge();
    belge.Kopya = 3;
    SahteCizici cizici;
    const Sonuc<std::string> cikti = termalRasterHazirla(&cizici, belge);
    ASSERT_TRUE(cikti);
    // The raw opening bytes are repeated too, so each copy begins with its own printer reset.
    EXPECT_EQ(*cikti, bir + bir + bir);
    EXPECT_EQ(cizici.kayit.size(), tek.kayit.size()) << "copies are not drawn again";
}

TEST(TermalRaster, SizesFollowTheLinesSize) {
    termalBelge belge = referansBelge();
    // Taller than both bands, so neither is cut. Cell, height and band grow with the size: 12, 24
    // and 30 for size 1 become 36, 72 and 90 for size 3.
    belge.Olcu.SeritYukseklikNokta = 100;
    belge.Adimlar = {
        termalAdim{TermalAdimTuru::cizim, "", termalSatir{"A", TermalHiza::orta, false, false, 1}},
        termalAdim{TermalAdimTuru::cizim, "", termalSatir{"B", TermalHiza::orta, false, false, 3}}};
    SahteCizici cizici;
    const Sonuc<std::string> cikti = termalRasterHazirla(&cizici, belge);
    ASSERT_TRUE(cikti);
    // With strips taller than the band, each line is one block of its band's rows.
    EXPECT_EQ(cikti->size(), 8 + 30 * 72 + 8 + 90 * 72u);
    EXPECT_EQ(basligi(*cikti), bayt({0x1D, 0x76, 0x30, 0x00, 0x48, 0x00, 30, 0x00}));
    EXPECT_EQ(basligi(cikti->substr(8 + 30 * 72)),
              bayt({0x1D, 0x76, 0x30, 0x00, 0x48, 0x00, 90, 0x00}));
    // The surface is as tall as the tallest band, not the declared strip.
    EXPECT_THAT(cizici.kayit,
                ElementsAre("Ac 576x90", "Temizle 30", "SatirCiz A y=0 hucre=12 h=24 bant=30",
                            "Temizle 90", "SatirCiz B y=0 hucre=36 h=72 bant=90", "Kapat"));
}

// The surface is only as big as the tallest band: the strip height alone
// would open 8160 × 65535 pixels (2 GiB) here; a raw-only receipt opens none.
TEST(TermalRaster, TheSurfaceHoldsOnlyWhatTheDocumentDraws) {
    termalBelge belge = referansBelge();
    belge.Olcu.GenislikNokta = 8160;
    belge.Olcu.SeritYukseklikNokta = 65535;
    SahteCizici cizgili;
    const Sonuc<std::string> cikti = termalRasterHazirla(&cizgili, belge);
    ASSERT_TRUE(cikti) << cikti.error().metin();
    // 8160 pixels are 1020 bytes, 0x03FC, written FC 03. The 60 rows are the band's, not the 65535
    // declared.
    EXPECT_EQ(basligi(cikti->substr(3)), bayt({0x1D, 0x76, 0x30, 0x00, 0xFC, 0x03, 60, 0x00}));
    EXPECT_EQ(cizgili.kayit.front(), "Ac 8160x60");

    belge.Kopya = 2;
    // Both copies together come to 6 bytes, within this limit.
    belge.Olcu.CiktiSiniriBayt = 16;
    belge.Adimlar = {termalAdim{TermalAdimTuru::ham, "ab", {}},
                     termalAdim{TermalAdimTuru::ham, "c", {}}};
    SahteCizici cizici;
    EXPECT_EQ(*termalRasterHazirla(&cizici, belge), "abcabc");
    // Kapat comes even though Ac never did, so a surface has to accept being closed unopened.
    EXPECT_THAT(cizici.kayit, ElementsAre("Kapat"));
}

TEST(TermalRaster, TheSurfaceClosesOnEveryFailure) {
    struct Durum {
        std::string islem;
        std::string mesaj;
    };
    // The last case names no operation, so each call succeeds and the fault is the one pixel
    // missing from the span.
    for (const Durum& d : std::vector<Durum>{{"Ac", "Ac olmadi"},
                                             {"Temizle", "Temizle olmadi"},
                                             {"SatirCiz", "SatirCiz olmadi"},
                                             {"Pikseller", "Pikseller olmadi"},
                                             {"eksik", "Termal fiş piksel alanı geçersiz"}}) {
        SCOPED_TRACE(d.islem);
        SahteCizici cizici;
        cizici.basarisiz = {d.islem};
        cizici.eksikPiksel = d.islem == "eksik" ? 1 : 0;
        const Sonuc<std::string> cikti = termalRasterHazirla(&cizici, referansBelge());
        ASSERT_FALSE(cikti);
        EXPECT_EQ(cikti.error().metin(), d.mesaj);
        EXPECT_EQ(cizici.kayit.back(), "Kapat");
        // Exactly one close, and as the last call: neither a second close nor a use after closing
        // would pass.
        EXPECT_EQ(std::count(cizici.kayit.begin(), cizici.kayit.end(), "Kapat"), 1);
    }
}

TEST(TermalRaster, NothingIsOpenedWhenTheSizeOrTheSurfaceIsMissing) {
    termalBelge belge = referansBelge();
    // One byte below what the receipt needs. The size is worked out before the surface is touched,
    // so the record lacks even the Kapat that other failures leave.
    belge.Olcu.CiktiSiniriBayt = 4346;
    SahteCizici cizici;
    const Sonuc<std::string> buyuk = termalRasterHazirla(&cizici, belge);
    ASSERT_FALSE(buyuk);
    EXPECT_EQ(buyuk.error(), errBaskiBoyutu);
    EXPECT_TRUE(cizici.kayit.empty());

    // A missing surface is an ordinary error; termalBas reports the same text when a factory
    // returns none.
    const Sonuc<std::string> yuzeysiz = termalRasterHazirla(nullptr, referansBelge());
    ASSERT_FALSE(yuzeysiz);
    EXPECT_EQ(yuzeysiz.error().metin(), "Termal fiş çizici alanı geçersiz");
}

TEST(TermalRaster, TheLimitIsReachedExactly) {
    termalBelge belge = referansBelge();
    belge.Kopya = 2;
    // Twice 4347: the limit covers all copies together, and a result of exactly that size is
    // allowed.
    belge.Olcu.CiktiSiniriBayt = 8694;
    SahteCizici cizici;
    const Sonuc<std::string> cikti = termalRasterHazirla(&cizici, belge);
    ASSERT_TRUE(cikti);
    EXPECT_EQ(cikti->size(), 8694u);
}

// Through the platform's own surface: an inverse empty line is solid black.
TEST(TermalRaster, AnInverseEmptyLineOnThePlatformSurfaceIsAllBlack) {
    termalBelge belge = referansBelge();
    belge.Adimlar = {
        termalAdim{TermalAdimTuru::cizim, "", termalSatir{"", TermalHiza::sol, false, true, 2}}};
    const auto cizici = yeniTermalCizici();
    const Sonuc<std::string> cikti = termalRasterHazirla(cizici.get(), belge);
    ASSERT_TRUE(cikti) << cikti.error().metin();
    ASSERT_EQ(cikti->size(), 3 * 8 + 60 * 72u);
    // Joins the pixel bytes of the three strips and drops their 8-byte headers, which contain
    // zeros and would fail the check below.
    const std::string veri = cikti->substr(8, 24 * 72) + cikti->substr(8 + 24 * 72 + 8, 24 * 72) +
                             cikti->substr(2 * (8 + 24 * 72) + 8);
    EXPECT_THAT(veri, Each('\xFF'));
}

// What the print function was last given and how often it was called. sonuc is set by the test
// beforehand and is the answer the function gives.
struct Basilan {
    int sayi = 0;
    std::string hedef;
    std::string govde;
    Hata sonuc;
};

BasmaFn basmaFn(Basilan& b) {
    // Holds b by reference, so b has to outlive the function.
    return [&b](const std::string& hedef, const std::string& govde, const BaskiAyrintisi&) {
        ++b.sayi;
        b.hedef = hedef;
        b.govde = govde;
        return b.sonuc;
    };
}

TEST(TermalBas, PrintsTheRenderingToTheTargetUnchanged) {
    Basilan b;
    int uretilen = 0;
    SahteCizici* cizici = nullptr;
    const CiziciUretFn uret = [&] {
        ++uretilen;
        auto c = std::make_unique<SahteCizici>();
        cizici = c.get();
        return c;
    };
    // The leading space must survive: termalBas neither trims nor parses the target. A Hata is
    // true when it holds an error, so false means printed.
    EXPECT_FALSE(termalBas(" tcp:yazici:9100", test::referansFis(), basmaFn(b), uret));
    EXPECT_EQ(uretilen, 1);
    EXPECT_EQ(b.sayi, 1);
    EXPECT_EQ(b.hedef, " tcp:yazici:9100");
    SahteCizici ayni;
    // A second fake draws the same pixels, so rendering directly must give the very bytes that
    // were printed.
    EXPECT_EQ(b.govde, *termalRasterHazirla(&ayni, referansBelge()));
}

TEST(TermalBas, WithoutAFactoryThePlatformSurfaceDrawsTheReceipt) {
    Basilan b;
    ASSERT_FALSE(termalBas("spooler:Fis", test::referansFis(), basmaFn(b), nullptr));
    // Whichever platform draws it, the receipt has the same blocks and length.
    ASSERT_EQ(b.govde.size(), 4347u);
    // The raw bytes and block headers don't depend on the font, so these can be compared exactly.
    EXPECT_EQ(b.govde.substr(0, 11),
              bayt({0x1B, 0x40, 0x0A, 0x1D, 0x76, 0x30, 0x00, 0x48, 0x00, 0x18, 0x00}));
    EXPECT_EQ(basligi(b.govde.substr(3 + 8 + 24 * 72)),
              bayt({0x1D, 0x76, 0x30, 0x00, 0x48, 0x00, 0x18, 0x00}));
    EXPECT_EQ(basligi(b.govde.substr(3 + 2 * (8 + 24 * 72))),
              bayt({0x1D, 0x76, 0x30, 0x00, 0x48, 0x00, 0x0C, 0x00}));
    EXPECT_GT(std::count_if(b.govde.begin() + 11, b.govde.end(), [](char c) { return c != 0; }), 0);
}

// The widest and tallest strip a document may declare, and nothing to draw:
// no surface is opened, so the receipt costs what its bytes cost.
TEST(TermalBas, AHugeDeclaredStripWithoutLinesCostsNothing) {
    const std::string govde =
        R"({"surum":1,"kagitMm":58,"kopya":1,"olcu":{"genislikNokta":8192,"sutun":32,)"
        R"("yaziYukseklikNokta":24,"satirAdimNokta":30,"seritYukseklikNokta":65535,)"
        R"("belgeSiniriBayt":65536,"ciktiSiniriBayt":16},"adimlar":[{"tur":"ham","veri":"G0A="}]})";
    // Declared before the factory and filled when the surface is destroyed, which happens inside
    // termalBas.
    std::vector<std::string> kayit;
    const CiziciUretFn uret = [&] {
        auto c = std::make_unique<SahteCizici>();
        c->kayitYeri = &kayit;
        return c;
    };
    Basilan b;
    const Hata h = termalBas("tcp:yazici:9100", govde, basmaFn(b), uret);
    ASSERT_FALSE(h) << h.metin();
    EXPECT_EQ(b.govde, bayt({0x1B, 0x40}));
    EXPECT_THAT(kayit, ElementsAre("Kapat"));

    // The platform's surface must likewise get through a receipt that draws nothing.
    Basilan platformda;
    ASSERT_FALSE(termalBas("tcp:yazici:9100", govde, basmaFn(platformda), nullptr));
    EXPECT_EQ(platformda.govde, bayt({0x1B, 0x40}));
}

TEST(TermalBas, FailuresPrintNothing) {
    const Hata yazici("yazici yok");
    struct Durum {
        std::string ad;
        std::string govde;
        CiziciUretFn uret;
        Hata baski;
        std::string mesaj;
        int baskiSayisi;
    };
    int uretilen = 0;
    const CiziciUretFn sahte = [&] {
        ++uretilen;
        return std::make_unique<SahteCizici>();
    };
    const CiziciUretFn bozuk = [&] {
        ++uretilen;
        auto c = std::make_unique<SahteCizici>();
        c->basarisiz = {"Ac"};
        return c;
    };
    // Stands for a factory that has no surface to give.
    const CiziciUretFn bos = [&]() -> std::unique_ptr<termalCizici> {
        ++uretilen;
        return nullptr;
    };
    // Only the last case gets as far as the print function; the first three must stop before it.
    const std::vector<Durum> durumlar = {
        {"gecersiz belge", "{", sahte, {}, "Termal fiş nesne alanı geçersiz", 0},
        {"yuzey yok", test::referansFis(), bos, {}, "Termal fiş çizici alanı geçersiz", 0},
        {"yuzey acilmaz", test::referansFis(), bozuk, {}, "Ac olmadi", 0},
        {"baski hatasi", test::referansFis(), sahte, yazici, "yazici yok", 1},
    };
    for (const Durum& d : durumlar) {
        SCOPED_TRACE(d.ad);
        // The three factories share this counter, so it starts again for each case.
        uretilen = 0;
        Basilan b;
        b.sonuc = d.baski;
        const Hata h = termalBas("tcp:yazici:9100", d.govde, basmaFn(b), d.uret);
        EXPECT_EQ(h.metin(), d.mesaj);
        EXPECT_EQ(b.sayi, d.baskiSayisi);
        // A document that doesn't parse is refused before a surface is asked for.
        EXPECT_EQ(uretilen, d.ad == "gecersiz belge" ? 0 : 1);
        if (d.baski) {
            // The print function's own error must come back as an equal value, not merely with the
            // same text.
            EXPECT_EQ(h, d.baski);
        }
    }
}

}  // namespace
}  // namespace zentrik
