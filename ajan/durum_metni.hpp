// The status window's text: the agent's facts, its state, each printer with
// its status word and the last job.
#pragma once

#include <string>

#include "ajan/durum.hpp"

namespace zentrik {

// What the run sequence knows of the agent from its start. Nothing secret:
// the status window shows all of it.
struct AjanKunyesi {
    std::string sunucu;
    std::string ajanId;  // may be empty
    std::string surum;
    std::string ayarDosyasi;
    std::string gunlukDosyasi;
};

// One fact per line. Outside texts are put on one line and shortened; the
// last job's time is local.
std::string durumMetni(const AjanKunyesi& k, const DurumBilgisi& d);

}  // namespace zentrik
