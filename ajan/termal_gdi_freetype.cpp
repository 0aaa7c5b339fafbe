#include "ajan/termal_gdi_freetype.hpp"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <variant>
#include <vector>

#include "ajan/termal_belge.hpp"

namespace zentrik {

namespace {

constexpr uint32_t kSiyah = 0;
constexpr uint32_t kBeyaz = 0x00FFFFFF;

struct DesenSil {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using DesenSahibi = std::unique_ptr<FcPattern, DesenSil>;

struct FcAyarSil {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
using AyarSahibi = std::unique_ptr<FcConfig, FcAyarSil>;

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
struct BitmapNesnesi {
    int64_t w = 0;
    int64_t h = 0;
    std::vector<uint32_t> p;
};

// Fills columns x..x+w-1 of rows y..y+h-1, clipped to the bitmap.
void doldur(BitmapNesnesi& b, int64_t x, int64_t y, int64_t w, int64_t h, uint32_t renk) {
    const int64_t sol = std::max<int64_t>(x, 0);
    const int64_t sag = std::min(x + w, b.w);
    const int64_t ust = std::max<int64_t>(y, 0);
    const int64_t alt = std::min(y + h, b.h);
    for (int64_t r = ust; r < alt && sol < sag; ++r) {
        std::fill(b.p.begin() + r * b.w + sol, b.p.begin() + r * b.w + sag, renk);
    }
}

// One row of a glyph's pixels, [bas, son) in cell coordinates.
struct GlifSeridi {
    int32_t satir;
    int32_t bas;
    int32_t son;
};

// One face at one cell size, with the glyphs rendered so far as rows of their cells.
struct YaziBoyu {
    FT_Face yuz = nullptr;  // shared by every size of the face
    FT_F26Dot6 genislik26 = 0;
    FT_F26Dot6 yukseklik26 = 0;
    int64_t h = 0;
    int64_t hucre = 0;
    int64_t taban = 0;  // baseline, rows below the cell's top
    std::unordered_map<char16_t, std::vector<GlifSeridi>> glifler;
};

// Scales the face so that one advance is hucre pixels and ascender to
// descender is h pixels: every glyph then fits its cell as GDI's cell would.
Hata olcekle(YaziBoyu& b, int64_t h, int64_t hucre) {
    FT_Face yuz = b.yuz;
    const FT_UInt ornek = FT_Get_Char_Index(yuz, 'M');
    FT_Fixed ilerleme = 0;
    if (!FT_IS_SCALABLE(yuz) || ornek == 0 ||
        FT_Get_Advance(yuz, ornek, FT_LOAD_NO_SCALE, &ilerleme) != 0 || ilerleme <= 0) {
        return winTermalHata("FT_Get_Advance");
    }
    const int64_t yukseklik = int64_t{yuz->ascender} - yuz->descender;
    if (yukseklik <= 0) return winTermalHata("FT_Set_Char_Size");
    const int64_t em = yuz->units_per_EM;
    b.genislik26 = hucre * 64 * em / ilerleme;
    b.yukseklik26 = h * 64 * em / yukseklik;
    if (b.genislik26 <= 0 || b.yukseklik26 <= 0 ||
        FT_Set_Char_Size(yuz, b.genislik26, b.yukseklik26, 72, 72) != 0) {
        return winTermalHata("FT_Set_Char_Size");
    }
    b.h = h;
    b.hucre = hucre;
    b.taban = (yuz->size->metrics.ascender + 32) >> 6;
    return {};
}

std::vector<GlifSeridi> hucreyeKes(const YaziBoyu& b, const FT_GlyphSlotRec& g) {
    std::vector<GlifSeridi> seritler;
    const FT_Bitmap& bm = g.bitmap;
    const unsigned char* ust =
        bm.pitch < 0 ? bm.buffer - static_cast<ptrdiff_t>(bm.pitch) * (bm.rows - 1) : bm.buffer;
    for (unsigned r = 0; r < bm.rows; ++r) {
        const int64_t satir = b.taban - g.bitmap_top + r;
        if (satir < 0 || satir >= b.h) continue;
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
            const int64_t sag = std::min<int64_t>(g.bitmap_left + int64_t{c}, b.hucre);
            if (sol < sag) {
                seritler.push_back({static_cast<int32_t>(satir), static_cast<int32_t>(sol),
                                    static_cast<int32_t>(sag)});
            }
        }
    }
    return seritler;
}

// The glyph of one code unit, rendered in 1-bit mode on first use; a unit
// without a glyph (a lone surrogate, say) leaves its cell empty.
Sonuc<const std::vector<GlifSeridi>*> glifGetir(YaziBoyu& b, char16_t c) {
    auto bulunan = b.glifler.find(c);
    if (bulunan != b.glifler.end()) return &bulunan->second;
    std::vector<GlifSeridi> seritler;
    const FT_UInt indeks = FT_Get_Char_Index(b.yuz, c);
    if (indeks != 0) {
        if (FT_Set_Char_Size(b.yuz, b.genislik26, b.yukseklik26, 72, 72) != 0 ||
            FT_Load_Glyph(b.yuz, indeks,
                          FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP) != 0 ||
            b.yuz->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
            return hataDon(winTermalHata("FT_Load_Glyph"));
        }
        seritler = hucreyeKes(b, *b.yuz->glyph);
    }
    return &b.glifler.emplace(c, std::move(seritler)).first->second;
}

// FreeType, its faces and the rendered glyphs serve every surface of the
// process, as GDI's font and glyph caches do: opening a face and rendering
// its glyphs would otherwise cost more than drawing the whole receipt.
class YaziKaynagi {
  public:
    static YaziKaynagi& ortak() {
        static YaziKaynagi kaynak;
        return kaynak;
    }
    ~YaziKaynagi() {
        boyutlar_.clear();
        for (const auto& [anahtar, yuz] : yuzler_) FT_Done_Face(yuz);
        if (kutuphane_ != nullptr) FT_Done_FreeType(kutuphane_);
    }

