// The thermal receipt document. Provisional part: only what the drawing
// surface and the rasterizer need until the document reader lands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "temel/hata.hpp"

namespace zentrik {

// "Fiş baskı boyutu sınırını aşıyor".
extern const Hata errBaskiBoyutu;

struct termalOlcu {
    int64_t GenislikNokta = 0;
    int64_t Sutun = 0;
    int64_t YaziYukseklikNokta = 0;
    int64_t SatirAdimNokta = 0;
    int64_t SeritYukseklikNokta = 0;
    int64_t BelgeSiniriBayt = 0;
    int64_t CiktiSiniriBayt = 0;
};

struct termalSatir {
    std::string Metin;
    std::string Hiza;
    bool Kalin = false;
    bool Ters = false;
    int64_t Boyut = 0;
};

struct termalAdim {
    std::string Tur;
    std::string Ham;
    termalSatir Satir;
};

struct termalBelge {
    int64_t Surum = 0;
    int64_t KagitMm = 0;
    int64_t Kopya = 0;
    termalOlcu Olcu;
    std::vector<termalAdim> Adimlar;
};

// "Termal fiş " + alan + " alanı geçersiz".
Hata termalHata(std::string_view alan);

Sonuc<termalBelge> termalBelgeCoz(std::string_view govde);
Sonuc<int64_t> termalCiktiBoyu(const termalBelge& belge);

}  // namespace zentrik
