// One agent per settings folder: the lock that the running agent holds, what
// a second start learns from it, and the request that stops the running agent
// from outside. The lock dies with its process, so a killed agent never
// blocks the next start. Asking whether an agent runs never takes the lock,
// so a start at that moment is not refused. Linux: a lock of the open file
// "ajan.kilit" in the settings folder, which holds the holder's process id,
// and whose id a reader sees only once the holder has written it (see
// tek_ajan_posix.hpp). Windows: a mutex of the session named after the folder,
// and the running agent's session window, found by the same name.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <variant>

#include "temel/baglam.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// Held until the object goes or the process ends.
class AjanKilidi {
  public:
    // What holds the lock; the platform's unit defines it.
    struct Ic;
    struct IcSilici {
        void operator()(Ic* ic) const;
    };

    AjanKilidi(std::unique_ptr<Ic, IcSilici> ic, std::string pencereAdi)
        : ic_(std::move(ic)), pencereAdi_(std::move(pencereAdi)) {}

    // The title of the session window through which other starts reach this
    // agent (Windows; elsewhere nothing looks for it).
    const std::string& pencereAdi() const { return pencereAdi_; }

  private:
    std::unique_ptr<Ic, IcSilici> ic_;
    std::string pencereAdi_;
};

// The agent that holds the lock: its process id, 0 when it could not be learned.
struct CalisanAjan {
    uint64_t pid = 0;
};

// Takes the lock of the settings folder `dizin` (created when missing), or
// names the agent that already holds it.
Sonuc<std::variant<AjanKilidi, CalisanAjan>> ajanKilidiAl(const std::string& dizin);

// Where the platform has a status window (Windows), asks the agent running
// for `dizin` to open it, as its icon's menu does; elsewhere nothing happens.
void durumunuGoster(const std::string& dizin);

enum class DurdurmaSonucu { durdu, calismiyordu, durmadi };

struct Durdurma {
    DurdurmaSonucu sonuc = DurdurmaSonucu::calismiyordu;
    uint64_t pid = 0;  // the agent asked to stop
};

// Asks the agent running for `dizin` to stop as Ctrl+C does, and waits up to
// `sinir` for its process to end. Reads nothing of the settings.
Sonuc<Durdurma> ajaniDurdur(const std::string& dizin, Sure sinir);

}  // namespace zentrik
