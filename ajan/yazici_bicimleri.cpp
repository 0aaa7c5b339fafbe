#include "ajan/yazici_bicimleri.hpp"

#include "ajan/termal_raster.hpp"
#include "temel/metin.hpp"

namespace zentrik {

Hata isiBas(const Is& is, const BasmaFn& bas, const donguSecenekleri& secenekler) {
    if (is.Bicim.empty() || is.Bicim == "HAM") return bas(is.Hedef, is.Govde);
    if (is.Bicim == "TERMAL") return termalBas(is.Hedef, is.Govde, bas, secenekler.ciziciUret);
    return Hata("bilinmeyen is bicimi " + tirnakla(is.Bicim) + "; yazici programini guncelleyin");
}

}  // namespace zentrik
