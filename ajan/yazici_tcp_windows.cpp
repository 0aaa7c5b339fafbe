// The TCP client on Winsock. Sockets are non-blocking, so that every wait is
// a select bounded by its deadline.
#include <winsock2.h>  // brings windows.h in the order Winsock needs
#include <ws2tcpip.h>

#include <algorithm>
#include <climits>

#include "ajan/yazici_tcp.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {
namespace {

Hata winsockHazirla() {
    static const int kod = [] {
        WSADATA w;
        return WSAStartup(MAKEWORD(2, 2), &w);
    }();
    return kod == 0 ? Hata() : winapiHatasi("", static_cast<DWORD>(kod));
}

enum class Olay { yazilabilir, okunabilir };

// Waits until `s` is writable (or its connect has ended) or readable;
// errTcpZamanAsimi once `sonAn` has passed first. A failed connect shows in
// the exception set.
Hata hazirBekle(SOCKET s, Olay olay, TcpAn sonAn) {
    for (;;) {
        const auto kalan = sonAn - std::chrono::steady_clock::now();
        if (kalan <= kalan.zero()) return errTcpZamanAsimi;
        const auto us = std::chrono::ceil<std::chrono::microseconds>(kalan).count();
        timeval tv{static_cast<long>(std::min<decltype(us)>(us / 1000000, LONG_MAX)),
                   static_cast<long>(us % 1000000)};
        fd_set hazir, hatali;
        FD_ZERO(&hazir);
        FD_ZERO(&hatali);
        FD_SET(s, &hazir);
        FD_SET(s, &hatali);
        const bool okuma = olay == Olay::okunabilir;
        const int n = select(0, okuma ? &hazir : nullptr, okuma ? nullptr : &hazir,
                             okuma ? nullptr : &hatali, &tv);
        if (n == SOCKET_ERROR) return winapiHatasi("", static_cast<DWORD>(WSAGetLastError()));
        if (n > 0 && !okuma && FD_ISSET(s, &hatali)) {
            int kod = 0;
            int boy = sizeof kod;
            getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&kod), &boy);
            return winapiHatasi("", static_cast<DWORD>(kod != 0 ? kod : WSAECONNREFUSED));
        }
        if (n > 0) return {};
    }
}

class WinsockBaglanti final : public TcpBaglanti {
  public:
    explicit WinsockBaglanti(SOCKET s) : s_(s) {}
    WinsockBaglanti(const WinsockBaglanti&) = delete;
    WinsockBaglanti& operator=(const WinsockBaglanti&) = delete;
    ~WinsockBaglanti() override {
        yanitlariAt();
        closesocket(s_);
    }

    Sonuc<size_t> Yaz(std::string_view veri, TcpAn sonAn) override {
        const int boy = static_cast<int>(std::min<size_t>(veri.size(), INT_MAX));
        for (;;) {
            if (std::chrono::steady_clock::now() >= sonAn) return hataDon(errTcpZamanAsimi);
            const int n = send(s_, veri.data(), boy, 0);
            if (n > 0) return static_cast<size_t>(n);
            if (n == SOCKET_ERROR && WSAGetLastError() != WSAEWOULDBLOCK) {
                return hataDon(winapiHatasi("", static_cast<DWORD>(WSAGetLastError())));
            }
            DENE(hazirBekle(s_, Olay::yazilabilir, sonAn));
        }
    }

    Sonuc<size_t> Oku(std::span<char> tampon, TcpAn sonAn) override {
        const int boy = static_cast<int>(std::min<size_t>(tampon.size(), INT_MAX));
        for (;;) {
            const int n = recv(s_, tampon.data(), boy, 0);
            if (n > 0) return static_cast<size_t>(n);
            if (n == 0) return hataDon(errTcpKapandi);
            if (WSAGetLastError() != WSAEWOULDBLOCK) {
                return hataDon(winapiHatasi("", static_cast<DWORD>(WSAGetLastError())));
            }
            DENE(hazirBekle(s_, Olay::okunabilir, sonAn));
        }
    }

