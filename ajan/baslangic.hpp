// Start at logon and the console window.
#pragma once

#include <string>

#include "temel/hata.hpp"

namespace zentrik {

// Registers "<exeYolu>" --sessiz to start at the user's logon.
Hata otomatikBaslatKaydet(const std::string& exeYolu);
// Hides the console window in silent mode; nothing where there is none.
void konsolGizle();

}  // namespace zentrik
