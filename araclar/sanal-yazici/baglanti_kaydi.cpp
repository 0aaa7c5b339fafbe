/*
 * Flattens one finished connection's record into a line of JSON, building the object through
 * nested callbacks that borrow the record by reference.
 */
#include "araclar/sanal-yazici/baglanti_kaydi.hpp"

#include "temel/json.hpp"

namespace zentrik::sanal {

std::string baglantiSatiri(const IsKaydi& k) {
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("no").tamsayi(k.no);
        // The writer is handed signed 64-bit integers, so the unsigned counters are converted; a
        // count beyond INT64_MAX would turn negative.
        y.anahtar("bayt").tamsayi(static_cast<int64_t>(k.bayt));
        y.anahtar("rasterBlogu").tamsayi(static_cast<int64_t>(k.rasterBlogu));
        y.anahtar("ariza").metin(arizaAdi(k.ariza));
        y.anahtar("basilan").tamsayi(static_cast<int64_t>(k.sayim.basilan));
        y.anahtar("basilmayan").tamsayi(static_cast<int64_t>(k.sayim.basilmayan));
        y.anahtar("sorgular").dizi([&] {
            for (const auto& s : k.sayim.sorgular) y.metin(s);
        });
        y.anahtar("dosyalar").dizi([&] {
            for (const auto& d : k.dosyalar) y.metin(d.string());
        });
        y.anahtar("hata").metin(k.hata.metin());
    });
    return y.cikti() + "\n";
}

}  // namespace zentrik::sanal
