/*
 * Keeps one record per printer address in a map, and each query or update holds the one mutex for
 * its whole call. Learnt answers are stored with their time through `ogren` and read through
 * `gecerli`, which hides an expired one without erasing it. Callers pass the time in; no clock is
 * read here.
 */
#include "ajan/yazici_tcp_bellek.hpp"

namespace zentrik {

TcpYaziciBellegi::TcpYaziciBellegi(Sure unutma, Sure listeleme)
    : unutma_(unutma), listeleme_(listeleme) {}

// The limit is exclusive: with 10 minutes, an answer aged 9 still counts and one aged exactly 10
// does not.
Yetenek TcpYaziciBellegi::gecerli(const Ogrenilen& o, Zaman simdi) const {
    return simdi - o.an < unutma_ ? o.yetenek : Yetenek::bilinmiyor;
}

bool TcpYaziciBellegi::ogren(Ogrenilen& o, Yetenek y, Zaman simdi) const {
    // Asking again after a while and hearing the same is no news.
    const bool degisti = o.yetenek != y;
    // Renewed even when the answer is unchanged, so the forgetting time starts over.
    o = {y, simdi};
    return degisti;
}

Yetenek TcpYaziciBellegi::durumSorgusu(const std::string& adres, Zaman simdi) {
    const std::lock_guard k(mu_);
    // Asking about an unknown address creates an empty record; with no `sonDurum`, it stays out of
    // the listing.
    return gecerli(kayitlar_[adres].durumSorgusu, simdi);
}

Yetenek TcpYaziciBellegi::onay(const std::string& adres, Zaman simdi) {
    const std::lock_guard k(mu_);
    return gecerli(kayitlar_[adres].onay, simdi);
}

bool TcpYaziciBellegi::durumSorgusuOgrenildi(const std::string& adres, Yetenek y, Zaman simdi) {
    const std::lock_guard k(mu_);
    return ogren(kayitlar_[adres].durumSorgusu, y, simdi);
}

bool TcpYaziciBellegi::onayOgrenildi(const std::string& adres, Yetenek y, Zaman simdi) {
    const std::lock_guard k(mu_);
    return ogren(kayitlar_[adres].onay, y, simdi);
}

bool TcpYaziciBellegi::durumGoruldu(const std::string& adres, const EscposDurumu& d, Zaman simdi) {
    const std::lock_guard k(mu_);
    Kayit& kayit = kayitlar_[adres];
    const bool degisti = kayit.sonDurum != d.durum;
    kayit.sonDurum = d.durum;
    kayit.sonDenetim = simdi;
    return degisti;
}

bool TcpYaziciBellegi::kagitAzaldiYeni(const std::string& adres, bool azaldi) {
    const std::lock_guard k(mu_);
    bool& onceki = kayitlar_[adres].kagitAzaldi;
    const bool yeni = azaldi && !onceki;
    // Storing false too is what lets the next low roll be reported.
    onceki = azaldi;
    return yeni;
}

std::vector<AgYazicisi> TcpYaziciBellegi::sonKullanilanlar(Zaman simdi) {
    const std::lock_guard k(mu_);
    std::vector<AgYazicisi> liste;
    for (const auto& [adres, kayit] : kayitlar_) {
        if (kayit.sonDurum && simdi - kayit.sonDenetim < listeleme_) {
            liste.push_back({adres, *kayit.sonDurum});
        }
    }
    return liste;
}

}  // namespace zentrik
