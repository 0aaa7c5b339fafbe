/*
 * Turns a DurumBilgisi into the icon's colour and tooltip: the colour depends on the state alone,
 * while durumSozu words the text after the product name, both within ipucuSiniri.
 */
#include "ajan/durum_gorunumu.hpp"

#include "ajan/durum_sozu.hpp"
#include "temel/urun.hpp"

namespace zentrik {

namespace {

Renk durumRengi(AjanDurumu durum) {
    switch (durum) {
        case AjanDurumu::basliyor:
            return {0xE0, 0xA0, 0x20};
        case AjanDurumu::hazir:
            return {0x2E, 0x9E, 0x3E};
        case AjanDurumu::yazdiriyor:
            return {0x1F, 0x6F, 0xD0};
        case AjanDurumu::ulasilamiyor:
            return {0xD0, 0x30, 0x20};
        case AjanDurumu::duruyor:
            return {0x50, 0x50, 0x50};
    }
    // Reached only by a value outside the enumerators; Renk's defaults make it black.
    return {};
}

}  // namespace

DurumGorunumu durumGorunumu(const DurumBilgisi& d) {
    return {durumRengi(d.durum), durumSozu(std::string(urunAdi) + " — ", d, ipucuSiniri)};
}

}  // namespace zentrik
