// What a receipt document prints: the agent's own validation and rendering,
// then the printer data read back as the virtual printer reads it.
#pragma once

#include <string_view>

#include "araclar/sanal-yazici/escpos.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// The paper the document prints on the platform's drawing surface, or the
// agent's own error for it.
Sonuc<sanal::Kagit> fisKagidi(std::string_view govde);

}  // namespace zentrik