    Sonuc<std::shared_ptr<YaziBoyu>> boyut(const TermalYuz& yuz, int64_t h, int64_t hucre) {
        const std::lock_guard<std::mutex> tut(kilit_);
        const BoyutAnahtari anahtar{yuz.dosya, yuz.indeks, h, hucre};
        if (auto i = boyutlar_.find(anahtar); i != boyutlar_.end()) return i->second;
        auto b = std::make_shared<YaziBoyu>();
        b->yuz = DENE(yuzAc(yuz));
        DENE(olcekle(*b, h, hucre));
        // Every document brings its own geometry; starting over once there
        // are many sizes keeps the memory bounded. Surfaces keep what they hold.
        if (boyutlar_.size() >= kEnCokBoyut) boyutlar_.clear();
        boyutlar_.emplace(anahtar, b);
        return b;
    }

    // Glyph i with its cell's left edge at x + i × hucre and its top at y.
    Hata ciz(BitmapNesnesi& hedef, YaziBoyu& b, int64_t x, int64_t y, std::u16string_view metin,
             int64_t hucre, uint32_t renk) {
        const std::lock_guard<std::mutex> tut(kilit_);
        for (size_t i = 0; i < metin.size(); ++i) {
            const std::vector<GlifSeridi>* glif = DENE(glifGetir(b, metin[i]));
            const int64_t sol = x + static_cast<int64_t>(i) * hucre;
            for (const GlifSeridi& s : *glif) {
                doldur(hedef, sol + s.bas, y + s.satir, s.son - s.bas, 1, renk);
            }
        }
        return {};
    }

  private:
    using BoyutAnahtari = std::tuple<std::string, int, int64_t, int64_t>;
    static constexpr size_t kEnCokBoyut = 16;

    std::mutex kilit_;
    FT_Library kutuphane_ = nullptr;
    std::map<std::pair<std::string, int>, FT_Face> yuzler_;
    std::map<BoyutAnahtari, std::shared_ptr<YaziBoyu>> boyutlar_;

