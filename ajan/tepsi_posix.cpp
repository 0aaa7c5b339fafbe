#include "ajan/tepsi.hpp"

namespace zentrik {

DurumYayinciFn tepsiAc(Gunluk&) { return {}; }

void tepsiKapat() {}

}  // namespace zentrik
