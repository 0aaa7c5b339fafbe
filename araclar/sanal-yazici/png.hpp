// The paper as a PNG file.
#pragma once

#include <string>

#include "araclar/sanal-yazici/escpos.hpp"
#include "temel/hata.hpp"

namespace zentrik::sanal {

Hata pngYaz(const std::string& yol, const Kagit& k);

}  // namespace zentrik::sanal
