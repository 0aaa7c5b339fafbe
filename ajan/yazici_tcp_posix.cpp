// The TCP client on POSIX sockets. Sockets are non-blocking, so that every
// wait is a poll bounded by its deadline.
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "ajan/yazici_tcp.hpp"
#include "temel/errno_posix.hpp"

namespace zentrik {
namespace {

// Milliseconds for poll, rounded up so that a wait never ends before `sonAn`;
// -1 once it has passed.
int kalanMs(TcpAn sonAn) {
    const auto kalan = sonAn - std::chrono::steady_clock::now();
    if (kalan <= kalan.zero()) return -1;
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(kalan).count();
    return static_cast<int>(std::min<decltype(ms)>(ms, INT_MAX));
}

// Waits until `fd` is ready for `olay` (POLLOUT: writable, or its connect
// has ended; POLLIN: readable); errTcpZamanAsimi once `sonAn` has passed first.
Hata hazirBekle(int fd, short olay, TcpAn sonAn) {
    for (;;) {
        const int ms = kalanMs(sonAn);
        if (ms < 0) return errTcpZamanAsimi;
        pollfd p{fd, olay, 0};
        const int n = poll(&p, 1, ms);
        if (n > 0) return {};
        if (n < 0 && errno != EINTR) return Hata(errnoMetni(errno));
    }
}

class PosixBaglanti final : public TcpBaglanti {
  public:
    explicit PosixBaglanti(int fd) : fd_(fd) {}
    PosixBaglanti(const PosixBaglanti&) = delete;
    PosixBaglanti& operator=(const PosixBaglanti&) = delete;
    ~PosixBaglanti() override {
        yanitlariAt();
        close(fd_);
    }

    Sonuc<size_t> Yaz(std::string_view veri, TcpAn sonAn) override {
        for (;;) {
            if (std::chrono::steady_clock::now() >= sonAn) return hataDon(errTcpZamanAsimi);
            // MSG_NOSIGNAL: a printer that hung up gives EPIPE, not SIGPIPE.
            const ssize_t n = send(fd_, veri.data(), veri.size(), MSG_NOSIGNAL);
            if (n > 0) return static_cast<size_t>(n);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                return hataDon(Hata(errnoMetni(errno)));
            }
            DENE(hazirBekle(fd_, POLLOUT, sonAn));
        }
    }

    Sonuc<size_t> Oku(std::span<char> tampon, TcpAn sonAn) override {
        for (;;) {
            const ssize_t n = recv(fd_, tampon.data(), tampon.size(), MSG_DONTWAIT);
            if (n > 0) return static_cast<size_t>(n);
            if (n == 0) return hataDon(errTcpKapandi);
            if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                return hataDon(Hata(errnoMetni(errno)));
            }
            DENE(hazirBekle(fd_, POLLIN, sonAn));
        }
    }

  private:
    // Closing with bytes from the printer unread resets the connection, and
    // the reset throws away whatever of the job still waits in the send
    // buffer; so what the printer sent back (a status reply) is dropped first.
    void yanitlariAt() {
        char tampon[4096];
        for (size_t atilan = 0; atilan < kEnFazlaAtilan;) {
            const ssize_t n = recv(fd_, tampon, sizeof tampon, MSG_DONTWAIT);
            if (n <= 0) break;
            atilan += static_cast<size_t>(n);
        }
    }

    // A printer that keeps talking does not hold the close up for long.
    static constexpr size_t kEnFazlaAtilan = 1 << 20;

    int fd_;
};

struct AdresListesi {
    addrinfo* ilk = nullptr;
    AdresListesi() = default;
    AdresListesi(const AdresListesi&) = delete;
    AdresListesi& operator=(const AdresListesi&) = delete;
    ~AdresListesi() {
        if (ilk != nullptr) freeaddrinfo(ilk);
    }
};

Hata cozumlemeHatasi(int kod) {
    return kod == EAI_SYSTEM ? Hata(errnoMetni(errno)) : Hata(gai_strerror(kod));
}

Hata listeAl(const std::string& host, uint16_t port, int bayraklar, AdresListesi& liste) {
    addrinfo ipucu{};
    ipucu.ai_flags = bayraklar | AI_NUMERICSERV;
    ipucu.ai_family = AF_UNSPEC;
    ipucu.ai_socktype = SOCK_STREAM;
    ipucu.ai_protocol = IPPROTO_TCP;
    const int kod = getaddrinfo(host.c_str(), std::to_string(port).c_str(), &ipucu, &liste.ilk);
    return kod == 0 ? Hata() : cozumlemeHatasi(kod);
}

}  // namespace

Sonuc<std::vector<TcpUcNokta>> tcpCozumle(const std::string& host, uint16_t port) {
    AdresListesi liste;
    DENE(listeAl(host, port, 0, liste));
    std::vector<TcpUcNokta> uclar;
    for (const addrinfo* a = liste.ilk; a != nullptr; a = a->ai_next) {
        char ip[NI_MAXHOST];
        const int kod =
            getnameinfo(a->ai_addr, a->ai_addrlen, ip, sizeof ip, nullptr, 0, NI_NUMERICHOST);
        if (kod != 0) return hataDon(cozumlemeHatasi(kod));
        uclar.push_back({ip, port});
    }
    return uclar;
}

Sonuc<std::unique_ptr<TcpBaglanti>> tcpAc(const TcpUcNokta& uc, TcpAn sonAn) {
    AdresListesi liste;
    DENE(listeAl(uc.ip, uc.port, AI_NUMERICHOST, liste));
    const addrinfo& a = *liste.ilk;
    const int fd = socket(a.ai_family, a.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a.ai_protocol);
    if (fd < 0) return hataDon(Hata(errnoMetni(errno)));
    auto b = std::make_unique<PosixBaglanti>(fd);
    if (connect(fd, a.ai_addr, a.ai_addrlen) != 0) {
        if (errno != EINPROGRESS && errno != EINTR) return hataDon(Hata(errnoMetni(errno)));
        DENE(hazirBekle(fd, POLLOUT, sonAn));
        int kod = 0;
        socklen_t boy = sizeof kod;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &kod, &boy) != 0) kod = errno;
        if (kod != 0) return hataDon(Hata(errnoMetni(kod)));
    }
    return std::unique_ptr<TcpBaglanti>(std::move(b));
}

}  // namespace zentrik
