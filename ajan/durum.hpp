// What the agent is doing, as the run sequence and the job loop publish it.
// The views draw it: the icon's colour and tooltip (ajan/durum_gorunumu.hpp)
// and the status window's text (ajan/durum_metni.hpp).
#pragma once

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
    std::vector<AgYazicisi> agYazicilari{};  // those checked in the last hour
    bool operator==(const DurumBilgisi&) const = default;
};

// Called on every change; it must return at once, since the loop waits for it.
using DurumYayinciFn = std::function<void(const DurumBilgisi&)>;

}  // namespace zentrik
