#include "ajan/termal_belge.hpp"

namespace zentrik {

const Hata errBaskiBoyutu("Fiş baskı boyutu sınırını aşıyor");

Hata termalHata(std::string_view alan) {
    return Hata("Termal fiş " + std::string(alan) + " alanı geçersiz");
}

Sonuc<termalBelge> termalBelgeCoz(std::string_view) { return hataDon(termalHata("nesne")); }

Sonuc<int64_t> termalCiktiBoyu(const termalBelge& belge) {
    const termalOlcu& o = belge.Olcu;
    const int64_t sinir = o.CiktiSiniriBayt;
    int64_t toplam = 0;
    for (const termalAdim& adim : belge.Adimlar) {
        int64_t n = static_cast<int64_t>(adim.Ham.size());
        if (adim.Tur == "cizim") {
            const int64_t r = adim.Satir.Boyut * o.SatirAdimNokta;
            const int64_t k = (r + o.SeritYukseklikNokta - 1) / o.SeritYukseklikNokta;
            n = r * (o.GenislikNokta / 8) + 8 * k;
        }
        if (sinir - toplam < n) return hataDon(errBaskiBoyutu);
        toplam += n;
    }
    if (belge.Kopya < 1 || sinir / belge.Kopya < toplam) return hataDon(errBaskiBoyutu);
    return belge.Kopya * toplam;
}

}  // namespace zentrik