  private:
    // Closing with bytes from the printer unread resets the connection, and
    // the reset throws away whatever of the job still waits in the send
    // buffer; so what the printer sent back (a status reply) is dropped first.
    // The socket is non-blocking: this never waits.
    void yanitlariAt() {
        char tampon[4096];
        for (size_t atilan = 0; atilan < kEnFazlaAtilan;) {
            const int n = recv(s_, tampon, sizeof tampon, 0);
            if (n <= 0) break;
            atilan += static_cast<size_t>(n);
        }
    }

    // A printer that keeps talking does not hold the close up for long.
    static constexpr size_t kEnFazlaAtilan = 1 << 20;

    SOCKET s_;
};

struct AdresListesi {
    ADDRINFOW* ilk = nullptr;
    AdresListesi() = default;
    AdresListesi(const AdresListesi&) = delete;
    AdresListesi& operator=(const AdresListesi&) = delete;
    ~AdresListesi() {
        if (ilk != nullptr) FreeAddrInfoW(ilk);
    }
};

Hata listeAl(const std::string& host, uint16_t port, int bayraklar, AdresListesi& liste) {
    DENE(winsockHazirla());
    ADDRINFOW ipucu{};
    ipucu.ai_flags = bayraklar | AI_NUMERICSERV;
    ipucu.ai_family = AF_UNSPEC;
    ipucu.ai_socktype = SOCK_STREAM;
    ipucu.ai_protocol = IPPROTO_TCP;
    const int kod =
        GetAddrInfoW(genis(host).c_str(), genis(std::to_string(port)).c_str(), &ipucu, &liste.ilk);
    return kod == 0 ? Hata() : winapiHatasi("", static_cast<DWORD>(kod));
}

}  // namespace

Sonuc<std::vector<TcpUcNokta>> tcpCozumle(const std::string& host, uint16_t port) {
    AdresListesi liste;
    DENE(listeAl(host, port, 0, liste));
    std::vector<TcpUcNokta> uclar;
    for (const ADDRINFOW* a = liste.ilk; a != nullptr; a = a->ai_next) {
        wchar_t ip[NI_MAXHOST];
        const int kod = GetNameInfoW(a->ai_addr, static_cast<socklen_t>(a->ai_addrlen), ip,
                                     NI_MAXHOST, nullptr, 0, NI_NUMERICHOST);
        if (kod != 0) return hataDon(winapiHatasi("", static_cast<DWORD>(kod)));
        uclar.push_back({dar(ip), port});
    }
    return uclar;
}

Sonuc<std::unique_ptr<TcpBaglanti>> tcpAc(const TcpUcNokta& uc, TcpAn sonAn) {
    AdresListesi liste;
    DENE(listeAl(uc.ip, uc.port, AI_NUMERICHOST, liste));
    const ADDRINFOW& a = *liste.ilk;
    const SOCKET s = socket(a.ai_family, a.ai_socktype, a.ai_protocol);
    if (s == INVALID_SOCKET)
        return hataDon(winapiHatasi("", static_cast<DWORD>(WSAGetLastError())));
    auto b = std::make_unique<WinsockBaglanti>(s);
    u_long engellemesiz = 1;
    // The header spells the command as an unsigned value; ioctlsocket takes it as a long.
    if (ioctlsocket(s, static_cast<long>(FIONBIO), &engellemesiz) != 0) {
        return hataDon(winapiHatasi("", static_cast<DWORD>(WSAGetLastError())));
    }
    if (connect(s, a.ai_addr, static_cast<int>(a.ai_addrlen)) != 0) {
        if (WSAGetLastError() != WSAEWOULDBLOCK)
            return hataDon(winapiHatasi("", static_cast<DWORD>(WSAGetLastError())));
        DENE(hazirBekle(s, Olay::yazilabilir, sonAn));
    }
    return std::unique_ptr<TcpBaglanti>(std::move(b));
}

}  // namespace zentrik
