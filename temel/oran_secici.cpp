/*
 * Turns a text of named rates into numbers and draws indexes by them. oranlariOku checks names,
 * ranges and the total, and its result suits the constructor of OranSecici. The generator advances
 * with each draw, so rates, seed and the number of earlier draws together fix the next result.
 */
#include "temel/oran_secici.hpp"

#include <algorithm>
#include <charconv>

#include "temel/metin.hpp"

namespace zentrik {

OranSecici::OranSecici(std::vector<double> oranlar, uint64_t tohum)
    : oranlar_(std::move(oranlar)), uretec_(tohum) {}

size_t OranSecici::sec() {
    // One number per draw whatever it gives, so a kind's rate never shifts
    // the draws of the kinds after it.
    double kalan = std::uniform_real_distribution<double>(0.0, 1.0)(uretec_);
    for (size_t i = 0; i < oranlar_.size(); ++i) {
        // With rates 0.1, 0 and 0.25 a draw of 0.2 becomes 0.1, passes the zero rate and gives 2.
        if (kalan < oranlar_[i]) return i;
        kalan -= oranlar_[i];
    }
    return oranlar_.size();
}

namespace {

Sonuc<double> oranOku(std::string_view s) {
    double oran = -1;
    const auto [son, hata] = std::from_chars(s.data(), s.data() + s.size(), oran);
    // from_chars accepts nan, which !(oran >= 0) refuses and oran < 0 would let through; the test
    // on son refuses 0.1x.
    if (s.empty() || hata != std::errc() || son != s.data() + s.size() || !(oran >= 0) ||
        oran > 1) {
        return hataDon(Hata("oran 0 ile 1 arasinda bir sayi olmali: " + tirnakla(s)));
    }
    return oran;
}

}  // namespace

Sonuc<std::vector<double>> oranlariOku(std::string_view metin,
                                       const std::vector<std::string>& adlar) {
    const std::string_view butun = metin;
    std::vector<double> oranlar(adlar.size(), 0.0);
    while (!metin.empty()) {
        const size_t virgul = std::min(metin.find(','), metin.size());
        const std::string_view parca = metin.substr(0, virgul);
        metin.remove_prefix(std::min(virgul + 1, metin.size()));
        const size_t esit = parca.find('=');
        const std::string_view ad = parca.substr(0, std::min(esit, parca.size()));
        const auto bulunan = std::find(adlar.begin(), adlar.end(), ad);
        if (esit == std::string_view::npos || bulunan == adlar.end()) {
            return hataDon(Hata("bilinmeyen ariza " + tirnakla(parca)));
        }
        // A name given twice keeps its last rate, and only that one enters the total.
        oranlar[static_cast<size_t>(bulunan - adlar.begin())] =
            DENE(oranOku(parca.substr(esit + 1)));
    }
    double toplam = 0;
    for (double o : oranlar) toplam += o;
    if (toplam > 1) return hataDon(Hata("oranlarin toplami 1'i asiyor: " + tirnakla(butun)));
    return oranlar;
}

}  // namespace zentrik
