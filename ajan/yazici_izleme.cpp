/*
 * Wraps a printer-list function so that a missing print system reads as an empty list, with one
 * remembered flag limiting the log to changes.
 */
#include "ajan/yazici_izleme.hpp"

#include <utility>

namespace zentrik {

YaziciListesiFn izlenenYaziciListesi(YaziciListesiFn kaynak, Gunluk& gunluk) {
    // The log is captured by reference and must outlive the returned function; `mutable` lets
    // sistemYok carry over from call to call.
    return [kaynak = std::move(kaynak), &gunluk,
            sistemYok = false]() mutable -> Sonuc<std::vector<Yazici>> {
        Sonuc<std::vector<Yazici>> liste = kaynak();
        const bool simdiYok = !liste && liste.error().iceriyor(errYaziciSistemiYok);
        if (simdiYok && !sistemYok) {
            gunluk.yaz("yazici listesi bos sayiliyor: " + liste.error().metin());
        }
        if (!simdiYok && sistemYok) gunluk.yaz("yazdirma sistemine yeniden ulasildi");
        sistemYok = simdiYok;
        if (simdiYok) return std::vector<Yazici>{};
        return liste;
    };
}

}  // namespace zentrik
