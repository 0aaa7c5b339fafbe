#include "ajan/termal_belge.hpp"

namespace zentrik {

Hata termalHata(std::string_view alan) {
    return Hata("Termal fiş " + std::string(alan) + " alanı geçersiz");
}

}  // namespace zentrik
