// Faults drawn by rate for the development tools: a run's fault sequence
// follows from its seed alone, so a failure seen once can be replayed.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "temel/hata.hpp"

namespace zentrik {

class OranSecici {
  public:
    // `oranlar[i]` is the share of draws that give i; what is left gives
    // oranlar.size(), no fault.
    OranSecici(std::vector<double> oranlar, uint64_t tohum);

    size_t sec();

  private:
    std::vector<double> oranlar_;
    std::mt19937_64 uretec_;
};

// Reads "ad=oran,ad=oran,..." where every ad is one of `adlar` and every
// rate lies in [0, 1], together at most 1; the rates in the order of `adlar`, 0 for those not
// named.
Sonuc<std::vector<double>> oranlariOku(std::string_view metin,
                                       const std::vector<std::string>& adlar);

}  // namespace zentrik
