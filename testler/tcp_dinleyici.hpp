// A real TCP listener on a loopback address for tests of the raw TCP output:
// it accepts, then reads everything, reads slowly, or does not read at all.
// Every wait is bounded, so a failing test cannot hang on it.
#pragma once

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <netdb.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>

namespace zentrik::test {

#ifdef _WIN32
using SoketNo = SOCKET;
using AdresBoyu = int;
using VeriBoyu = int;
constexpr SoketNo kSoketYok = INVALID_SOCKET;
inline void soketKapat(SoketNo s) { closesocket(s); }
inline void soketleriHazirla() {
    static const bool hazir = [] {
        WSADATA w;
        return WSAStartup(MAKEWORD(2, 2), &w) == 0;
    }();
    if (!hazir) throw std::runtime_error("WSAStartup");
}
#else
using SoketNo = int;
using AdresBoyu = socklen_t;
using VeriBoyu = size_t;
constexpr SoketNo kSoketYok = -1;
inline void soketKapat(SoketNo s) { close(s); }
inline void soketleriHazirla() {}
#endif

// Waits up to `sure` for `s` to become readable (an incoming connection counts).
inline bool okunabilirBekle(SoketNo s, std::chrono::milliseconds sure) {
    fd_set k;
    FD_ZERO(&k);
    FD_SET(s, &k);
    timeval tv{static_cast<long>(sure.count() / 1000),
               static_cast<long>(sure.count() % 1000 * 1000)};
    return select(static_cast<int>(s) + 1, &k, nullptr, nullptr, &tv) > 0;
}

// A socket of ours bound to `ip` ("127.0.0.1" or "::1") on a free port.
inline SoketNo bagliSoket(const char* ip, uint16_t& port) {
    soketleriHazirla();
    addrinfo ipucu{};
    ipucu.ai_flags = AI_NUMERICHOST | AI_PASSIVE;
    ipucu.ai_socktype = SOCK_STREAM;
    addrinfo* a = nullptr;
    if (getaddrinfo(ip, "0", &ipucu, &a) != 0) throw std::runtime_error("getaddrinfo");
    const SoketNo s = socket(a->ai_family, SOCK_STREAM, 0);
    const bool bagli =
        s != kSoketYok && bind(s, a->ai_addr, static_cast<AdresBoyu>(a->ai_addrlen)) == 0;
    freeaddrinfo(a);
    if (!bagli) throw std::runtime_error("bind");
    sockaddr_storage ad{};
    socklen_t boy = sizeof ad;
    getsockname(s, reinterpret_cast<sockaddr*>(&ad), &boy);
    port = ntohs(ad.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&ad)->sin_port
                                         : reinterpret_cast<sockaddr_in6*>(&ad)->sin6_port);
    return s;
}

// A port on `ip` where nothing listens: connecting to it is refused.
inline uint16_t kapaliPort(const char* ip) {
    uint16_t port = 0;
    soketKapat(bagliSoket(ip, port));
    return port;
}

class TcpDinleyici {
  public:
    // `alimTamponu` above 0 shrinks the receive buffer of accepted connections.
    explicit TcpDinleyici(const char* ip, int kuyruk = 8, int alimTamponu = 0) {
        s_ = bagliSoket(ip, port_);
        if (alimTamponu > 0) {
            setsockopt(s_, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&alimTamponu),
                       sizeof alimTamponu);
        }
        if (listen(s_, kuyruk) != 0) throw std::runtime_error("listen");
    }
    TcpDinleyici(const TcpDinleyici&) = delete;
    TcpDinleyici& operator=(const TcpDinleyici&) = delete;
    ~TcpDinleyici() {
        if (baglanti_ != kSoketYok) soketKapat(baglanti_);
        soketKapat(s_);
    }

    uint16_t port() const { return port_; }

    // Accepts one connection within 10 seconds; false when none came.
    bool kabulEt() {
        if (!okunabilirBekle(s_, std::chrono::seconds(10))) return false;
        baglanti_ = accept(s_, nullptr, nullptr);
        return baglanti_ != kSoketYok;
    }

    // Reads the accepted connection until the peer closes it (at most 30
    // seconds), `parca` bytes at a time with `ara` between reads.
    std::string sonunaKadarOku(size_t parca = 1 << 16,
                               std::chrono::milliseconds ara = std::chrono::milliseconds(0)) {
        std::string alinan;
        std::string tampon(parca, '\0');
        const auto son = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < son) {
            if (!okunabilirBekle(baglanti_, std::chrono::milliseconds(100))) continue;
            const auto n = recv(baglanti_, tampon.data(), static_cast<VeriBoyu>(tampon.size()), 0);
            if (n <= 0) {
                kapandi_ = n == 0;
                break;
            }
            alinan.append(tampon.data(), static_cast<size_t>(n));
            if (ara.count() > 0) std::this_thread::sleep_for(ara);
        }
        return alinan;
    }

    // Accepts and reads everything: the usual printer.
    std::string kabulEtVeOku() { return kabulEt() ? sonunaKadarOku() : std::string(); }

    // Sends bytes back on the accepted connection, as a printer's status reply would.
    void gonder(const std::string& veri) {
        send(baglanti_, veri.data(), static_cast<VeriBoyu>(veri.size()), 0);
    }

    // Closes the accepted connection, as a printer that hangs up does.
    void kapat() {
        soketKapat(baglanti_);
        baglanti_ = kSoketYok;
    }

    // True when the last read ended because the peer closed the connection.
    bool kapandi() const { return kapandi_; }

  private:
    SoketNo s_ = kSoketYok;
    SoketNo baglanti_ = kSoketYok;
    uint16_t port_ = 0;
    bool kapandi_ = false;
};

}  // namespace zentrik::test
