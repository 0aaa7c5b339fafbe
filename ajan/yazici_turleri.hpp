// What the print path hands around: one printer with its status, and the
// functions through which the job loop prints, lists printers and gets a
// drawing surface, so that each can be replaced in tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "temel/baglam.hpp"
#include "temel/hata.hpp"

namespace zentrik {

class termalCizici;

enum class YaziciDurumu { hazir, kagitYok, cevrimdisi, hata };

// The word the service and the log know: "hazir", "kagit-yok", "cevrimdisi" or "hata".
std::string_view durumSozcugu(YaziciDurumu durum);

// One printer as reported to the service.
struct Yazici {
    std::string Ad;
    YaziciDurumu Durum = YaziciDurumu::hazir;
    bool operator==(const Yazici&) const = default;
};

// Takes a target text and the bytes to print.
using BasmaFn = std::function<Hata(const std::string& hedef, const std::string& govde)>;
// The same, with the context that bounds following a spooled job to its end;
// what the job loop is handed.
using TakipliBasmaFn =
    std::function<Hata(const Baglam& takip, const std::string& hedef, const std::string& govde)>;
using YaziciListesiFn = std::function<Sonuc<std::vector<Yazici>>()>;

// A printer-list function's error when no print system could be reached at
// all: there are then no printers to list, which is not a fault of the list.
extern const Hata errYaziciSistemiYok;
using CiziciUretFn = std::function<std::unique_ptr<termalCizici>()>;

}  // namespace zentrik
