// The thermal receipt document: strict reading, validation, and the exact
// size of the printer data it will produce.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "temel/hata.hpp"

namespace zentrik {

// "Fiş baskı boyutu sınırını aşıyor": the printer data would pass
// ciktiSiniriBayt. One shared value, so the rasterizer returns the same one.
extern const Hata errBaskiBoyutu;

struct termalOlcu {
    int64_t GenislikNokta = 0;
    int64_t Sutun = 0;
    int64_t YaziYukseklikNokta = 0;
    int64_t SatirAdimNokta = 0;
    int64_t SeritYukseklikNokta = 0;
    int64_t BelgeSiniriBayt = 0;
    int64_t CiktiSiniriBayt = 0;
    bool operator==(const termalOlcu&) const = default;
};

// "sol", "orta" or "sag" in the document.
enum class TermalHiza { sol, orta, sag };

struct termalSatir {
    std::string Metin;  // UTF-8
    TermalHiza Hiza = TermalHiza::sol;
    bool Kalin = false;
    bool Ters = false;
    int64_t Boyut = 0;
    bool operator==(const termalSatir&) const = default;
};

// "ham" or "cizim" in the document.
enum class TermalAdimTuru { ham, cizim };

struct termalAdim {
    TermalAdimTuru Tur = TermalAdimTuru::ham;
    std::string Ham;    // the decoded bytes of a raw step
    termalSatir Satir;  // a text step's line
    bool operator==(const termalAdim&) const = default;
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

// 2^29 − 1: the most pixels one raster strip, and so one drawing surface, may hold.
inline constexpr int64_t termalPikselSiniri = 536870911;

// Whether a text line may hold the code point: printable ASCII and the
// eighteen Turkish letters "İıŞşĞğÇçÖöÜüÂâÎîÛû".
bool termalIzinliKarakter(int32_t kodNoktasi);

// Parses and validates a whole receipt document; the first failed check wins.
Sonuc<termalBelge> termalBelgeCoz(std::string_view govde);

// The exact length of the printer data of all copies, or errBaskiBoyutu.
// The record must satisfy termalBelgeCoz's geometry rules.
Sonuc<int64_t> termalCiktiBoyu(const termalBelge& belge);

// Member name -> the member's value as raw JSON text.
using TermalUyeler = std::map<std::string, std::string, std::less<>>;

// The strict object reader: exactly the listed members, each once, none null,
// and nothing but white space after the object.
Sonuc<TermalUyeler> termalNesne(std::string_view json,
                                std::initializer_list<std::string_view> adlar);

// Decodes one member as bool, std::string or int64_t; on failure the error
// names the member.
template <class T>
Sonuc<T> termalAlan(const TermalUyeler& uyeler, std::string_view ad);
extern template Sonuc<bool> termalAlan<bool>(const TermalUyeler&, std::string_view);
extern template Sonuc<int64_t> termalAlan<int64_t>(const TermalUyeler&, std::string_view);
extern template Sonuc<std::string> termalAlan<std::string>(const TermalUyeler&, std::string_view);

}  // namespace zentrik
