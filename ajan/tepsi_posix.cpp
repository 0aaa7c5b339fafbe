/*
 * Stubs the icon's interface: arguments are ignored, `ic_` stays null.
 */
#include "ajan/tepsi.hpp"

namespace zentrik {

Tepsi::Tepsi(Gunluk&, AjanKunyesi, Bildirimler*) {}

Tepsi::~Tepsi() = default;

// Empty, so test it before calling.
DurumYayinciFn Tepsi::yayinci() const { return {}; }

}  // namespace zentrik
