#include "ajan/termal_gdi_freetype.hpp"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <mutex>
#include <new>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "ajan/termal_belge.hpp"

namespace zentrik {

namespace {

constexpr uint32_t kSiyah = 0;
constexpr uint32_t kBeyaz = 0x00FFFFFF;

Hata cizimHatasi(std::string_view adim) {
    return Hata("Fiş çizimi başarısız: " + std::string(adim));
}

// The fontconfig pattern functions take ownership of nothing we keep, so one
// small guard per pattern is enough.
struct desenSahibi {
    FcPattern* desen;
    ~desenSahibi() {
        if (desen != nullptr) FcPatternDestroy(desen);
    }
};

// Whether the face has a glyph for every character a receipt line may hold;
// all of them lie below U+0180.
bool hepsiVar(FcPattern* desen) {
    FcCharSet* harfler = nullptr;
    if (FcPatternGetCharSet(desen, FC_CHARSET, 0, &harfler) != FcResultMatch) return false;
    for (int32_t c = 0; c < 0x180; ++c) {
        if (termalIzinliKarakter(c) && !FcCharSetHasChar(harfler, static_cast<FcChar32>(c))) {
            return false;
        }
    }
    return true;
}

bool uygun(FcPattern* desen, bool kalin) {
    int aralik = 0;
    int agirlik = 0;
    FcBool cizgisel = FcFalse;
    if (FcPatternGetInteger(desen, FC_SPACING, 0, &aralik) != FcResultMatch ||
        FcPatternGetInteger(desen, FC_WEIGHT, 0, &agirlik) != FcResultMatch ||
        FcPatternGetBool(desen, FC_OUTLINE, 0, &cizgisel) != FcResultMatch) {
        return false;
    }
    const bool agirlikUyar = kalin ? agirlik >= FC_WEIGHT_BOLD : agirlik < FC_WEIGHT_DEMIBOLD;
    return aralik == FC_MONO && cizgisel && agirlikUyar && hepsiVar(desen);
}

// A bitmap of the same layout as a top-down 32-bit DIB: w × h values 0x00RRGGBB.
struct bitmapNesnesi {
    int64_t w = 0;
    int64_t h = 0;
    std::vector<uint32_t> p;
};

// One row of a glyph's pixels, [bas, son) in cell coordinates.
struct glifSeridi {
    int32_t satir;
    int32_t bas;
    int32_t son;
};

struct fontNesnesi {
    FT_Face yuz = nullptr;  // none for the context's default font, which draws nothing
    int64_t h = 0;
    int64_t hucre = 0;
    int64_t taban = 0;  // baseline, rows below the cell's top
    // Rendered once per character: a receipt draws each glyph once per strip.
    std::unordered_map<char16_t, std::vector<glifSeridi>> glifler;

    fontNesnesi() = default;
    fontNesnesi(const fontNesnesi&) = delete;
    fontNesnesi& operator=(const fontNesnesi&) = delete;
    ~fontNesnesi() {
        if (yuz != nullptr) FT_Done_Face(yuz);
    }
};

struct dcNesnesi {
    termalTutamak bitmap;
    termalTutamak font;
};

using nesne = std::variant<dcNesnesi, bitmapNesnesi, std::unique_ptr<fontNesnesi>>;

// What a new memory context holds before anything is selected into it, as GDI's stock objects.
constexpr termalTutamak kIlkBitmap = 1;
constexpr termalTutamak kIlkFont = 2;

class freetypeGdi final : public termalGdiAPI {
  public:
    explicit freetypeGdi(termalYuzBulFn yuzBul_) : yuzBul(std::move(yuzBul_)) {
        nesneler.emplace(kIlkBitmap, bitmapNesnesi{1, 1, {kBeyaz}});
        nesneler.emplace(kIlkFont, std::make_unique<fontNesnesi>());
    }
    ~freetypeGdi() override {
        nesneler.clear();  // the faces go before their library
        if (kutuphane != nullptr) FT_Done_FreeType(kutuphane);
    }
    freetypeGdi(const freetypeGdi&) = delete;
    freetypeGdi& operator=(const freetypeGdi&) = delete;

