// What the agent is doing, as the notification-area icon and its status
// window show it: the run sequence and the job loop publish it, the
// platform's surface draws it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ajan/yazici_turleri.hpp"
#include "temel/baglam.hpp"

namespace zentrik {

enum class AjanDurumu { basliyor, hazir, yazdiriyor, ulasilamiyor, duruyor };

// The last job the loop handled, as its print ended.
struct SonIs {
    std::string id;  // as the service sent it
    DuvarZamani an;
    bool basildi = false;
    std::string mesaj;  // why it did not print
    bool operator==(const SonIs&) const = default;
};

struct DurumBilgisi {
    AjanDurumu durum = AjanDurumu::basliyor;
    std::optional<std::vector<Yazici>> yazicilar;  // the last successful report's, once one was
    std::string hata;                              // unreachable: the last error, as it came
    std::optional<SonIs> sonIs;
    bool operator==(const DurumBilgisi&) const = default;
};

// Called on every change; it must return at once, since the loop waits for it.
using DurumYayinciFn = std::function<void(const DurumBilgisi&)>;

struct Renk {
    uint8_t kirmizi = 0;
    uint8_t yesil = 0;
    uint8_t mavi = 0;
    bool operator==(const Renk&) const = default;
};

struct DurumGorunumu {
    Renk renk;
    std::string ipucu;  // UTF-8, at most ipucuSiniri UTF-16 units
};

// A tooltip's buffer on Windows holds 128 UTF-16 units with the terminator.
inline constexpr size_t ipucuSiniri = 127;

DurumGorunumu durumGorunumu(const DurumBilgisi& d);

// What the run sequence knows of the agent from its start. Nothing secret:
// the status window shows all of it.
struct AjanKunyesi {
    std::string sunucu;
    std::string ajanId;  // may be empty
    std::string surum;
    std::string ayarDosyasi;
    std::string gunlukDosyasi;
};

// The status window's text: the agent's facts, its state, each printer with
// its status word and the last job, one per line. Outside texts are put on one
// line and shortened; the last job's time is local.
std::string durumMetni(const AjanKunyesi& k, const DurumBilgisi& d);

}  // namespace zentrik
