// The printer's record of its connections for whoever watches a run: one
// JSON line per connection, written when the connection has ended.
#pragma once

#include <string>

#include "araclar/sanal-yazici/dinleyici.hpp"

namespace zentrik::sanal {

// {"no":12,"bayt":300,"rasterBlogu":0,"ariza":"sifirla","dosyalar":[...],"hata":""}
// and a newline; "ariza" is "yok" for a connection without a fault and
// "hata" empty when every file was written.
std::string baglantiSatiri(const IsKaydi& k);

}  // namespace zentrik::sanal