    termalBitmapSonucu Bitmap(int64_t w, int64_t h) override {
        if (w <= 0 || h <= 0) return {0, {}, cizimHatasi("bitmap")};
        bitmapNesnesi b{w, h, {}};
        try {
            b.p.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        } catch (const std::bad_alloc&) {
            return {0, {}, cizimHatasi("bitmap belleği")};
        }
        const termalTutamak t = ekle(std::move(b));
        return {t, std::get<bitmapNesnesi>(nesneler.at(t)).p, {}};
    }

    Hata Ciz(termalTutamak dc, int64_t x, int64_t y, int64_t w, int64_t bant,
             std::u16string_view metin, int64_t hucre, bool ters) override {
        const dcNesnesi* d = bul<dcNesnesi>(dc);
        if (d == nullptr) return cizimHatasi("Ciz");
        bitmapNesnesi& b = std::get<bitmapNesnesi>(nesneler.at(d->bitmap));
        fontNesnesi& f = *std::get<std::unique_ptr<fontNesnesi>>(nesneler.at(d->font));
        if (ters) doldur(b, 0, y, w, bant, kSiyah);
        const uint32_t renk = ters ? kBeyaz : kSiyah;
        for (size_t i = 0; i < metin.size(); ++i) {
            auto glif = glifGetir(f, metin[i]);
            if (!glif) return glif.error();
            glifBas(b, x + static_cast<int64_t>(i) * hucre, y, **glif, renk);
        }
        return {};
    }

    termalTutamakSonucu DC() override { return {ekle(dcNesnesi{kIlkBitmap, kIlkFont}), {}}; }

    void DCSil(termalTutamak dc) override {
        if (bul<dcNesnesi>(dc) != nullptr) nesneler.erase(dc);
    }

    // Drawing happens at once in memory; there is nothing queued.
    Hata Flush() override { return {}; }

    termalTutamakSonucu Font(int64_t h, int64_t hucre, bool kalin) override {
        if (h <= 0 || hucre <= 0) return {0, cizimHatasi("font")};
        if (kutuphane == nullptr && FT_Init_FreeType(&kutuphane) != 0) {
            kutuphane = nullptr;
            return {0, cizimHatasi("FT_Init_FreeType")};
        }
        const Sonuc<termalYuz> yuz = yuzBul(kalin);
        if (!yuz) return {0, yuz.error()};
        auto f = std::make_unique<fontNesnesi>();
        if (FT_New_Face(kutuphane, yuz->dosya.c_str(), yuz->indeks, &f->yuz) != 0) {
            f->yuz = nullptr;
            return {0, cizimHatasi("FT_New_Face")};
        }
        if (Hata e = boyutla(*f, h, hucre)) return {0, e};
        return {ekle(std::move(f)), {}};
    }

    void NesneSil(termalTutamak t) override {
        // Like GDI: default objects stay, and an object still selected into a
        // context is not deleted.
        if (t == kIlkBitmap || t == kIlkFont || bul<dcNesnesi>(t) != nullptr) return;
        for (const auto& [anahtar, n] : nesneler) {
            const dcNesnesi* d = std::get_if<dcNesnesi>(&n);
            if (d != nullptr && (d->bitmap == t || d->font == t)) return;
        }
        nesneler.erase(t);
    }

    termalTutamakSonucu Sec(termalTutamak dc, termalTutamak t) override {
        dcNesnesi* d = bul<dcNesnesi>(dc);
        if (d == nullptr) return {0, cizimHatasi("Sec")};
        if (bul<bitmapNesnesi>(t) != nullptr) return {std::exchange(d->bitmap, t), {}};
        if (bul<std::unique_ptr<fontNesnesi>>(t) != nullptr) return {std::exchange(d->font, t), {}};
        return {0, cizimHatasi("Sec")};
    }

