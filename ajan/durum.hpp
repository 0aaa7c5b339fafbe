// What the agent is doing, as the notification-area icon shows it: the run
// sequence and the job loop publish it, the platform's surface draws it.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace zentrik {

enum class AjanDurumu { basliyor, hazir, yazdiriyor, ulasilamiyor, duruyor };

struct DurumBilgisi {
    AjanDurumu durum = AjanDurumu::basliyor;
    std::optional<size_t> yaziciSayisi;  // ready: the last report's count, once one succeeded
    std::string hata;                    // unreachable: the last error, as it came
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

}  // namespace zentrik
