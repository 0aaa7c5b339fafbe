// Standard input and output. On a Windows console the output is written as
// UTF-16 so that Turkish letters show as themselves; elsewhere, and when
// redirected, bytes go out unchanged (no "\n" to "\r\n" translation).
#pragma once

#include <memory>

#include "temel/akis.hpp"

namespace zentrik {

std::shared_ptr<Yazar> standartCikti();
std::shared_ptr<Okuyucu> standartGirdi();

}  // namespace zentrik
