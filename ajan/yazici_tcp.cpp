#include "ajan/yazici_tcp.hpp"

namespace zentrik {

// Placeholder until the socket backends land.
Hata tcpBas(const std::string& adres, std::string_view, Sure, Sure) {
    return Hata("yaziciya baglanilamadi (" + adres + "): tcp cikisi henuz yok");
}

}  // namespace zentrik
