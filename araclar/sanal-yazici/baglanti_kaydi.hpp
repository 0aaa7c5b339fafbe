// The printer's record of its connections for whoever watches a run: one
// JSON line per connection, written when the connection has ended.
#pragma once

#include <string>

#include "araclar/sanal-yazici/dinleyici.hpp"

namespace zentrik::sanal {

// {"no":12,"bayt":314,"rasterBlogu":0,"ariza":"yok","basilan":200,"basilmayan":100,
// "sorgular":["DLE EOT 1","GS ( H abcd"],"dosyalar":[...],"hata":""} and a newline;
// "ariza" is "yok" for a connection without a fault, "basilan" and
// "basilmayan" count print data (every byte but the queries), and "hata" is
// empty when every file was written.
std::string baglantiSatiri(const IsKaydi& k);

}  // namespace zentrik::sanal
