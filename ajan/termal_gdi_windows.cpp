/*
 * Carries out the receipt drawing operations with GDI calls and turns each reported failure into
 * an error that names the failed step. A caller creates a context, a bitmap and a font, selects
 * the last two into the context, draws with Ciz, and calls Flush before it reads the pixels.
 * Handles travel as plain integers, with 0 for none. Nothing here frees them on its own: the
 * caller puts the earlier objects back with Sec, then deletes its own with NesneSil and the
 * context with DCSil.
 */
#include "ajan/termal_gdi_windows.hpp"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "temel/sistem_windows.hpp"

namespace zentrik {

namespace {

// Each entry takes its type from the Windows header's declaration, so the name in the string must
// be that same function's.
Prosedur<decltype(::CreateCompatibleDC)> createCompatibleDC{gdi32, "CreateCompatibleDC"};
Prosedur<decltype(::CreateDIBSection)> createDIBSection{gdi32, "CreateDIBSection"};
Prosedur<decltype(::SelectObject)> selectObject{gdi32, "SelectObject"};
Prosedur<decltype(::CreateFontW)> createFontW{gdi32, "CreateFontW"};
Prosedur<decltype(::PatBlt)> patBlt{gdi32, "PatBlt"};
Prosedur<decltype(::SetTextColor)> setTextColor{gdi32, "SetTextColor"};
Prosedur<decltype(::SetBkMode)> setBkMode{gdi32, "SetBkMode"};
Prosedur<decltype(::ExtTextOutW)> extTextOutW{gdi32, "ExtTextOutW"};
Prosedur<decltype(::GdiFlush)> gdiFlush{gdi32, "GdiFlush"};
Prosedur<decltype(::DeleteObject)> deleteObject{gdi32, "DeleteObject"};
Prosedur<decltype(::DeleteDC)> deleteDC{gdi32, "DeleteDC"};

static_assert(sizeof(BITMAPINFOHEADER) == 40);
// A template with one plane and 32 bits; only the width and height are filled in later. The image
// size may stay 0 for BI_RGB.
constexpr BITMAPINFOHEADER kBitmapSablonu{
    sizeof(BITMAPINFOHEADER), 0, 0, 1, 32, BI_RGB, 0, 0, 0, 0, 0};

// COLORREF keeps red in the low byte and the pixels keep blue there, but black and white read the
// same in both orders.
constexpr COLORREF kSiyah = 0;
constexpr COLORREF kBeyaz = 0x00FFFFFF;

HDC gdiDC(TermalTutamak t) { return reinterpret_cast<HDC>(t); }
HGDIOBJ gdiNesne(TermalTutamak t) { return reinterpret_cast<HGDIOBJ>(t); }
TermalTutamak tutamak(const void* h) { return reinterpret_cast<TermalTutamak>(h); }

// GDI takes 32-bit coordinates; the surface's sizes always fit, and anything
// beyond lies outside the bitmap either way.
int gdiSayisi(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -INT_MAX, INT_MAX)); }

}  // namespace

BITMAPINFOHEADER termalBitmapBasligi(int32_t w, int32_t h) {
    BITMAPINFOHEADER b = kBitmapSablonu;
    b.biWidth = w;
    b.biHeight = -h;
    return b;
}

TermalTutamakSonucu secimSonucu(HGDIOBJ onceki) {
    const TermalTutamak t = tutamak(onceki);
    // HGDI_ERROR is 32 bits of ones, which becomes all ones at 64 bits when sign-extended and
    // 0xFFFFFFFF when zero-extended. The whole value is compared, so a handle such as 0x1FFFFFFFF
    // still counts as valid.
    if (t == 0 || t == 0xFFFFFFFF || t == ~TermalTutamak{0}) {
        return {0, winTermalHata("SelectObject")};
    }
    return {t, {}};
}