  private:
    termalYuzBulFn yuzBul;
    FT_Library kutuphane = nullptr;
    std::unordered_map<termalTutamak, nesne> nesneler;
    termalTutamak sonraki = kIlkFont + 1;

    termalTutamak ekle(nesne n) {
        const termalTutamak t = sonraki++;
        nesneler.emplace(t, std::move(n));
        return t;
    }

    template <class T>
    T* bul(termalTutamak t) {
        auto i = nesneler.find(t);
        return i == nesneler.end() ? nullptr : std::get_if<T>(&i->second);
    }

    // Scales the face so that one advance is hucre pixels and ascender to
    // descender is h pixels: every glyph then fits its cell as GDI's cell would.
    static Hata boyutla(fontNesnesi& f, int64_t h, int64_t hucre) {
        FT_Face yuz = f.yuz;
        const FT_UInt ornek = FT_Get_Char_Index(yuz, 'M');
        FT_Fixed ilerleme = 0;
        if (!FT_IS_SCALABLE(yuz) || ornek == 0 ||
            FT_Get_Advance(yuz, ornek, FT_LOAD_NO_SCALE, &ilerleme) != 0 || ilerleme <= 0) {
            return cizimHatasi("FT_Get_Advance");
        }
        const int64_t yukseklik = int64_t{yuz->ascender} - yuz->descender;
        if (yukseklik <= 0) return cizimHatasi("FT_Set_Char_Size");
        const int64_t em = yuz->units_per_EM;
        const FT_F26Dot6 genislik26 = hucre * 64 * em / ilerleme;
        const FT_F26Dot6 yukseklik26 = h * 64 * em / yukseklik;
        if (genislik26 <= 0 || yukseklik26 <= 0 ||
            FT_Set_Char_Size(yuz, genislik26, yukseklik26, 72, 72) != 0) {
            return cizimHatasi("FT_Set_Char_Size");
        }
        f.h = h;
        f.hucre = hucre;
        f.taban = (yuz->size->metrics.ascender + 32) >> 6;
        return {};
    }

