// The thermal receipt document. Provisional part: only what the drawing
// surface needs until the document reader lands.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "temel/hata.hpp"

namespace zentrik {

struct termalSatir {
    std::string Metin;
    std::string Hiza;
    bool Kalin = false;
    bool Ters = false;
    int64_t Boyut = 0;
};

// "Termal fiş " + alan + " alanı geçersiz".
Hata termalHata(std::string_view alan);

}  // namespace zentrik
