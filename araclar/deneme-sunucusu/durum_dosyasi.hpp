// The state file: one JSON document, replaced as a whole through a temporary
// file and a rename, so a crash leaves either the old or the new state.
#pragma once

#include <filesystem>

#include "araclar/deneme-sunucusu/durum.hpp"

namespace zentrik::deneme {

// A missing file is the empty state.
Sonuc<Veri> veriOku(const std::filesystem::path& dosya);
Hata veriYaz(const std::filesystem::path& dosya, const Veri& veri);

}  // namespace zentrik::deneme
