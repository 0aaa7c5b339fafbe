// A fleet of agents meeting an outage of the service, on a virtual clock and
// without processes: each agent waits as the job loop does, with the loop's
// own back-off and Retry-After code, so fleets far larger than one machine
// can run are measured in seconds.
#pragma once

#include <cstdint>
#include <optional>
#include <random>

#include "temel/yeniden_deneme.hpp"

namespace zentrik::filo {

struct Senaryo {
    int64_t ajanSayisi = 0;
    // Every long poll is cut at the start; the service answers nothing
    // successfully for this long.
    Sure kesinti = std::chrono::minutes(5);
    // While down, the service answers 503 with this Retry-After; without it,
    // the connection is refused.
    std::optional<Sure> yenidenDene;
};

struct Olcum {
    int64_t kesintideEnYogunSaniye =
        0;                             // requests in the busiest second while down, after the first
    int64_t donusteEnYogunSaniye = 0;  // and once it is back
    int64_t kesintideIstek = 0;        // every failed attempt
    Sure yuzde99{};  // from the return until 99 % of the fleet have polled successfully
    Sure hepsi{};    // and all of it
};

// Draws from a seed, so a run can be repeated.
class TohumluZar final : public Zar {
  public:
    explicit TohumluZar(uint64_t tohum) : motor_(tohum) {}
    double sapma() override { return std::uniform_real_distribution<double>(0.0, 1.0)(motor_); }

  private:
    std::mt19937_64 motor_;
};

Olcum benzet(const Senaryo& s, Zar& zar);

}  // namespace zentrik::filo
