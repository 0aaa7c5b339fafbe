// The job loop's options, which it passes on whole to the print path.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "ajan/durum.hpp"
#include "ajan/yazici_turleri.hpp"
#include "temel/baglam.hpp"
#include "temel/yeniden_deneme.hpp"

namespace zentrik {

struct donguSecenekleri {
    int64_t bekle = 25;  // whole seconds, at least 1
    Sure bildirimAraligi = std::chrono::minutes(5);
    std::string surum;
    std::string ayarDizini;       // the settings folder, where the job journal lives
    CiziciUretFn ciziciUret;      // empty in production: receipts use the platform's surface
    DurumYayinciFn durumYayinla;  // empty where nothing shows the state
    std::shared_ptr<Zar> zar;     // empty in production: the process's own draws
};

}  // namespace zentrik
