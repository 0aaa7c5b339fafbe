#include "ajan/yazici_turleri.hpp"

namespace zentrik {

const Hata errYaziciSistemiYok("yazdirma sistemine ulasilamiyor");

std::string_view durumSozcugu(YaziciDurumu durum) {
    switch (durum) {
        case YaziciDurumu::hazir:
            return "hazir";
        case YaziciDurumu::kagitYok:
            return "kagit-yok";
        case YaziciDurumu::cevrimdisi:
            return "cevrimdisi";
        case YaziciDurumu::hata:
            return "hata";
    }
    // Only a value cast from outside the set gets here.
    return "hata";
}

}  // namespace zentrik
