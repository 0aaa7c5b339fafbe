#include "araclar/sanal-yazici/dinleyici.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <list>
#include <optional>
#include <thread>

#include "araclar/sanal-yazici/escpos.hpp"
#include "araclar/sanal-yazici/komut_akisi.hpp"
#include "araclar/sanal-yazici/png.hpp"
#include "temel/adres.hpp"
#include "temel/dosya.hpp"
#include "temel/errno_posix.hpp"
#include "temel/metin.hpp"

namespace zentrik::sanal {
namespace {

using namespace std::chrono_literals;

// How often waits look at the cancellation, and the slow reader's step.
constexpr auto kAdim = 100ms;
// A job bigger than this is kept whole but not decoded.
constexpr size_t kEnCokCozulen = size_t{64} << 20;
// In the modes that read slowly or not at all, a small receive buffer makes
// the sender feel it at once instead of after megabytes.
constexpr int kKucukTampon = 4096;
// Small segments too: Linux sizes the sender's own buffer by its segment
// size, and loopback's 64 KiB segments let it take megabytes before a write
// waits. With these it takes a few hundred KiB.
constexpr int kKucukParca = 536;

bool geriDonusMu(const sockaddr* a) {
    if (a->sa_family == AF_INET) {
        return (ntohl(reinterpret_cast<const sockaddr_in*>(a)->sin_addr.s_addr) >> 24) == 127;
    }
    return a->sa_family == AF_INET6 &&
           IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<const sockaddr_in6*>(a)->sin6_addr);
}

std::string isAdi(int no, const char* uzanti) {
    char ad[32];
    std::snprintf(ad, sizeof ad, "is-%04d%s", no, uzanti);
    return ad;
}

// The highest job number already in the directory, so that a new run never
// overwrites an earlier one's jobs.
int sonIsNo(const std::filesystem::path& dizin) {
    int son = 0;
    std::error_code e;
    for (const auto& g : std::filesystem::directory_iterator(dizin, e)) {
        const std::string ad = g.path().filename().string();
        if (!ad.starts_with("is-")) continue;
        const Sonuc<int64_t> no = tamsayiOku(ad.substr(3, ad.find('.') - 3), 10);
        if (no && *no > son && *no < INT_MAX) son = static_cast<int>(*no);
    }
    return son;
}

// Set on the listening socket, so every accepted connection has them from
// its first segment.
bool kucukTamponlu(int s) {
    return setsockopt(s, SOL_SOCKET, SO_RCVBUF, &kKucukTampon, sizeof kKucukTampon) == 0 &&
           setsockopt(s, IPPROTO_TCP, TCP_MAXSEG, &kKucukParca, sizeof kKucukParca) == 0;
}

// A socket bound to `a` that does not listen yet, so it refuses
// connections; -1 with errno set when that fails.
int bagliSoket(const sockaddr* a, socklen_t boy, bool kucukTampon) {
    const int s = socket(a->sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int bir = 1;
    if (s >= 0 && setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &bir, sizeof bir) == 0 &&
        (!kucukTampon || kucukTamponlu(s)) && bind(s, a, boy) == 0) {
        return s;
    }
    const int hata = errno;
    if (s >= 0) close(s);
    errno = hata;
    return -1;
}

// Closing with a zero linger sends a reset instead of an orderly end.
void sifirlayarakKapat(int s) {
    const linger hemen{1, 0};
    setsockopt(s, SOL_SOCKET, SO_LINGER, &hemen, sizeof hemen);
    close(s);
}

// Waits for `olay` on `s` for `ms`, one step unless told; true when it came.
bool bekle(int s, short olay, int ms = static_cast<int>(kAdim.count())) {
    pollfd p{s, olay, 0};
    return poll(&p, 1, ms) > 0;
}

// Answers are a few bytes; those a peer no longer takes are lost, as a
// printer's would be.
void gonder(int s, const std::string& veri) {
    if (veri.empty()) return;
    static_cast<void>(send(s, veri.data(), veri.size(), MSG_NOSIGNAL | MSG_DONTWAIT));
}

}  // namespace