    Sonuc<FT_Face> yuzAc(const TermalYuz& yuz) {
        if (kutuphane_ == nullptr && FT_Init_FreeType(&kutuphane_) != 0) {
            kutuphane_ = nullptr;
            return hataDon(winTermalHata("FT_Init_FreeType"));
        }
        const auto anahtar = std::make_pair(yuz.dosya, yuz.indeks);
        if (auto i = yuzler_.find(anahtar); i != yuzler_.end()) return i->second;
        FT_Face ft = nullptr;
        if (FT_New_Face(kutuphane_, yuz.dosya.c_str(), yuz.indeks, &ft) != 0) {
            return hataDon(winTermalHata("FT_New_Face"));
        }
        yuzler_.emplace(anahtar, ft);
        return ft;
    }
};

// A font handle's object: a shared size of a face, or none for the
// context's default font, which draws nothing.
struct FontNesnesi {
    std::shared_ptr<YaziBoyu> boyut;
};

struct DcNesnesi {
    TermalTutamak bitmap;
    TermalTutamak font;
};

using Nesne = std::variant<DcNesnesi, BitmapNesnesi, FontNesnesi>;

// What a new memory context holds before anything is selected into it, as GDI's stock objects.
constexpr TermalTutamak kIlkBitmap = 1;
constexpr TermalTutamak kIlkFont = 2;

class FreetypeGdi final : public termalGdiAPI {
  public:
    explicit FreetypeGdi(TermalYuzBulFn yuzBul) : yuzBul_(std::move(yuzBul)) {
        nesneler_.emplace(kIlkBitmap, BitmapNesnesi{1, 1, {kBeyaz}});
        nesneler_.emplace(kIlkFont, FontNesnesi{});
    }

    TermalBitmapSonucu Bitmap(int64_t w, int64_t h) override {
        if (w <= 0 || h <= 0) return {0, {}, winTermalHata("bitmap")};
        BitmapNesnesi b{w, h, {}};
        try {
            b.p.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
        } catch (const std::bad_alloc&) {
            return {0, {}, winTermalHata("bitmap belleği")};
        }
        const TermalTutamak t = ekle(std::move(b));
        return {t, std::get<BitmapNesnesi>(nesneler_.at(t)).p, {}};
    }

    Hata Ciz(TermalTutamak dc, int64_t x, int64_t y, int64_t w, int64_t bant,
             std::u16string_view metin, int64_t hucre, bool ters) override {
        const DcNesnesi* d = bul<DcNesnesi>(dc);
        if (d == nullptr) return winTermalHata("Ciz");
        BitmapNesnesi& b = std::get<BitmapNesnesi>(nesneler_.at(d->bitmap));
        const FontNesnesi& f = std::get<FontNesnesi>(nesneler_.at(d->font));
        if (ters) doldur(b, 0, y, w, bant, kSiyah);
        if (f.boyut == nullptr || metin.empty()) return {};
        return YaziKaynagi::ortak().ciz(b, *f.boyut, x, y, metin, hucre, ters ? kBeyaz : kSiyah);
    }

    TermalTutamakSonucu DC() override { return {ekle(DcNesnesi{kIlkBitmap, kIlkFont}), {}}; }

    void DCSil(TermalTutamak dc) override {
        if (bul<DcNesnesi>(dc) != nullptr) nesneler_.erase(dc);
    }

    // Drawing happens at once in memory; there is nothing queued.
    Hata Flush() override { return {}; }

    TermalTutamakSonucu Font(int64_t h, int64_t hucre, bool kalin) override {
        if (h <= 0 || hucre <= 0) return {0, winTermalHata("font")};
        const Sonuc<TermalYuz> yuz = yuzBul_(kalin);
        if (!yuz) return {0, yuz.error()};
        Sonuc<std::shared_ptr<YaziBoyu>> boyut = YaziKaynagi::ortak().boyut(*yuz, h, hucre);
        if (!boyut) return {0, boyut.error()};
        return {ekle(FontNesnesi{std::move(*boyut)}), {}};
    }

    void NesneSil(TermalTutamak t) override {
        // Like GDI: default objects stay, and an object still selected into a
        // context is not deleted.
        if (t == kIlkBitmap || t == kIlkFont || bul<DcNesnesi>(t) != nullptr) return;
        for (const auto& [anahtar, n] : nesneler_) {
            const DcNesnesi* d = std::get_if<DcNesnesi>(&n);
            if (d != nullptr && (d->bitmap == t || d->font == t)) return;
        }
        nesneler_.erase(t);
    }

