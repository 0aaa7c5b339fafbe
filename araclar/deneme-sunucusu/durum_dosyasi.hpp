// The state file: one JSON document, replaced as a whole through a temporary
// file and a rename, so a crash leaves either the old or the new state.
#pragma once

#include <filesystem>
#include <functional>

#include "araclar/deneme-sunucusu/durum.hpp"
#include "temel/json.hpp"

namespace zentrik::deneme {

// A missing file is the empty state.
Sonuc<Veri> veriOku(const std::filesystem::path& dosya);
Hata veriYaz(const std::filesystem::path& dosya, const Veri& veri);

// A printer report as a JSON object, as the file keeps it and the list of
// reports shows it; `an` writes its time (milliseconds here, text there).
void raporYaz(JsonYazar& y, const YaziciRaporu& r,
              const std::function<void(JsonYazar&, DuvarZamani)>& an);

}  // namespace zentrik::deneme
