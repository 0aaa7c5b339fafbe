#include "araclar/deneme-sunucusu/ariza.hpp"

#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <optional>
#include <thread>

#include "araclar/deneme-sunucusu/servis.hpp"

namespace zentrik::deneme {

namespace {

const std::vector<std::string> arizaAdlari = {"500",    "kes-once",   "kes-orta",
                                              "beklet", "yarim-json", "yanit-kaybi"};

int portu(const sockaddr_storage& a) {
    if (a.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(a).sin_port);
    if (a.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(a).sin6_port);
    return -1;
}

bool baglantiMi(int fd, int yerelPort, int uzakPort) {
    sockaddr_storage yerel{}, uzak{};
    socklen_t yb = sizeof yerel, ub = sizeof uzak;
    return getsockname(fd, reinterpret_cast<sockaddr*>(&yerel), &yb) == 0 &&
           getpeername(fd, reinterpret_cast<sockaddr*>(&uzak), &ub) == 0 &&
           portu(yerel) == yerelPort && portu(uzak) == uzakPort;
}

bool jsonGovdeli(const httplib::Response& y) {
    return !y.body.empty() && y.get_header_value("Content-Type") == "application/json";
}

// Sends the head and the body's first `boy` bytes, then gives up, which makes
// httplib close the connection. Cut short, the reply is broken mid-body; sent
// whole, it still matters for a reply given before the handler: the
// request's body is never read, and a client that sent its next request on
// the same connection would have it read as that request's start.
void gonderipKapat(httplib::Response& y, size_t boy) {
    auto govde = std::make_shared<std::string>(std::move(y.body));
    y.body.clear();
    const std::string tur = y.get_header_value("Content-Type");
    y.headers.erase("Content-Type");
    y.set_content_provider(govde->size(), tur,
                           [govde, boy](size_t, size_t, httplib::DataSink& sink) {
                               sink.write(govde->data(), boy);
                               return false;
                           });
}

}  // namespace

// httplib gives a handler no way to drop its connection, so the socket is
// found among the process's descriptors by its two ports (both ends are on
// loopback) and shut down; httplib's own close follows when its write fails.
void baglantiyiKes(const httplib::Request& r) {
    DIR* d = opendir("/proc/self/fd");
    if (d == nullptr) return;
    while (const dirent* g = readdir(d)) {
        const int fd = std::atoi(g->d_name);
        if (fd > 2 && baglantiMi(fd, r.local_port, r.remote_port)) {
            shutdown(fd, SHUT_RDWR);
            break;
        }
    }
    closedir(d);
}

const char* ucAdi(Uc uc) {
    switch (uc) {
        case Uc::eslestir:
            return "eslestir";
        case Uc::yazicilar:
            return "yazicilar";
        case Uc::isler:
            return "isler";
        case Uc::sonuc:
            return "sonuc";
    }
    return "?";
}

const char* arizaAdi(SunucuArizasi a) {
    const auto i = static_cast<size_t>(a);
    return i < arizaAdlari.size() ? arizaAdlari[i].c_str() : "yok";
}

Sonuc<std::unique_ptr<ArizaKatmani>> ArizaKatmani::olustur(
    const std::array<std::string, ucSayisi>& oranlar, uint64_t tohum) {
    std::unique_ptr<ArizaKatmani> k(new ArizaKatmani());
    for (size_t i = 0; i < ucSayisi; ++i) {
        auto o = oranlariOku(oranlar[i], arizaAdlari);
        if (!o) return hataDon(Hata::sar(std::string(ucAdi(Uc(i))) + ": ", o.error()));
        // Each endpoint draws from a sequence of its own, so how often one
        // is called never changes what another gets.
        k->uclar_[i] = std::make_unique<UcDurumu>(OranSecici(std::move(*o), tohum * ucSayisi + i));
    }
    return k;
}

SunucuArizasi ArizaKatmani::sec(Uc uc) {
    UcDurumu& d = *uclar_[static_cast<size_t>(uc)];
    const std::lock_guard k(d.mu);
    return static_cast<SunucuArizasi>(d.secici.sec());
}

namespace {

// The endpoint a request is for; none for the "/yonetim/" ones.
std::optional<Uc> ucu(const httplib::Request& r) {
    if (r.method == "POST" && r.path == "/ajan/eslestir") return Uc::eslestir;
    if (r.method == "PUT" && r.path == "/ajan/yazicilar") return Uc::yazicilar;
    if (r.method == "GET" && r.path == "/ajan/isler") return Uc::isler;
    if (r.method == "POST" && r.path.starts_with("/ajan/isler/") && r.path.ends_with("/sonuc")) {
        return Uc::sonuc;
    }
    return std::nullopt;
}

// httplib runs the routing and both hooks of a request on one thread, so
// the fault drawn before the handler waits here for the hook after it.
thread_local std::optional<std::pair<Uc, SunucuArizasi>> cekilen;

}  // namespace

void ArizaKatmani::say(Uc uc, SunucuArizasi a) {
    ++uclar_[static_cast<size_t>(uc)]->sayilar[static_cast<size_t>(a)];
}

httplib::Server::HandlerResponse ArizaKatmani::oncesi(const httplib::Request& r,
                                                      httplib::Response& y) {
    cekilen.reset();
    const std::optional<Uc> uc = ucu(r);
    if (!uc) return httplib::Server::HandlerResponse::Unhandled;
    const SunucuArizasi a = sec(*uc);
    switch (a) {
        case SunucuArizasi::hata500:
            say(*uc, a);
            hataYanitla(y, 500, "deneme arizasi");
            gonderipKapat(y, y.body.size());
            return httplib::Server::HandlerResponse::Handled;
        case SunucuArizasi::onceKes:
            say(*uc, a);
            baglantiyiKes(r);
            return httplib::Server::HandlerResponse::Handled;
        case SunucuArizasi::beklet:
            say(*uc, a);
            std::this_thread::sleep_for(bekletmeSuresi);
            break;
        case SunucuArizasi::ortadaKes:
        case SunucuArizasi::yarimJson:
        case SunucuArizasi::yanitKaybi:
            cekilen = std::pair{*uc, a};
            break;
        case SunucuArizasi::yok:
            break;
    }
    return httplib::Server::HandlerResponse::Unhandled;
}

void ArizaKatmani::sonrasi(const httplib::Request& r, httplib::Response& y) {
    if (!cekilen) return;
    const auto [uc, a] = *cekilen;
    cekilen.reset();
    // A reply without a JSON body has nothing to cut in half.
    if (a == SunucuArizasi::yarimJson && !jsonGovdeli(y)) return;
    // Counted first: the client may look at the counts as soon as it is cut off.
    say(uc, a);
    switch (a) {
        case SunucuArizasi::ortadaKes:
            if (y.body.empty()) {
                baglantiyiKes(r);
            } else {
                gonderipKapat(y, y.body.size() / 2);
            }
            break;
        case SunucuArizasi::yarimJson:
            y.body.resize(y.body.size() / 2);
            y.headers.erase("Content-Length");
            y.set_header("Content-Length", std::to_string(y.body.size()));
            break;
        case SunucuArizasi::yanitKaybi:
            baglantiyiKes(r);
            break;
        default:  // only the three above are left for after the handler
            break;
    }
}

std::vector<std::pair<std::string, int64_t>> ArizaKatmani::sayilar() const {
    std::vector<std::pair<std::string, int64_t>> s;
    for (size_t u = 0; u < ucSayisi; ++u) {
        for (size_t t = 0; t < arizaTuruSayisi; ++t) {
            const int64_t n = uclar_[u]->sayilar[t];
            if (n > 0) s.emplace_back(std::string(ucAdi(Uc(u))) + "/" + arizaAdlari[t], n);
        }
    }
    return s;
}

std::string ArizaKatmani::ozet() const {
    std::string s;
    for (const auto& [ad, n] : sayilar()) {
        s += std::string(s.empty() ? "" : " ") + ad + "=" + std::to_string(n);
    }
    return s.empty() ? s : "ariza sayilari: " + s;
}

}  // namespace zentrik::deneme
