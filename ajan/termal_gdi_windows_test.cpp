/*
 * Tests the GDI operations in two parts. The first two tests need no context: they look at the
 * bitmap header and at how a selection's answer is judged. The rest use a fixture that opens a
 * memory context for each test and lets yuzeyAc add a white bitmap whose pixels are then read
 * directly. Since those reads bypass GDI, each drawing is followed by Flush before its pixels are
 * compared.
 */
#include "ajan/termal_gdi_windows.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace zentrik {
namespace {

using ::testing::Each;

constexpr uint32_t kBeyaz = 0x00FFFFFF;

TEST(TermalBitmapBasligi, UstenAsagi32BitSikistirmasiz) {
    const BITMAPINFOHEADER b = termalBitmapBasligi(384, 24);
    EXPECT_EQ(sizeof b, 40u);
    EXPECT_EQ(b.biSize, 40u);
    EXPECT_EQ(b.biWidth, 384);
    EXPECT_EQ(b.biHeight, -24);
    EXPECT_EQ(b.biPlanes, 1);
    EXPECT_EQ(b.biBitCount, 32);
    EXPECT_EQ(b.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(b.biSizeImage, 0u);
    EXPECT_EQ(b.biXPelsPerMeter, 0);
    EXPECT_EQ(b.biYPelsPerMeter, 0);
    EXPECT_EQ(b.biClrUsed, 0u);
    EXPECT_EQ(b.biClrImportant, 0u);
}

TEST(SecimSonucu, SifirVeHgdiErrorBasarisiz) {
    for (const uintptr_t hata : {uintptr_t{0}, uintptr_t{0xFFFFFFFF}, ~uintptr_t{0}}) {
        const TermalTutamakSonucu s = secimSonucu(reinterpret_cast<HGDIOBJ>(hata));
        EXPECT_EQ(s.tutamak, 0u) << hata;
        EXPECT_EQ(s.hata.metin(), "Fiş çizimi başarısız: SelectObject") << hata;
    }
    // These sit next to the failure values. The last has 32 low bits of ones but a higher bit as
    // well, so a comparison cut to 32 bits would wrongly refuse it.
    for (const uintptr_t onceki : {uintptr_t{1}, uintptr_t{0xFFFFFFFE}, uintptr_t{0x1FFFFFFFF}}) {
        const TermalTutamakSonucu s = secimSonucu(reinterpret_cast<HGDIOBJ>(onceki));
        EXPECT_EQ(s.tutamak, onceki);
        EXPECT_FALSE(s.hata);
    }
}

// The operations against Wine's own GDI, one memory context per test.
class WinTermalAPI : public ::testing::Test {
  protected:
    winTermalAPI api;
    TermalTutamak dc = 0;
    TermalTutamak bitmap = 0;
    // The bitmap the context was created with, kept so that TearDown can select it back; 0 means
    // no surface was opened.
    TermalTutamak eskiBitmap = 0;
    // A view into the bitmap's memory, valid only until TearDown deletes the bitmap.
    std::span<uint32_t> p;

    void SetUp() override {
        const TermalTutamakSonucu d = api.DC();
        ASSERT_FALSE(d.hata);
        ASSERT_NE(d.tutamak, 0u);
        dc = d.tutamak;
    }
    // The order matters: the surface bitmap must leave the context before it can be deleted, and
    // the context goes last. The zero tests cover tests that never call yuzeyAc or fail inside it.
    void TearDown() override {
        if (eskiBitmap != 0) api.Sec(dc, eskiBitmap);
        if (bitmap != 0) api.NesneSil(bitmap);
        api.DCSil(dc);
    }

    void yuzeyAc(int64_t w, int64_t h) {
        const TermalBitmapSonucu b = api.Bitmap(w, h);
        ASSERT_FALSE(b.hata);
        // Stored before the selection, so TearDown deletes the bitmap even when selecting it
        // fails. A second call in one test would overwrite the handles and lose the first bitmap.
        bitmap = b.tutamak;
        p = b.pikseller;
        const TermalTutamakSonucu s = api.Sec(dc, bitmap);
        ASSERT_FALSE(s.hata);
        eskiBitmap = s.tutamak;
        // Zero is black in this layout, so the view has to be whitened before any ink can be told
        // apart.
        std::fill(p.begin(), p.end(), kBeyaz);
    }
};

TEST_F(WinTermalAPI, BitmapinPikselleriKendiBellegiVeSatir0Ustte) {
    yuzeyAc(384, 24);
    ASSERT_EQ(p.size(), 9216u);
    DIBSECTION dib{};
    ASSERT_EQ(GetObjectW(reinterpret_cast<HGDIOBJ>(bitmap), sizeof dib, &dib), sizeof dib);
    // GDI's own pointer must equal the view's start, which shows that the span is the bitmap's
    // memory and not a copy.
    EXPECT_EQ(dib.dsBm.bmBits, p.data());
    EXPECT_EQ(dib.dsBmih.biWidth, 384);
    // The bitmap's height is reported as positive, although the header asked for -24 to get
    // top-down rows.
    EXPECT_EQ(dib.dsBm.bmHeight, 24);
    EXPECT_EQ(dib.dsBm.bmBitsPixel, 32);

    // A black band over rows 2 and 3 shows in exactly those rows of the view.
    ASSERT_FALSE(api.Ciz(dc, 0, 2, 384, 2, u"", 12, true));
    ASSERT_FALSE(api.Flush());
    for (size_t i = 0; i < p.size(); ++i) {
        // With 384 pixels in a row, rows 2 and 3 are indices 768 to 1535. A bottom-up bitmap would
        // show the band at rows 20 and 21 instead.
        ASSERT_EQ(p[i], (i / 384 == 2 || i / 384 == 3) ? 0u : kBeyaz) << i;
    }
}

TEST_F(WinTermalAPI, TersOlmayanCizimBantDoldurmaz) {
    yuzeyAc(96, 30);
    // With neither text nor inversion only the text colour and background mode are set, so no
    // pixel may change.
    ASSERT_FALSE(api.Ciz(dc, 0, 0, 96, 30, u"", 12, false));
    ASSERT_FALSE(api.Flush());
    EXPECT_THAT(p, Each(kBeyaz));
}

TEST_F(WinTermalAPI, FontOnDortArgumanla) {
    for (const bool kalin : {true, false}) {
        const TermalTutamakSonucu f = api.Font(24, 12, kalin);
        ASSERT_FALSE(f.hata);
        LOGFONTW lf{};
        // GetObjectW gives back the values the font was requested with, not the face GDI matched
        // to them, so this passes even where Consolas is not installed.
        ASSERT_EQ(GetObjectW(reinterpret_cast<HGDIOBJ>(f.tutamak), sizeof lf, &lf), sizeof lf);
        EXPECT_EQ(lf.lfHeight, -24);
        EXPECT_EQ(lf.lfWidth, 12);
        EXPECT_EQ(lf.lfEscapement, 0);
        EXPECT_EQ(lf.lfOrientation, 0);
        EXPECT_EQ(lf.lfWeight, kalin ? 700 : 400);
        EXPECT_EQ(lf.lfItalic, 0);
        EXPECT_EQ(lf.lfUnderline, 0);
        EXPECT_EQ(lf.lfStrikeOut, 0);
        EXPECT_EQ(lf.lfCharSet, 1);
        EXPECT_EQ(lf.lfOutPrecision, 0);
        EXPECT_EQ(lf.lfClipPrecision, 0);
        EXPECT_EQ(lf.lfQuality, 3);
        // FIXED_PITCH (1) and FF_MODERN (0x30) share this byte.
        EXPECT_EQ(lf.lfPitchAndFamily, 0x31);
        EXPECT_EQ(std::wstring(lf.lfFaceName), L"Consolas");
        api.NesneSil(f.tutamak);
    }
}

// Each code unit starts one cell after the previous one: the line is the
// union of its letters drawn alone at x + i × hucre.
TEST_F(WinTermalAPI, HerBirimBirHucreIlerler) {
    yuzeyAc(200, 40);
    const TermalTutamakSonucu f = api.Font(24, 12, false);
    ASSERT_FALSE(f.hata);
    const TermalTutamakSonucu eskiFont = api.Sec(dc, f.tutamak);
    ASSERT_FALSE(eskiFont.hata);
    // Starts each picture from white and returns a copy, since the next drawing overwrites the
    // same memory.
    const auto resim = [&](auto&& ciz) {
        std::fill(p.begin(), p.end(), kBeyaz);
        ciz();
        EXPECT_FALSE(api.Flush());
        return std::vector<uint32_t>(p.begin(), p.end());
    };
    const std::vector<uint32_t> satir =
        resim([&] { EXPECT_FALSE(api.Ciz(dc, 30, 5, 200, 30, u"WiW", 12, false)); });
    // With x = 30 and cells of 12, the three letters start at 30, 42 and 54. The narrow i between
    // two wide letters would shift the last W if glyph widths counted.
    const std::vector<uint32_t> harfler = resim([&] {
        EXPECT_FALSE(api.Ciz(dc, 30, 5, 200, 30, u"W", 12, false));
        EXPECT_FALSE(api.Ciz(dc, 42, 5, 200, 30, u"i", 12, false));
        EXPECT_FALSE(api.Ciz(dc, 54, 5, 200, 30, u"W", 12, false));
    });
    // Two blank pictures would also be equal, so some ink is required first.
    EXPECT_GT(std::count(satir.begin(), satir.end(), 0u), 0);
    EXPECT_EQ(satir, harfler);
    // Mono glyphs: every pixel is exactly black or white.
    EXPECT_EQ(
        std::count(satir.begin(), satir.end(), 0u) + std::count(satir.begin(), satir.end(), kBeyaz),
        static_cast<std::ptrdiff_t>(satir.size()));
    // The font must leave the context before its deletion, and before TearDown removes the
    // context.
    api.Sec(dc, eskiFont.tutamak);
    api.NesneSil(f.tutamak);
}

TEST_F(WinTermalAPI, BasarisizAdimlarinAdlari) {
    EXPECT_EQ(api.Sec(dc, 0).hata.metin(), "Fiş çizimi başarısız: SelectObject");
    // The same null context fails at different steps: an inverted line fills its band first, a
    // plain one starts with the text colour.
    EXPECT_EQ(api.Ciz(0, 0, 0, 10, 10, u"A", 12, true).metin(), "Fiş çizimi başarısız: PatBlt");
    EXPECT_EQ(api.Ciz(0, 0, 0, 10, 10, u"A", 12, false).metin(),
              "Fiş çizimi başarısız: SetTextColor");
    // A zero width, a negative height, and a product of 2147483648, one more than INT32_MAX. For
    // the last, INT32_MAX / 32768 is 65535, which 65536 exceeds. All three are refused before GDI
    // is asked.
    for (const auto& [w, h] : {std::pair<int64_t, int64_t>{0, 1}, {1, -1}, {65536, 32768}}) {
        const TermalBitmapSonucu b = api.Bitmap(w, h);
        EXPECT_EQ(b.tutamak, 0u);
        EXPECT_TRUE(b.pikseller.empty());
        EXPECT_EQ(b.hata.metin(), "Fiş çizimi başarısız: CreateDIBSection");
    }
}

}  // namespace
}  // namespace zentrik