Sonuc<Kip> kipOku(const std::string& ad) {
    if (ad == "oku") return Kip::oku;
    if (ad == "reddet") return Kip::reddet;
    if (ad == "okuma") return Kip::okuma;
    if (ad == "yavas") return Kip::yavas;
    return hataDon(Hata("bilinmeyen kip " + tirnakla(ad) + "; oku, reddet, okuma ya da yavas"));
}

Sonuc<std::unique_ptr<SanalYazici>> SanalYazici::ac(Ayarlar a) {
    const std::optional<HostPort> hp = hostPortAyir(a.adres);
    const Sonuc<int64_t> port = hp ? tamsayiOku(hp->port, 10) : hataDon(errSayiGecersiz);
    if (!port || *port < 0 || *port > 65535) {
        return hataDon(Hata("adres host:port biciminde olmali: " + tirnakla(a.adres)));
    }
    const std::string host = hp->host == "localhost" ? "127.0.0.1" : hp->host;
    std::error_code e;
    std::filesystem::create_directories(a.dizin, e);
    if (e) return hataDon(Hata("dizin olusturulamadi (" + a.dizin.string() + "): " + e.message()));

    addrinfo ipucu{};
    ipucu.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | AI_PASSIVE;
    ipucu.ai_socktype = SOCK_STREAM;
    addrinfo* ad = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(*port).c_str(), &ipucu, &ad) != 0 ||
        !geriDonusMu(ad->ai_addr)) {
        if (ad != nullptr) freeaddrinfo(ad);
        return hataDon(
            Hata("yalnizca geri donus adresi dinlenir (127.0.0.1, ::1): " + tirnakla(a.adres)));
    }
    // Faults and the slow modes want the sender to feel the reader at once.
    const int s = bagliSoket(ad->ai_addr, ad->ai_addrlen, a.kip != Kip::oku || a.ariza);
    freeaddrinfo(ad);
    if (s < 0 || (a.kip != Kip::reddet && listen(s, 16) != 0)) {
        Hata h(a.adres + ": " + errnoMetni(errno));
        if (s >= 0) close(s);
        return hataDon(h);
    }
    sockaddr_storage bagliAdres{};
    socklen_t boy = sizeof bagliAdres;
    getsockname(s, reinterpret_cast<sockaddr*>(&bagliAdres), &boy);
    const auto* sa = reinterpret_cast<const sockaddr*>(&bagliAdres);
    const uint16_t gercekPort =
        ntohs(sa->sa_family == AF_INET ? reinterpret_cast<const sockaddr_in*>(sa)->sin_port
                                       : reinterpret_cast<const sockaddr_in6*>(sa)->sin6_port);
    return std::unique_ptr<SanalYazici>(
        new SanalYazici(std::move(a), s, host, gercekPort, bagliAdres, boy));
}

SanalYazici::SanalYazici(Ayarlar a, int soket, std::string ip, uint16_t port,
                         const sockaddr_storage& adres, socklen_t adresBoyu)
    : a_(std::move(a)),
      soket_(soket),
      ip_(std::move(ip)),
      port_(port),
      adres_(adres),
      adresBoyu_(adresBoyu),
      sonNo_(sonIsNo(a_.dizin)),
      durum_(a_.durum, a_.baskiHizi) {}

SanalYazici::~SanalYazici() { close(soket_); }

std::string SanalYazici::adres() const { return hostPortBirlestir(ip_, std::to_string(port_)); }

