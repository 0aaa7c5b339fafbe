#include "ajan/yazici.hpp"

#include <chrono>
#include <optional>
#include <string_view>

#include "temel/adres.hpp"
#include "temel/metin.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;

// The PRINTER_INFO_2 bits that decide the status word; every other bit is ignored.
constexpr uint32_t kKagitBitti = 0x10;                    // PRINTER_STATUS_PAPER_OUT
constexpr uint32_t kCevrimdisi = 0x80 | 0x1000;           // PRINTER_STATUS_OFFLINE, _NOT_AVAILABLE
constexpr uint32_t kCevrimdisiCalis = 0x400;              // PRINTER_ATTRIBUTE_WORK_OFFLINE
constexpr uint32_t kHatali = 0x1 | 0x2 | 0x8 | 0x400000;  // PAUSED, ERROR, PAPER_JAM, DOOR_OPEN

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
    tcpAdresi adres{std::move(hp->host), *port, std::move(hp->port)};
    std::string metin = adresMetni(adres);
    return Hedef{"tcp", std::move(metin), std::move(adres)};
}

}  // namespace

Hata bas(const std::string& hedef, const std::string& govde) {
    if (govde.empty()) return Hata("bos govde");
    Sonuc<Hedef> h = hedefAyristir(hedef);
    if (!h) return h.error();
    if (h->tur == "tcp") return tcpBas(h->tcp, govde, 5s, 10s);
    return spoolerBas(h->adres, govde);
}

std::string durumMetni(uint32_t durum, uint32_t nitelikler) {
    if (durum & kKagitBitti) return "kagit-yok";
    if ((durum & kCevrimdisi) || (nitelikler & kCevrimdisiCalis)) return "cevrimdisi";
    if (durum & kHatali) return "hata";
    return "hazir";
}

Sonuc<Hedef> hedefAyristir(const std::string& hedef) {
    const std::string_view h = hedef;
    if (h.starts_with(kSpoolerOnEki)) {
        const std::string_view ad = kirp(h.substr(kSpoolerOnEki.size()));
        if (ad.empty()) return hataDon(Hata("spooler hedefinde yazici adi yok"));
        return Hedef{"spooler", std::string(ad), {}};
    }
    if (h.starts_with(kTcpOnEki)) return tcpHedefi(h.substr(kTcpOnEki.size()));
    return hataDon(Hata("bilinmeyen hedef: " + tirnakla(h)));
}

}  // namespace zentrik
