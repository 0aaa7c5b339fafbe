// The product's name, the one place it is written: the C++ code, the
// version resource (zentrik-ajan.rc) and the build, which reads it from here
// for the installer (paket/paket-yap.cmake) and the signature (scripts/surum).
#pragma once

#define ZENTRIK_URUN_ADI "Zentrik Ajan"

#ifndef RC_INVOKED
#include <string_view>

namespace zentrik {

inline constexpr std::string_view urunAdi = ZENTRIK_URUN_ADI;

}  // namespace zentrik
#endif