void SanalYazici::calistir(const Baglam& b) {
    struct Isci {
        std::thread t;
        std::shared_ptr<std::atomic<bool>> bitti;
    };
    std::list<Isci> isciler;
    while (!b.bitti()) {
        // Finished connections' threads are joined as we go.
        isciler.remove_if([](Isci& i) {
            if (!*i.bitti) return false;
            i.t.join();
            return true;
        });
        if (a_.kip == Kip::reddet) {
            uyu(b, kAdim);
            continue;
        }
        const auto hizmetEt = [&](int baglanti, Ariza ariza) {
            {
                const std::lock_guard kilit(acikKilidi_);
                acikBaglantilar_.insert(baglanti);
            }
            auto bitti = std::make_shared<std::atomic<bool>>(false);
            isciler.push_back({std::thread([this, b, baglanti, bitti, ariza] {
                                   baglantiyiIsle(b, baglanti, ariza);
                                   *bitti = true;
                               }),
                               bitti});
        };
        if (!bekle(soket_, POLLIN)) continue;
        const int baglanti = accept4(soket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (baglanti < 0) continue;
        if (durum_.ayar().tekIstemci && baskaBaglantiAcik()) {
            sifirlayarakKapat(baglanti);
            if (a_.bildir) a_.bildir("baglanti sifirlandi: bir baglanti daha acik (tek istemci)");
            continue;
        }
        const Ariza ariza = a_.ariza ? a_.ariza->sec() : Ariza::yok;
        if (ariza == Ariza::reddet) {
            // The connections the kernel has taken already may have had all
            // their bytes accepted, so they are served; closing the
            // listening socket would reset them behind their senders' backs.
            // Refusing before this job is served, so whoever waits for it to
            // finish meets the refusal.
            for (int bekleyen; (bekleyen = bekleyeniAl()) >= 0;) hizmetEt(bekleyen, Ariza::yok);
            dinlemeyiBirak();
        }
        hizmetEt(baglanti, ariza);
        if (ariza == Ariza::reddet) yenidenDinle(b);
    }
    for (Isci& i : isciler) i.t.join();
}

bool SanalYazici::baskaBaglantiAcik() {
    const std::lock_guard kilit(acikKilidi_);
    return std::any_of(acikBaglantilar_.begin(), acikBaglantilar_.end(), [](int s) {
        // The peer's end shows as RDHUP or HUP at once; nothing means it is still there.
        pollfd p{s, POLLRDHUP, 0};
        return poll(&p, 1, 0) == 0;
    });
}

void SanalYazici::acikBaglantiKapat(int baglanti, bool sifirla) {
    // Closed under the lock, so that the number is not taken by a new
    // connection while the accepting thread still looks at it.
    const std::lock_guard kilit(acikKilidi_);
    acikBaglantilar_.erase(baglanti);
    if (sifirla) {
        sifirlayarakKapat(baglanti);
    } else {
        close(baglanti);
    }
}

int SanalYazici::beklemeMs(const Baglam& b) {
    const Zaman simdi = b.simdi();
    const std::optional<Zaman> an = durum_.sonrakiAn(simdi);
    const auto adim = std::chrono::duration_cast<std::chrono::milliseconds>(kAdim);
    if (!an) return static_cast<int>(adim.count());
    const auto kalan = std::chrono::ceil<std::chrono::milliseconds>(*an - simdi);
    return static_cast<int>(std::clamp(kalan, std::chrono::milliseconds{0}, adim).count());
}

int SanalYazici::bekleyeniAl() {
    pollfd p{soket_, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) return -1;
    return accept4(soket_, nullptr, nullptr, SOCK_CLOEXEC);
}

// A connection the kernel has taken can no longer be refused, so the
// listening socket itself makes way for one that does not listen.
void SanalYazici::dinlemeyiBirak() {
    close(soket_);
    soket_ = bagliSoket(reinterpret_cast<const sockaddr*>(&adres_), adresBoyu_, true);
}

void SanalYazici::yenidenDinle(const Baglam& b) {
    const auto* adres = reinterpret_cast<const sockaddr*>(&adres_);
    uyu(b, reddetmeSuresi);
    while (!b.bitti() && (soket_ < 0 || listen(soket_, 16) != 0)) {
        if (a_.bildir) a_.bildir("yeniden dinlenemiyor: " + errnoMetni(errno));
        uyu(b, kAdim);
        if (soket_ < 0) soket_ = bagliSoket(adres, adresBoyu_, true);
    }
}

void SanalYazici::baglantiyiIsle(const Baglam& b, int baglanti, Ariza ariza) {
    if (a_.kip == Kip::okuma) {
        if (a_.bildir) a_.bildir("baglanti kabul edildi; hic okunmayacak");
        // Held until the sender gives up or we stop.
        while (!b.bitti() && !bekle(baglanti, POLLRDHUP)) {
        }
        acikBaglantiKapat(baglanti, false);
        return;
    }
    const int no = ++sonNo_;
    const std::filesystem::path binYolu = a_.dizin / isAdi(no, ".bin");
    Sonuc<std::unique_ptr<Dosya>> bin = yazmayaAc(binYolu.string());
    Hata binHatasi = bin ? (*bin)->Truncate(0) : bin.error();
    const bool yavas = a_.kip == Kip::yavas || ariza == Ariza::yavas;
    const size_t parca =
        yavas ? static_cast<size_t>(std::clamp<int64_t>(a_.hiz / 10, 1, 1 << 16)) : size_t{1} << 16;
    std::string tampon(parca, '\0');
    // The bytes go to the job file as they come; memory holds only what
    // will be decoded.
    IsKaydi k{no, 0, 0, {}, {}, ariza, {}};
    std::string is;
    KomutAkisi akis;
    while (!b.bitti()) {
        gonder(baglanti, durum_.gidecek(no, b.simdi()));
        if (!bekle(baglanti, POLLIN, beklemeMs(b))) continue;
        const ssize_t n = recv(baglanti, tampon.data(), tampon.size(), 0);
        if (n <= 0) break;
        const std::string_view gelen(tampon.data(), static_cast<size_t>(n));
        // After a failed write the job is still read to its end, so that the
        // sender sees a printer that takes everything.
        if (!binHatasi) binHatasi = (*bin)->Write(gelen).hata;
        k.bayt += gelen.size();
        if (k.bayt <= kEnCokCozulen) is.append(gelen);
        durum_.isle(no, akis.ekle(gelen), b.simdi());
        if (ariza == Ariza::sifirla) break;
        if (yavas) uyu(b, kAdim);
    }
    acikBaglantiKapat(baglanti, ariza == Ariza::sifirla);
    // The record tells what reached paper, so it waits for the printer.
    while (!b.bitti() && !durum_.bitti(no, b.simdi())) {
        uyu(b, std::chrono::milliseconds(beklemeMs(b)));
    }
    k.sayim = durum_.kapat(no);
    if (bin) {
        const Hata kapatma = (*bin)->Close();
        if (!binHatasi) binHatasi = kapatma;
    }
    if (binHatasi) {
        k.hata = binHatasi;
    } else {
        k.dosyalar.push_back(binYolu);
    }
    cozVeKaydet(k, is);
    if (a_.isBitti) a_.isBitti(k);
}

void SanalYazici::cozVeKaydet(IsKaydi& k, const std::string& is) {
    std::string dokum;
    if (k.bayt > kEnCokCozulen) {
        dokum = std::to_string(k.bayt) + " bayt: cozulemeyecek kadar buyuk\n";
    } else {
        const IsCozumu c = escposCoz(is);
        k.rasterBlogu = c.bloklar.size();
        dokum = c.dokum;
        if (!c.bloklar.empty()) {
            const std::filesystem::path pngYolu = a_.dizin / isAdi(k.no, ".png");
            const Sonuc<Kagit> kagit = kagitCiz(c.bloklar);
            const Hata h = kagit ? pngYaz(pngYolu.string(), *kagit) : kagit.error();
            if (h) {
                k.hata = h;
                dokum += h.metin() + "\n";
            } else {
                k.dosyalar.push_back(pngYolu);
            }
        }
    }
    const std::filesystem::path txtYolu = a_.dizin / isAdi(k.no, ".txt");
    if (Hata h = dosyaYaz(txtYolu.string(), dokum)) {
        k.hata = h;
    } else {
        k.dosyalar.push_back(txtYolu);
    }
}

}  // namespace zentrik::sanal
