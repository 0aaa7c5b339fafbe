// Waits before trying a service again: drawn at random, so that a fleet
// which lost the service at the same instant does not come back at the same
// instant either, and stretched to what the service asked for with
// Retry-After.
#pragma once

#include <optional>
#include <string_view>

#include "temel/baglam.hpp"

namespace zentrik {

// The random part of the waits.
class Zar {
  public:
    virtual ~Zar() = default;
    // How far this draw moves a wait from its fixed value, from 0 (not at all)
    // to 1 (as far as it may go).
    virtual double sapma() = 0;
};

// Seeded once per process from the system's entropy, so no two agents draw
// the same waits. Safe for several threads.
Zar& surecZari();

// Always draws the same: 0 gives every wait its fixed value, so a fleet that
// failed at the same instant moves in lockstep (for measuring that and for
// tests, never for a shop); 1 the farthest the draw may take them.
class SabitZar final : public Zar {
  public:
    explicit SabitZar(double sapma = 0.0) : sapma_(sapma) {}
    double sapma() override { return sapma_; }

  private:
    double sapma_;
};

// The longest wait a service's Retry-After can impose.
inline constexpr Sure enUzunIstenenBekleme = std::chrono::minutes(10);

// Between half of `enUzun` and the whole of it, in whole milliseconds; a
// draw of 0 gives `enUzun` itself.
Sure titret(Sure enUzun, Zar& zar);

// At least `istenen` and up to half as long again, in whole milliseconds,
// never past enUzunIstenenBekleme; a draw of 0 gives `istenen` itself.
Sure istenenBekleme(Sure istenen, Zar& zar);

// A Retry-After value (delta-seconds, or an HTTP date in any of its three
// forms) as the wait from `simdi`: 0 for a date already past, at most
// enUzunIstenenBekleme. Nothing for a value that is neither.
std::optional<Sure> yenidenDeneOku(std::string_view deger, DuvarZamani simdi);

}  // namespace zentrik
