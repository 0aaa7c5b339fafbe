// The calendar in the machine's local time zone.
#pragma once

#include <ctime>
#include <string>

#include "temel/baglam.hpp"

namespace zentrik {

// Year, month, day, hours, minutes and seconds of `an` in local time.
std::tm yerelTakvim(DuvarZamani an);

// "2026/12/15 14:03:09" in local time.
std::string takvimMetni(DuvarZamani an);

}  // namespace zentrik
