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

class Gunluk;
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

// A network receipt printer as its last check found it, for the status views.
struct AgYazicisi {
    std::string adres;  // the normalised host:port of its "tcp:" target
    YaziciDurumu durum = YaziciDurumu::hazir;
    bool operator==(const AgYazicisi&) const = default;
};
using AgYazicilariFn = std::function<std::vector<AgYazicisi>()>;

// What the print path knows of a job beyond its target and bytes.
struct BaskiAyrintisi {
    // The bytes are ESC/POS, so a network receipt printer may be asked about
    // its state before them and about their printing after them.
    bool escpos = false;
    Zaman kiraSonu{};          // when the job's lease ends; zero when it has none
    Gunluk* gunluk = nullptr;  // for what a printer tells about itself
};

// Takes a target text and the bytes to print.
using BasmaFn = std::function<Hata(const std::string& hedef, const std::string& govde,
                                   const BaskiAyrintisi& ayrinti)>;
// The same, with the context that bounds following a spooled job to its end;
// what the job loop is handed.
using TakipliBasmaFn = std::function<Hata(const Baglam& takip, const std::string& hedef,
                                          const std::string& govde, const BaskiAyrintisi& ayrinti)>;
using YaziciListesiFn = std::function<Sonuc<std::vector<Yazici>>()>;

// A printer-list function's error when no print system could be reached at
// all: there are then no printers to list, which is not a fault of the list.
extern const Hata errYaziciSistemiYok;
using CiziciUretFn = std::function<std::unique_ptr<termalCizici>()>;

}  // namespace zentrik
