#include "ajan/yazici_bicimleri.hpp"

#include <algorithm>

#include "ajan/termal_raster.hpp"
#include "temel/metin.hpp"

namespace zentrik {
namespace {

// The service allows a day at most; a larger lease from elsewhere cannot
// carry the time past the clock's range.
constexpr std::chrono::milliseconds kEnUzunKira = std::chrono::hours(24);

}  // namespace

Zaman kiraSonu(const Is& is) {
    if (is.KiraMs <= 0 || is.AlindigiAn == Zaman{}) return {};
    return is.AlindigiAn + std::min(std::chrono::milliseconds(is.KiraMs), kEnUzunKira);
}

Hata isiBas(const Is& is, const BasmaFn& bas, const donguSecenekleri& secenekler, Gunluk* gunluk) {
    BaskiAyrintisi ayrinti{false, kiraSonu(is), gunluk};
    if (is.Bicim.empty() || is.Bicim == "HAM") {
        ayrinti.escpos = is.Govde.starts_with("\x1b@");
        return bas(is.Hedef, is.Govde, ayrinti);
    }
    if (is.Bicim == "TERMAL") {
        return termalBas(is.Hedef, is.Govde, bas, secenekler.ciziciUret, ayrinti);
    }
    return Hata("bilinmeyen is bicimi " + tirnakla(is.Bicim) + "; yazici programini guncelleyin");
}

}  // namespace zentrik