    // The glyph of one code unit as rows of its cell; a unit without a glyph
    // (a lone surrogate, say) leaves its cell empty.
    static Sonuc<const std::vector<glifSeridi>*> glifGetir(fontNesnesi& f, char16_t c) {
        auto bulunan = f.glifler.find(c);
        if (bulunan != f.glifler.end()) return &bulunan->second;
        std::vector<glifSeridi> seritler;
        const FT_UInt indeks = f.yuz == nullptr ? 0 : FT_Get_Char_Index(f.yuz, c);
        if (indeks != 0) {
            if (FT_Load_Glyph(f.yuz, indeks,
                              FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0 ||
                f.yuz->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
                return hataDon(cizimHatasi("FT_Load_Glyph"));
            }
            seritler = hucreyeKes(f, *f.yuz->glyph);
        }
        return &f.glifler.emplace(c, std::move(seritler)).first->second;
    }

    static std::vector<glifSeridi> hucreyeKes(const fontNesnesi& f, const FT_GlyphSlotRec& g) {
        std::vector<glifSeridi> seritler;
        const FT_Bitmap& bm = g.bitmap;
        const unsigned char* ust =
            bm.pitch < 0 ? bm.buffer - static_cast<ptrdiff_t>(bm.pitch) * (bm.rows - 1) : bm.buffer;
        for (unsigned r = 0; r < bm.rows; ++r) {
            const int64_t satir = f.taban - g.bitmap_top + r;
            if (satir < 0 || satir >= f.h) continue;
            const unsigned char* bitler = ust + static_cast<ptrdiff_t>(bm.pitch) * r;
            const auto dolu = [&](unsigned c) { return (bitler[c >> 3] & (0x80 >> (c & 7))) != 0; };
            for (unsigned c = 0; c < bm.width;) {
                if (!dolu(c)) {
                    ++c;
                    continue;
                }
                const unsigned bas = c;
                while (c < bm.width && dolu(c)) ++c;
                const int64_t sol = std::max<int64_t>(g.bitmap_left + int64_t{bas}, 0);
                const int64_t sag = std::min<int64_t>(g.bitmap_left + int64_t{c}, f.hucre);
                if (sol < sag) {
                    seritler.push_back({static_cast<int32_t>(satir), static_cast<int32_t>(sol),
                                        static_cast<int32_t>(sag)});
                }
            }
        }
        return seritler;
    }

    // Fills columns x..x+w-1 of rows y..y+h-1, clipped to the bitmap.
    static void doldur(bitmapNesnesi& b, int64_t x, int64_t y, int64_t w, int64_t h,
                       uint32_t renk) {
        const int64_t sol = std::max<int64_t>(x, 0);
        const int64_t sag = std::min(x + w, b.w);
        const int64_t ust = std::max<int64_t>(y, 0);
        const int64_t alt = std::min(y + h, b.h);
        for (int64_t r = ust; r < alt && sol < sag; ++r) {
            std::fill(b.p.begin() + r * b.w + sol, b.p.begin() + r * b.w + sag, renk);
        }
    }

    static void glifBas(bitmapNesnesi& b, int64_t x, int64_t y,
                        const std::vector<glifSeridi>& seritler, uint32_t renk) {
        for (const glifSeridi& s : seritler)
            doldur(b, x + s.bas, y + s.satir, s.son - s.bas, 1, renk);
    }
};

// The face for one weight: fontconfig's monospace when it has every letter,
// otherwise DejaVu Sans Mono, which the package list installs.
Sonuc<termalYuz> sistemYuzu(bool kalin) {
    static std::mutex kilit;
    static std::optional<termalYuz> bulunan[2];
    const std::lock_guard<std::mutex> tut(kilit);
    std::optional<termalYuz>& yuz = bulunan[kalin ? 1 : 0];
    if (!yuz) {
        Sonuc<termalYuz> aranan = termalYuzAra("monospace", kalin);
        if (!aranan) aranan = termalYuzAra("DejaVu Sans Mono", kalin);
        if (!aranan) return aranan;
        yuz = *aranan;
    }
    return *yuz;
}

}  // namespace

Sonuc<termalYuz> termalYuzAra(const std::string& aile, bool kalin) {
    desenSahibi desen{FcPatternCreate()};
    if (desen.desen == nullptr) return hataDon(cizimHatasi("FcPatternCreate"));
    FcPatternAddString(desen.desen, FC_FAMILY, reinterpret_cast<const FcChar8*>(aile.c_str()));
    FcPatternAddInteger(desen.desen, FC_SPACING, FC_MONO);
    FcPatternAddInteger(desen.desen, FC_WEIGHT, kalin ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(desen.desen, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(desen.desen, FC_OUTLINE, FcTrue);
    if (!FcConfigSubstitute(nullptr, desen.desen, FcMatchPattern)) {
        return hataDon(cizimHatasi("FcConfigSubstitute"));
    }
    FcDefaultSubstitute(desen.desen);
    FcResult sonuc = FcResultNoMatch;
    desenSahibi eslesen{FcFontMatch(nullptr, desen.desen, &sonuc)};
    FcChar8* dosya = nullptr;
    int indeks = 0;
    if (eslesen.desen == nullptr || !uygun(eslesen.desen, kalin) ||
        FcPatternGetString(eslesen.desen, FC_FILE, 0, &dosya) != FcResultMatch ||
        FcPatternGetInteger(eslesen.desen, FC_INDEX, 0, &indeks) != FcResultMatch) {
        return hataDon(cizimHatasi("FcFontMatch"));
    }
    return termalYuz{reinterpret_cast<const char*>(dosya), indeks};
}

std::shared_ptr<termalGdiAPI> yeniFreetypeAPI(termalYuzBulFn yuzBul) {
    return std::make_shared<freetypeGdi>(std::move(yuzBul));
}

std::unique_ptr<termalCizici> yeniTermalCizici() {
    return std::make_unique<termalGdi>(yeniFreetypeAPI(sistemYuzu));
}

}  // namespace zentrik
