#include "ajan/tek_ajan_posix.hpp"

#include <fcntl.h>
#include <signal.h>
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

constexpr auto kYazimBeklemesi = 1s;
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

struct flock bolge(short tur, off_t bayt) {
    struct flock f {};
    f.l_type = tur;
    f.l_whence = SEEK_SET;
    f.l_start = bayt;
    f.l_len = 1;
    return f;
}

// Locks of the open file itself rather than of the process: another open in
// this process is refused as another process is, and closing some other
// descriptor of the file lets nothing go.
Sonuc<bool> kilitle(int fd, short tur, off_t bayt, const std::string& yol) {
    struct flock f = bolge(tur, bayt);
    while (::fcntl(fd, F_OFD_SETLK, &f) != 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EACCES) return false;
        return hataDon(sistemHatasi("ajan kilidi alinamadi: ", yol, errno));
    }
    return true;
}

// The writing byte is held only for a few calls, so it is waited for; a
// holder that keeps it past the limit is an error.
Hata yazimKilitle(int fd, short tur, const std::string& yol, std::string_view onEk) {
    const auto son = std::chrono::steady_clock::now() + kYazimBeklemesi;
    while (!DENE(kilitle(fd, tur, kYazimBayti, yol))) {
        if (std::chrono::steady_clock::now() >= son) return sistemHatasi(onEk, yol, EAGAIN);
        std::this_thread::sleep_for(kYoklamaAraligi);
    }
    return {};
}

void yazimiBirak(int fd) {
    struct flock f = bolge(F_UNLCK, kYazimBayti);
    ::fcntl(fd, F_OFD_SETLK, &f);
}

// Whether an agent holds the lock, asked without taking it: a start at the
// same moment is never refused because of the question.
Sonuc<bool> tutuluyor(int fd, const std::string& yol) {
    struct flock f = bolge(F_WRLCK, kSahipBayti);
    if (::fcntl(fd, F_OFD_GETLK, &f) != 0) {
        return hataDon(sistemHatasi("ajan kilidi denetlenemedi: ", yol, errno));
    }
    return f.l_type != F_UNLCK;
}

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

}  // namespace

// The writing byte, held alone while the agent's byte is taken and the id
// written, keeps every reader of the id out until the id is the holder's.
Sonuc<std::variant<AjanKilidi, CalisanAjan>> ajanKilidiAl(const std::string& dizin) {
    DENE(dizinleriOlustur(dizin));
    const std::string yol = kilitYolu(dizin);
    Tanitici t(::open(yol.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (t.fd() < 0) return hataDon(sistemHatasi("ajan kilidi acilamadi: ", yol, errno));
    DENE(yazimKilitle(t.fd(), F_WRLCK, yol, "ajan kilidi alinamadi: "));
    if (!DENE(kilitle(t.fd(), F_WRLCK, kSahipBayti, yol))) {
        return CalisanAjan{static_cast<uint64_t>(sahipOku(t.fd()).value_or(0))};
    }
    DENE(sahipYaz(t.fd(), yol));
    yazimiBirak(t.fd());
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
    // While the writing byte is shared, the id in the file is the holder's:
    // a new holder cannot come in and the old one's id cannot stand.
    DENE(yazimKilitle(t.fd(), F_RDLCK, yol, "ajan kilidi denetlenemedi: "));
    if (!DENE(tutuluyor(t.fd(), yol))) return Durdurma{DurdurmaSonucu::calismiyordu, 0};
    const std::optional<pid_t> pid = sahipOku(t.fd());
    if (!pid) return hataDon(Hata("ajan kilidinde surec numarasi yok: " + yol));
    // No such process: the holder ended since it was asked about, which is
    // what was wanted.
    if (::kill(*pid, SIGTERM) != 0 && errno != ESRCH) {
        return hataDon(sistemHatasi("ajana durdurma istegi gonderilemedi: kill ",
                                    std::to_string(*pid), errno));
    }
    yazimiBirak(t.fd());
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
