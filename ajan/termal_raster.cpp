#include "ajan/termal_raster.hpp"

#include <algorithm>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zentrik {

namespace {

constexpr uint32_t kRenkBitleri = 0x00FFFFFF;

// Eight pixels make one byte, the leftmost in the top bit; only pure black prints.
unsigned char sekizPiksel(const uint32_t* p) {
    unsigned bayt = 0;
    for (int k = 0; k < 8; ++k) bayt |= unsigned{(p[k] & kRenkBitleri) == 0} << (7 - k);
    return static_cast<unsigned char>(bayt);
}

// Encodes the pixels (a multiple of 8) into one bit each. A receipt strip is
// hundreds of thousands of pixels, so the common x86-64 path does sixteen at a
// time without a branch per pixel.
void bitlereCevir(std::span<const uint32_t> p, unsigned char* cikti) {
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i renk = _mm_set1_epi32(static_cast<int>(kRenkBitleri));
    const __m128i sifir = _mm_setzero_si128();
    // Four pixels as all-ones (black) or zero lanes, in reverse order, so that
    // after packing the leftmost pixel of each byte lands in its top bit.
    const auto siyahlar = [&](size_t k) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.data() + k));
        const __m128i siyah = _mm_cmpeq_epi32(_mm_and_si128(v, renk), sifir);
        return _mm_shuffle_epi32(siyah, _MM_SHUFFLE(0, 1, 2, 3));
    };
    for (; i + 16 <= p.size(); i += 16) {
        const __m128i ilk = _mm_packs_epi32(siyahlar(i + 4), siyahlar(i));
        const __m128i son = _mm_packs_epi32(siyahlar(i + 12), siyahlar(i + 8));
        const unsigned bitler = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(ilk, son)));
        cikti[i / 8] = static_cast<unsigned char>(bitler);
        cikti[i / 8 + 1] = static_cast<unsigned char>(bitler >> 8);
    }
#endif
    for (; i < p.size(); i += 8) cikti[i / 8] = sekizPiksel(p.data() + i);
}

// Appends only while the document's output limit allows it.
Hata sinirliEkle(std::string& cikti, std::string_view veri, int64_t sinir) {
    if (sinir - static_cast<int64_t>(cikti.size()) < static_cast<int64_t>(veri.size())) {
        return errBaskiBoyutu;
    }
    cikti.append(veri);
    return {};
}

// One text line: its band drawn shifted up strip by strip, each strip one block.
Hata satirBas(termalCizici& cizici, const termalOlcu& olcu, const termalSatir& satir,
              std::string& cikti) {
    const int64_t w = olcu.GenislikNokta;
    const int64_t serit = olcu.SeritYukseklikNokta;
    const int64_t bant = satir.Boyut * olcu.SatirAdimNokta;
    const int64_t hucre = (w / olcu.Sutun) * satir.Boyut;
    const int64_t h = olcu.YaziYukseklikNokta * satir.Boyut;
    for (int64_t o = 0; o < bant; o += serit) {
        const int64_t satirlar = std::min(serit, bant - o);
        DENE(cizici.Temizle(satirlar));
        DENE(cizici.SatirCiz(satir, -o, hucre, h, bant));
        const std::span<const uint32_t> p = DENE(cizici.Pikseller());
        const size_t gereken = static_cast<size_t>(satirlar * w);
        if (p.size() < gereken) return termalHata("piksel");
        const std::string blok = DENE(rasterBaytlari(p.first(gereken), w, satirlar));
        DENE(sinirliEkle(cikti, blok, olcu.CiktiSiniriBayt));
    }
    return {};
}

// The tallest strip any line draws; zero when no line is drawn. The declared
// strip height may be far taller than any band, and the surface costs memory
// for every row it has.
int64_t yuzeyYuksekligi(const termalBelge& belge) {
    int64_t en = 0;
    for (const termalAdim& adim : belge.Adimlar) {
        if (adim.Tur != TermalAdimTuru::cizim) continue;
        const int64_t bant = adim.Satir.Boyut * belge.Olcu.SatirAdimNokta;
        en = std::max(en, std::min(belge.Olcu.SeritYukseklikNokta, bant));
    }
    return en;
}

struct Kapanis {
    termalCizici& cizici;
    ~Kapanis() { cizici.Kapat(); }
};

}  // namespace

Sonuc<std::string> rasterBaytlari(std::span<const uint32_t> pikseller, int64_t w, int64_t h) {
    if (w < 1 || h < 1 || w % 8 != 0 || w / 8 > 65535 || h > 65535 || w > termalPikselSiniri / h ||
        pikseller.size() != static_cast<size_t>(w * h)) {
        return hataDon(termalHata("raster ölçüsü"));
    }
    const int64_t satirBayti = w / 8;
    std::string blok(static_cast<size_t>(8 + satirBayti * h), '\0');
    const unsigned char baslik[8] = {0x1D,
                                     0x76,
                                     0x30,
                                     0x00,
                                     static_cast<unsigned char>(satirBayti & 0xFF),
                                     static_cast<unsigned char>(satirBayti >> 8),
                                     static_cast<unsigned char>(h & 0xFF),
                                     static_cast<unsigned char>(h >> 8)};
    std::copy(std::begin(baslik), std::end(baslik), blok.begin());
    bitlereCevir(pikseller, reinterpret_cast<unsigned char*>(blok.data() + 8));
    return blok;
}

Sonuc<std::string> termalRasterHazirla(termalCizici* cizici, const termalBelge& belge) {
    const int64_t toplam = DENE(termalCiktiBoyu(belge));
    if (cizici == nullptr) return hataDon(termalHata("çizici"));
    const Kapanis kapat{*cizici};

    const termalOlcu& olcu = belge.Olcu;
    if (const int64_t yukseklik = yuzeyYuksekligi(belge); yukseklik > 0) {
        DENE(cizici->Ac(olcu.GenislikNokta, yukseklik));
    }

    // The limit may be declared as high as 2 GiB; a machine that cannot hold
    // the output refuses it here rather than failing halfway.
    std::string cikti;
    try {
        cikti.reserve(static_cast<size_t>(toplam));
    } catch (const std::bad_alloc&) {
        return hataDon(errBaskiBoyutu);
    }

    for (const termalAdim& adim : belge.Adimlar) {
        DENE(adim.Tur == TermalAdimTuru::ham ? sinirliEkle(cikti, adim.Ham, olcu.CiktiSiniriBayt)
                                             : satirBas(*cizici, olcu, adim.Satir, cikti));
    }

    // Copies come from the buffer itself, which was reserved for all of them.
    const size_t birKopya = cikti.size();
    for (int64_t k = 1; k < belge.Kopya; ++k) {
        if (olcu.CiktiSiniriBayt - static_cast<int64_t>(cikti.size()) <
            static_cast<int64_t>(birKopya)) {
            return hataDon(errBaskiBoyutu);
        }
        cikti.append(cikti.data(), birKopya);
    }
    return cikti;
}

Hata termalBas(const std::string& hedef, const std::string& govde, const BasmaFn& bas,
               const CiziciUretFn& ciziciUret, BaskiAyrintisi ayrinti) {
    const termalBelge belge = DENE(termalBelgeCoz(govde));
    const std::unique_ptr<termalCizici> cizici = ciziciUret ? ciziciUret() : yeniTermalCizici();
    const std::string cikti = DENE(termalRasterHazirla(cizici.get(), belge));
    ayrinti.escpos = true;
    return bas(hedef, cikti, ayrinti);
}

}  // namespace zentrik