TermalBitmapSonucu winTermalAPI::Bitmap(int64_t w, int64_t h) {
    // The pixel view spans w × h values, so the bitmap must have exactly that many.
    if (w <= 0 || h <= 0 || w > INT32_MAX / h) return {0, {}, winTermalHata("CreateDIBSection")};
    // The narrowing loses nothing, because the test above bounds w × h, and so each side, by
    // INT32_MAX.
    const BITMAPINFOHEADER baslik =
        termalBitmapBasligi(static_cast<int32_t>(w), static_cast<int32_t>(h));
    void* bitler = nullptr;
    const HBITMAP bitmap = createDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(&baslik),
                                            DIB_RGB_COLORS, &bitler, nullptr, 0);
    if (bitmap == nullptr) return {0, {}, winTermalHata("CreateDIBSection")};
    // The handle goes back together with the error, so the caller can still delete the bitmap.
    if (bitler == nullptr) {
        return {tutamak(bitmap), {}, winTermalHata("CreateDIBSection pixels")};
    }
    // Rows of 32-bit pixels need no padding, so w × h values cover the bitmap exactly. The span
    // does not own them: it ends with the bitmap.
    return {tutamak(bitmap),
            std::span<uint32_t>(static_cast<uint32_t*>(bitler), static_cast<size_t>(w * h)),
            {}};
}

Hata winTermalAPI::Ciz(TermalTutamak dc, int64_t x, int64_t y, int64_t w, int64_t bant,
                       std::u16string_view metin, int64_t hucre, bool ters) {
    const HDC d = gdiDC(dc);
    COLORREF renk = kSiyah;
    if (ters) {
        // The fill runs from column 0 over the width w, not from x, so the band also covers the
        // margins beside the text. It must precede the text, which it would otherwise erase.
        if (!patBlt(d, 0, gdiSayisi(y), gdiSayisi(w), gdiSayisi(bant), BLACKNESS)) {
            return winTermalHata("PatBlt");
        }
        renk = kBeyaz;
    }
    if (setTextColor(d, renk) == CLR_INVALID) return winTermalHata("SetTextColor");
    // Transparent, so that the pixels between strokes keep the band beneath.
    if (setBkMode(d, TRANSPARENT) == 0) return winTermalHata("SetBkMode");
    // Returns only after the fill, so an inverted line without text still gets its black band.
    if (metin.empty()) return {};

    // Every code unit advances one whole cell, whatever its glyph's own width.
    const std::vector<INT> ilerlemeler(metin.size(), gdiSayisi(hucre));
    if (!extTextOutW(d, gdiSayisi(x), gdiSayisi(y), 0, nullptr,
                     reinterpret_cast<LPCWSTR>(metin.data()), static_cast<UINT>(metin.size()),
                     ilerlemeler.data())) {
        return winTermalHata("ExtTextOutW");
    }
    return {};
}

// A new memory context holds just a 1 × 1 monochrome bitmap, so a surface bitmap must be selected
// before drawing.
TermalTutamakSonucu winTermalAPI::DC() {
    const HDC d = createCompatibleDC(nullptr);
    if (d == nullptr) return {0, winTermalHata("CreateCompatibleDC")};
    return {tutamak(d), {}};
}

void winTermalAPI::DCSil(TermalTutamak dc) { deleteDC(gdiDC(dc)); }

// GDI may hold drawing calls back in a batch; until this returns, the pixel view can lack the
// latest strokes.
Hata winTermalAPI::Flush() {
    if (!gdiFlush()) return winTermalHata("GdiFlush");
    return {};
}

// gdiSayisi never gives a value below -INT_MAX, so the negation cannot overflow.
TermalTutamakSonucu winTermalAPI::Font(int64_t h, int64_t hucre, bool kalin) {
    // A negative height asks for the character height without internal leading.
    const HFONT f = createFontW(-gdiSayisi(h), gdiSayisi(hucre), 0, 0, kalin ? FW_BOLD : FW_NORMAL,
                                0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                NONANTIALIASED_QUALITY, FIXED_PITCH | FF_MODERN, L"Consolas");
    if (f == nullptr) return {0, winTermalHata("CreateFontW")};
    return {tutamak(f), {}};
}

// GDI does not delete a font or bitmap that is still selected, so the earlier object has to be
// selected back first.
void winTermalAPI::NesneSil(TermalTutamak nesne) { deleteObject(gdiNesne(nesne)); }

TermalTutamakSonucu winTermalAPI::Sec(TermalTutamak dc, TermalTutamak nesne) {
    return secimSonucu(selectObject(gdiDC(dc), gdiNesne(nesne)));
}

// The static is built on the first call, once even if threads race, and each surface shares its
// ownership.
std::unique_ptr<termalCizici> yeniTermalCizici() {
    static const auto api = std::make_shared<winTermalAPI>();
    return std::make_unique<termalGdi>(api);
}

}  // namespace zentrik
