#include "ajan/yazici_tcp.hpp"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "temel/adres.hpp"
#include "temel/metin.hpp"

namespace zentrik {

const Hata errTcpZamanAsimi("zaman asimi");
const Hata errTcpKapandi("yazici baglantiyi kapatti");

namespace {

using namespace std::chrono_literals;

// While time remains, every address gets at least this much of the connect
// time-out, so a long list cannot leave each too little to answer.
constexpr Sure kEnAzDenemeSuresi = 2s;

std::string ucNoktaMetni(const TcpUcNokta& uc) {
    return hostPortBirlestir(uc.ip, std::to_string(uc.port));
}

// The system resolver cannot be interrupted, so it runs on a thread of its
// own; when the deadline ends the wait first, that thread finishes later by
// itself and its result is dropped.
Sonuc<std::vector<TcpUcNokta>> sureyleCozumle(const TcpCozumleyici& cozumle,
                                              const std::string& host, uint16_t port, TcpAn sonAn) {
    struct Ortak {
        std::mutex mu;
        std::condition_variable cv;
        std::optional<Sonuc<std::vector<TcpUcNokta>>> sonuc;
    };
    auto ortak = std::make_shared<Ortak>();
    try {
        std::thread([ortak, cozumle, host, port] {
            Sonuc<std::vector<TcpUcNokta>> s = cozumle(host, port);
            const std::lock_guard k(ortak->mu);
            ortak->sonuc = std::move(s);
            ortak->cv.notify_all();
        }).detach();
    } catch (const std::system_error& e) {
        return hataDon(Hata(e.what()));
    }
    std::unique_lock k(ortak->mu);
    if (!ortak->cv.wait_until(k, sonAn, [&] { return ortak->sonuc.has_value(); })) {
        return hataDon(errTcpZamanAsimi);
    }
    return std::move(*ortak->sonuc);
}

// Tries the addresses in turn within the one deadline, sharing what is left of
// it among those not yet tried.
Sonuc<std::unique_ptr<TcpBaglanti>> siraylaAc(const std::string& adres,
                                              const std::vector<TcpUcNokta>& uclar, TcpAn sonAn) {
    std::vector<Hata> hatalar;
    for (size_t i = 0; i < uclar.size(); ++i) {
        const TcpAn simdi = std::chrono::steady_clock::now();
        if (i > 0 && simdi >= sonAn) break;
        const Sure kalan = sonAn - simdi;
        const Sure pay = std::max<Sure>(kalan / static_cast<int64_t>(uclar.size() - i),
                                        std::min(kEnAzDenemeSuresi, kalan));
        Sonuc<std::unique_ptr<TcpBaglanti>> b =
            tcpAc(uclar[i], simdi + std::chrono::duration_cast<TcpAn::duration>(pay));
        if (b) return b;
        // The address tried is named where the target did not already name it.
        const std::string uc = ucNoktaMetni(uclar[i]);
        hatalar.push_back(uc == adres ? b.error() : Hata::sar(uc + ": ", b.error()));
    }
    if (hatalar.size() == 1) return hataDon(hatalar.front());
    std::string metin;
    for (const Hata& h : hatalar) metin += (metin.empty() ? "" : "; ") + h.metin();
    return hataDon(Hata(std::move(metin)));
}

Sonuc<std::unique_ptr<TcpBaglanti>> baglan(const TcpAdresi& adres, TcpAn sonAn,
                                           const TcpCozumleyici& cozumle) {
    // A NUL would cut the name short at the system resolver, which would then
    // look up a different host.
    if (adres.host.empty() || adres.host.find('\0') != std::string::npos) {
        return hataDon(Hata("adres host:port biciminde degil"));
    }
    const Sonuc<std::vector<TcpUcNokta>> uclar =
        sureyleCozumle(cozumle, adres.host, adres.port, sonAn);
    if (!uclar) return hataDon(Hata::sar(kacisla(adres.host) + " cozumlenemedi: ", uclar.error()));
    if (uclar->empty()) return hataDon(Hata(kacisla(adres.host) + " icin adres yok"));
    return siraylaAc(adresMetni(adres), *uclar, sonAn);
}

}  // namespace

std::optional<uint16_t> portOku(std::string_view p) {
    const Sonuc<int64_t> n = tamsayiOku(p, 10);
    if (!n || *n < 1 || *n > 65535) return std::nullopt;
    return static_cast<uint16_t>(*n);
}

std::string adresMetni(const TcpAdresi& a) { return hostPortBirlestir(a.host, a.portMetni); }

Hata tcpBas(const TcpAdresi& adres, std::string_view govde, Sure baglanmaSuresi, Sure yazmaSuresi) {
    return tcpBas(adres, govde, baglanmaSuresi, yazmaSuresi, tcpCozumle);
}

Hata tcpBas(const TcpAdresi& adres, std::string_view govde, Sure baglanmaSuresi, Sure yazmaSuresi,
            const TcpCozumleyici& cozumle) {
    const std::unique_ptr<TcpBaglanti> b = DENE(tcpBaglan(adres, baglanmaSuresi, cozumle));
    // One deadline for the whole body; the connection closes when `b` goes.
    return govdeYaz(*b, govde,
                    std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<TcpAn::duration>(yazmaSuresi));
}

Sonuc<std::unique_ptr<TcpBaglanti>> tcpBaglan(const TcpAdresi& adres, Sure baglanmaSuresi,
                                              const TcpCozumleyici& cozumle) {
    const TcpAn sonAn = std::chrono::steady_clock::now() +
                        std::chrono::duration_cast<TcpAn::duration>(baglanmaSuresi);
    Sonuc<std::unique_ptr<TcpBaglanti>> b = baglan(adres, sonAn, cozumle);
    if (!b) {
        return hataDon(
            Hata::sar("yaziciya baglanilamadi (" + kacisla(adresMetni(adres)) + "): ", b.error()));
    }
    return b;
}

Hata govdeYaz(TcpBaglanti& b, std::string_view govde, TcpAn sonAn) {
    size_t gonderilen = 0;
    while (gonderilen < govde.size()) {
        const Sonuc<size_t> n = b.Yaz(govde.substr(gonderilen), sonAn);
        if (!n) {
            return Hata::sar("yaziciya yazilamadi (" + std::to_string(gonderilen) + "/" +
                                 std::to_string(govde.size()) + " bayt): ",
                             n.error());
        }
        gonderilen += *n;
    }
    return {};
}

}  // namespace zentrik