    TermalTutamakSonucu Sec(TermalTutamak dc, TermalTutamak t) override {
        DcNesnesi* d = bul<DcNesnesi>(dc);
        if (d == nullptr) return {0, winTermalHata("Sec")};
        if (bul<BitmapNesnesi>(t) != nullptr) return {std::exchange(d->bitmap, t), {}};
        if (bul<FontNesnesi>(t) != nullptr) return {std::exchange(d->font, t), {}};
        return {0, winTermalHata("Sec")};
    }

  private:
    TermalYuzBulFn yuzBul_;
    std::unordered_map<TermalTutamak, Nesne> nesneler_;
    TermalTutamak sonraki_ = kIlkFont + 1;

    TermalTutamak ekle(Nesne n) {
        const TermalTutamak t = sonraki_++;
        nesneler_.emplace(t, std::move(n));
        return t;
    }

    template <class T>
    T* bul(TermalTutamak t) {
        auto i = nesneler_.find(t);
        return i == nesneler_.end() ? nullptr : std::get_if<T>(&i->second);
    }
};

// The face for one weight: fontconfig's monospace when it has every letter,
// otherwise DejaVu Sans Mono, which the package list installs.
Sonuc<TermalYuz> sistemYuzu(bool kalin) {
    static std::mutex kilit;
    static std::optional<TermalYuz> bulunan[2];
    const std::lock_guard<std::mutex> tut(kilit);
    std::optional<TermalYuz>& yuz = bulunan[kalin ? 1 : 0];
    if (!yuz) {
        Sonuc<TermalYuz> aranan = termalYuzAra("monospace", kalin);
        if (!aranan) aranan = termalYuzAra("DejaVu Sans Mono", kalin);
        yuz = DENE(std::move(aranan));
    }
    return *yuz;
}

}  // namespace

Sonuc<TermalYuz> termalYuzAra(const std::string& aile, bool kalin) {
    // A configuration of our own, released when the search ends: the face is
    // looked up once per weight, and fontconfig's shared one is never freed.
    // It outlives the patterns, whose texts may point into its caches.
    const AyarSahibi ayar{FcInitLoadConfigAndFonts()};
    if (ayar == nullptr) return hataDon(winTermalHata("FcInitLoadConfigAndFonts"));
    const DesenSahibi desen{FcPatternCreate()};
    if (desen == nullptr) return hataDon(winTermalHata("FcPatternCreate"));
    FcPatternAddString(desen.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(aile.c_str()));
    FcPatternAddInteger(desen.get(), FC_SPACING, FC_MONO);
    FcPatternAddInteger(desen.get(), FC_WEIGHT, kalin ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(desen.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(desen.get(), FC_OUTLINE, FcTrue);
    if (!FcConfigSubstitute(ayar.get(), desen.get(), FcMatchPattern)) {
        return hataDon(winTermalHata("FcConfigSubstitute"));
    }
    FcDefaultSubstitute(desen.get());
    FcResult sonuc = FcResultNoMatch;
    const DesenSahibi eslesen{FcFontMatch(ayar.get(), desen.get(), &sonuc)};
    FcChar8* dosya = nullptr;
    int indeks = 0;
    if (eslesen == nullptr || !uygun(eslesen.get(), kalin) ||
        FcPatternGetString(eslesen.get(), FC_FILE, 0, &dosya) != FcResultMatch ||
        FcPatternGetInteger(eslesen.get(), FC_INDEX, 0, &indeks) != FcResultMatch) {
        return hataDon(winTermalHata("FcFontMatch"));
    }
    return TermalYuz{reinterpret_cast<const char*>(dosya), indeks};
}

std::shared_ptr<termalGdiAPI> yeniFreetypeAPI(TermalYuzBulFn yuzBul) {
    return std::make_shared<FreetypeGdi>(std::move(yuzBul));
}

std::unique_ptr<termalCizici> yeniTermalCizici() {
    return std::make_unique<termalGdi>(yeniFreetypeAPI(sistemYuzu));
}

}  // namespace zentrik
