// The process environment, in UTF-8 on every platform.
#pragma once

#include <string>

#include "temel/hata.hpp"

namespace zentrik {

// Empty when the variable is unset or set to an empty value.
std::string ortamDegiskeni(const std::string& ad);
// The user's home directory as the platform reports it (USERPROFILE on Windows).
Sonuc<std::string> evDizini();
Sonuc<std::string> makineAdi();
Sonuc<std::string> calistirilabilirYolu();

}  // namespace zentrik
