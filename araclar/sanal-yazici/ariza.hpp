// Faults the virtual printer puts on its connections, drawn by rate from a
// seed: refusing connections for a while, resetting a job half read, and
// reading one slowly.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "temel/oran_secici.hpp"

namespace zentrik::sanal {

enum class Ariza {
    reddet,   // the connection is served; the ones after it are refused for a while
    sifirla,  // the connection is reset after its first bytes
    yavas,    // the connection is read slowly
    yok,
};

const char* arizaAdi(Ariza a);

// How long the printer refuses connections after a `reddet`: longer than
// a sender takes to come back with its next job.
inline constexpr std::chrono::milliseconds reddetmeSuresi{50};

class ArizaSecici {
  public:
    // "reddet=0.01,sifirla=0.02,yavas=0.01"; an empty text gives no faults.
    static Sonuc<ArizaSecici> olustur(std::string_view oranlar, uint64_t tohum);

    // The fault of the next connection.
    Ariza sec() { return static_cast<Ariza>(secici_.sec()); }

  private:
    explicit ArizaSecici(OranSecici s) : secici_(std::move(s)) {}
    OranSecici secici_;
};

}  // namespace zentrik::sanal
