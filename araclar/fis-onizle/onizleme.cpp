#include "araclar/fis-onizle/onizleme.hpp"

#include <string>

#include "ajan/termal_raster.hpp"

namespace zentrik {

Sonuc<sanal::Kagit> fisKagidi(std::string_view govde) {
    // The print path the agent takes for a "TERMAL" job, with the printer
    // replaced by this buffer.
    std::string baytlar;
    const auto yakala = [&](const std::string&, const std::string& b, const BaskiAyrintisi&) {
        baytlar = b;
        return Hata();
    };
    DENE(termalBas("fis-onizle", std::string(govde), yakala, nullptr));
    return sanal::kagitCiz(sanal::escposCoz(baytlar).bloklar);
}

}  // namespace zentrik
