#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <optional>
#include <thread>
#include <utility>

#include "ajan/tek_ajan.hpp"
#include "temel/dosya.hpp"
#include "temel/errno_posix.hpp"
#include "temel/metin.hpp"

namespace zentrik {

using namespace std::chrono_literals;

struct AjanKilidi::Ic {
    explicit Ic(int tanitici) : fd(tanitici) {}
    Ic(const Ic&) = delete;
    Ic& operator=(const Ic&) = delete;
    ~Ic() { ::close(fd); }

    const int fd;
};

void AjanKilidi::IcSilici::operator()(Ic* ic) const { delete ic; }

namespace {

// The holder writes its id right after it took the lock; a start that comes
// in between waits this long for it.
constexpr auto kSahipBeklemesi = 1s;
constexpr auto kYoklamaAraligi = 20ms;

std::string kilitYolu(const std::string& dizin) { return yolBirlestir(dizin, "ajan.kilit"); }

Hata sistemHatasi(std::string_view onEk, const std::string& yol, int no) {
    return Hata(std::string(onEk) + yol + ": " + errnoMetni(no, IlkHarf::kucuk));
}

class Tanitici {
  public:
    explicit Tanitici(int fd) : fd_(fd) {}
    Tanitici(const Tanitici&) = delete;
    Tanitici& operator=(const Tanitici&) = delete;
    ~Tanitici() {
        if (fd_ >= 0) ::close(fd_);
    }
    int fd() const { return fd_; }
    int birak() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// The first line of the lock file as a process id; nothing when it holds none.
std::optional<pid_t> sahipOku(int fd) {
    char tampon[32];
    const ssize_t n = ::pread(fd, tampon, sizeof tampon, 0);
    if (n <= 0) return std::nullopt;
    std::string_view satir(tampon, static_cast<size_t>(n));
    const size_t son = satir.find('\n');
    if (son == std::string_view::npos) return std::nullopt;
    const Sonuc<int64_t> pid = tamsayiOku(satir.substr(0, son), 10);
    // Zero and negative ids would reach a whole process group with a signal.
    if (!pid || *pid <= 0 || *pid > INT_MAX) return std::nullopt;
    return static_cast<pid_t>(*pid);
}

std::optional<pid_t> sahibiBekle(int fd) {
    const auto son = std::chrono::steady_clock::now() + kSahipBeklemesi;
    for (;;) {
        if (const std::optional<pid_t> pid = sahipOku(fd)) return pid;
        if (std::chrono::steady_clock::now() >= son) return std::nullopt;
        std::this_thread::sleep_for(kYoklamaAraligi);
    }
}

// Written over the old id and then cut to length, so that a reader sees the
// old line or the new one, never an empty file.
Hata sahipYaz(int fd, const std::string& yol) {
    const std::string satir = std::to_string(::getpid()) + "\n";
    const ssize_t n = ::pwrite(fd, satir.data(), satir.size(), 0);
    if (n < 0) return sistemHatasi("ajan kilidine yazilamadi: ", yol, errno);
    if (static_cast<size_t>(n) != satir.size()) {
        return sistemHatasi("ajan kilidine yazilamadi: ", yol, EIO);
    }
    if (::ftruncate(fd, static_cast<off_t>(satir.size())) != 0) {
        return sistemHatasi("ajan kilidine yazilamadi: ", yol, errno);
    }
    return {};
}

// Whether an agent holds the lock: a shared lock is refused only while the
// agent's exclusive one stands, and is let go at once.
Sonuc<bool> tutuluyor(int fd, const std::string& yol) {
    if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
        ::flock(fd, LOCK_UN);
        return false;
    }
    if (errno == EWOULDBLOCK) return true;
    return hataDon(sistemHatasi("ajan kilidi denetlenemedi: ", yol, errno));
}

}  // namespace

Sonuc<std::variant<AjanKilidi, CalisanAjan>> ajanKilidiAl(const std::string& dizin) {
    DENE(dizinleriOlustur(dizin));
    const std::string yol = kilitYolu(dizin);
    Tanitici t(::open(yol.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (t.fd() < 0) return hataDon(sistemHatasi("ajan kilidi acilamadi: ", yol, errno));
    if (::flock(t.fd(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK) {
            return hataDon(sistemHatasi("ajan kilidi alinamadi: ", yol, errno));
        }
        return CalisanAjan{static_cast<uint64_t>(sahibiBekle(t.fd()).value_or(0))};
    }
    DENE(sahipYaz(t.fd(), yol));
    return AjanKilidi(
        std::unique_ptr<AjanKilidi::Ic, AjanKilidi::IcSilici>(new AjanKilidi::Ic(t.birak())), "");
}

void durumunuGoster(const std::string&) {}

Sonuc<Durdurma> ajaniDurdur(const std::string& dizin, Sure sinir) {
    const std::string yol = kilitYolu(dizin);
    const Tanitici t(::open(yol.c_str(), O_RDONLY | O_CLOEXEC));
    if (t.fd() < 0) {
        if (errno == ENOENT) return Durdurma{DurdurmaSonucu::calismiyordu, 0};
        return hataDon(sistemHatasi("ajan kilidi acilamadi: ", yol, errno));
    }
    if (!DENE(tutuluyor(t.fd(), yol))) return Durdurma{DurdurmaSonucu::calismiyordu, 0};
    const std::optional<pid_t> pid = sahibiBekle(t.fd());
    if (!pid) return hataDon(Hata("ajan kilidinde surec numarasi yok: " + yol));
    // Checked again right before the request: once its agent has gone, the
    // id may belong to another process.
    if (!DENE(tutuluyor(t.fd(), yol))) return Durdurma{DurdurmaSonucu::calismiyordu, 0};
    if (::kill(*pid, SIGTERM) != 0) {
        return hataDon(sistemHatasi("ajana durdurma istegi gonderilemedi: kill ",
                                    std::to_string(*pid), errno));
    }
    const auto pidNo = static_cast<uint64_t>(*pid);
    const auto son = std::chrono::steady_clock::now() + sinir;
    while (DENE(tutuluyor(t.fd(), yol))) {
        if (std::chrono::steady_clock::now() >= son)
            return Durdurma{DurdurmaSonucu::durmadi, pidNo};
        std::this_thread::sleep_for(kYoklamaAraligi);
    }
    return Durdurma{DurdurmaSonucu::durdu, pidNo};
}

}  // namespace zentrik
