/*
 * Splits a target into its kind and address, then hands the body to the spooler or to one of two
 * TCP routes, of which the ESC/POS one also gets the shared printer memory. Body and target are
 * checked before anything is sent. The status function stands apart and reduces flag bits to one
 * status by priority.
 */
#include "ajan/yazici.hpp"

#include <chrono>
#include <optional>
#include <string_view>

#include "ajan/yazici_tcp_escpos.hpp"
#include "temel/adres.hpp"
#include "temel/metin.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;

// Matched at the very start and by exact case, so a target with a leading space is unknown.
constexpr std::string_view kSpoolerOnEki = "spooler:";
constexpr std::string_view kTcpOnEki = "tcp:";

Sonuc<Hedef> tcpHedefi(std::string_view geriKalan) {
    const std::string_view t = kirp(geriKalan);
    std::optional<HostPort> hp = hostPortAyir(t);
    if (!hp || hp->host.empty()) {
        return hataDon(Hata("tcp hedefi host:port biciminde olmali: " + tirnakla(t)));
    }
    const std::optional<uint16_t> port = portOku(hp->port);
    if (!port) return hataDon(Hata("tcp portu 1-65535 arasinda olmali: " + tirnakla(hp->port)));
    TcpAdresi adres{std::move(hp->host), *port, std::move(hp->port)};
    // Made before adres is moved into the result.
    std::string metin = adresMetni(adres);
    return Hedef{HedefTuru::tcp, std::move(metin), std::move(adres)};
}

}  // namespace

Hata bas(const Baglam& takip, const std::string& hedef, const std::string& govde,
         const BaskiAyrintisi& ayrinti) {
    if (govde.empty()) return Hata("bos govde");
    const Hedef h = DENE(hedefAyristir(hedef));
    if (h.tur == HedefTuru::spooler) return spoolerBas(takip, h.adres, govde);
    if (!ayrinti.escpos) return tcpBas(h.tcp, govde, 5s, 10s);
    return escposTcpBas(h.tcp, govde, ayrinti, tcpYaziciBellegi(), 5s, 10s);
}

TcpYaziciBellegi& tcpYaziciBellegi() {
    // Created on the first call and shared by later ones until the program ends.
    static TcpYaziciBellegi bellek;
    return bellek;
}

YaziciDurumu durumMetni(uint32_t durum, uint32_t nitelikler) {
    constexpr uint32_t cevrimdisi = kDurumCevrimdisi | kDurumUlasilamaz;
    constexpr uint32_t hatali =
        kDurumDuraklatildi | kDurumHatali | kDurumKagitSikisti | kDurumKapakAcik;
    if (durum & kDurumKagitBitti) return YaziciDurumu::kagitYok;
    // The attribute alone is enough, even with a status of 0. Offline with error, 0x82, also ends
    // here and not at hata.
    if ((durum & cevrimdisi) || (nitelikler & kNitelikCevrimdisiCalis)) {
        return YaziciDurumu::cevrimdisi;
    }
    if (durum & hatali) return YaziciDurumu::hata;
    return YaziciDurumu::hazir;
}

Sonuc<Hedef> hedefAyristir(const std::string& hedef) {
    const std::string_view h = hedef;
    if (h.starts_with(kSpoolerOnEki)) {
        const std::string_view ad = kirp(h.substr(kSpoolerOnEki.size()));
        if (ad.empty()) return hataDon(Hata("spooler hedefinde yazici adi yok"));
        return Hedef{HedefTuru::spooler, std::string(ad), {}};
    }
    if (h.starts_with(kTcpOnEki)) return tcpHedefi(h.substr(kTcpOnEki.size()));
    return hataDon(Hata("bilinmeyen hedef: " + tirnakla(h)));
}

}  // namespace zentrik
