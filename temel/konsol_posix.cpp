/*
 * Gives standard output and input as streams directly over the file descriptors, with no buffer in
 * between. Both repeat a call that a signal interrupted. Write goes on after a partial write until
 * everything is out or an error comes, while Read returns what a single call delivers.
 */
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "temel/errno_posix.hpp"
#include "temel/konsol.hpp"

namespace zentrik {

namespace {

class CiktiYazari final : public Yazar {
  public:
    YazmaSonucu Write(std::string_view veri) override {
        size_t yazilan = 0;
        while (yazilan < veri.size()) {
            const ssize_t n = ::write(STDOUT_FILENO, veri.data() + yazilan, veri.size() - yazilan);
            if (n < 0) {
                if (errno == EINTR) continue;
                // yazilan tells the caller how many bytes went out before the failure.
                return {yazilan, Hata("write /dev/stdout: " + errnoMetni(errno, IlkHarf::kucuk))};
            }
            yazilan += static_cast<size_t>(n);
        }
        return {yazilan, {}};
    }
};

class GirdiOkuyucu final : public Okuyucu {
  public:
    Sonuc<size_t> Read(char* tampon, size_t n) override {
        for (;;) {
            const ssize_t k = ::read(STDIN_FILENO, tampon, n);
            // A result of 0 is passed on as success, since read reports the end of input that way.
            if (k >= 0) return static_cast<size_t>(k);
            if (errno != EINTR) {
                return hataDon(Hata("read /dev/stdin: " + errnoMetni(errno, IlkHarf::kucuk)));
            }
        }
    }
};

}  // namespace

std::shared_ptr<Yazar> standartCikti() {
    // A reader that went away must make a write fail, not end the agent.
    static std::once_flag bir;
    std::call_once(bir, [] { ::signal(SIGPIPE, SIG_IGN); });
    return std::make_shared<CiktiYazari>();
}

std::shared_ptr<Okuyucu> standartGirdi() { return std::make_shared<GirdiOkuyucu>(); }

}  // namespace zentrik
