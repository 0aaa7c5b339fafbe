#include "ajan/yazici.hpp"

#include <chrono>
#include <optional>
#include <string_view>

#include "ajan/yazici_tcp.hpp"
#include "temel/metin.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view kSpoolerOnEki = "spooler:";
constexpr std::string_view kTcpOnEki = "tcp:";

struct HostPort {
    std::string_view host;
    std::string_view port;
};

// The usual host:port rule; an IPv6 host stands in square brackets.
std::optional<HostPort> hostPortAyir(std::string_view t) {
    const size_t sonIkiNokta = t.rfind(':');
    if (sonIkiNokta == std::string_view::npos) return std::nullopt;
    const std::string_view port = t.substr(sonIkiNokta + 1);
    if (t.starts_with('[')) {
        const size_t kapanis = t.find(']');
        if (kapanis == std::string_view::npos || kapanis + 1 != sonIkiNokta) return std::nullopt;
        if (t.find('[', 1) != std::string_view::npos) return std::nullopt;
        if (t.find(']', kapanis + 1) != std::string_view::npos) return std::nullopt;
        return HostPort{t.substr(1, kapanis - 1), port};
    }
    const std::string_view host = t.substr(0, sonIkiNokta);
    if (host.find(':') != std::string_view::npos) return std::nullopt;
    if (t.find_first_of("[]") != std::string_view::npos) return std::nullopt;
    return HostPort{host, port};
}

Sonuc<Hedef> tcpHedefi(std::string_view geriKalan) {
    const std::string_view t = kirp(geriKalan);
    const std::optional<HostPort> hp = hostPortAyir(t);
    if (!hp || hp->host.empty()) {
        return hataDon(Hata("tcp hedefi host:port biciminde olmali: " + tirnakla(t)));
    }
    if (!portOku(hp->port)) {
        return hataDon(Hata("tcp portu 1-65535 arasinda olmali: " + tirnakla(hp->port)));
    }
    std::string adres(hp->host);
    if (adres.find(':') != std::string::npos) adres = "[" + adres + "]";
    adres += ':';
    adres += hp->port;
    return Hedef{HedefTuru::tcp, std::move(adres)};
}

}  // namespace

Hata bas(const std::string& hedef, const std::string& govde) {
    if (govde.empty()) return Hata("bos govde");
    Sonuc<Hedef> h = hedefAyristir(hedef);
    if (!h) return h.error();
    if (h->tur == HedefTuru::tcp) return tcpBas(h->adres, govde, 5s, 10s);
    return spoolerBas(h->adres, govde);
}

YaziciDurumu durumMetni(uint32_t durum, uint32_t nitelikler) {
    constexpr uint32_t cevrimdisi = kDurumCevrimdisi | kDurumUlasilamaz;
    constexpr uint32_t hatali =
        kDurumDuraklatildi | kDurumHatali | kDurumKagitSikisti | kDurumKapakAcik;
    if (durum & kDurumKagitBitti) return YaziciDurumu::kagitYok;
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
        return Hedef{HedefTuru::spooler, std::string(ad)};
    }
    if (h.starts_with(kTcpOnEki)) return tcpHedefi(h.substr(kTcpOnEki.size()));
    return hataDon(Hata("bilinmeyen hedef: " + tirnakla(h)));
}

}  // namespace zentrik
