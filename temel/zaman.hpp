// The calendar in the machine's local time zone.
#pragma once

#include <ctime>

#include "temel/baglam.hpp"

namespace zentrik {

// Year, month, day, hours, minutes and seconds of `an` in local time.
std::tm yerelTakvim(DuvarZamani an);

}  // namespace zentrik
