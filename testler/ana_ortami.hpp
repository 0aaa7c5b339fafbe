// What a run of the agent's entry needs around it in a test: a settings
// folder inside a temporary one, every other settings location pointing into
// that too, and the console's output in memory.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "temel/dosya.hpp"
#include "testler/bellek_akis.hpp"
#include "testler/gecici_dizin.hpp"
#include "testler/ortam_ayari.hpp"

namespace zentrik::test {

struct AnaOrtami {
    AnaOrtami() {
        ortam.ayarla("ZENTRIK_AYAR_DIZINI", dizin)
            .ayarla("HARVOLDEN_AYAR_DIZINI", std::nullopt)
            .ayarla("LOCALAPPDATA", d.yol("yerel"))
            .ayarla("XDG_CONFIG_HOME", d.yol("xdg"));
    }

    GeciciDizin d;
    OrtamAyari ortam;
    std::string dizin = d.yol("ayar");
    std::string ayarDosyasi = yolBirlestir(dizin, "ajan.json");
    std::string gunlukDosyasi = yolBirlestir(dizin, "ajan.log");
    std::shared_ptr<BellekYazar> cikti = std::make_shared<BellekYazar>();
};

}  // namespace zentrik::test
