// filo-benzetimi: a fleet after an outage, on a virtual clock (see the
// README's performance section).
#include <iostream>

#include "araclar/filo-benzetimi/benzetim.hpp"
#include "temel/bayrak.hpp"
#include "temel/konsol.hpp"
#include "temel/metin.hpp"

using namespace zentrik;

namespace {

// Rounds to the nearest millisecond before formatting, so 28.7346 s is printed from 28735 ms.
std::string sure(Sure s) { return sureMetni(std::chrono::round<std::chrono::milliseconds>(s)); }

}  // namespace

int main(int argc, char** argv) {
    const auto cikti = standartCikti();
    int64_t kesintiSaniye = 0, yenidenDene = 0, tohum = 0;
    BayrakKumesi b("filo-benzetimi", *cikti);
    b.tamsayi(&kesintiSaniye, "kesinti", 300, "kesintinin suresi (saniye)");
    b.tamsayi(&yenidenDene, "yeniden-dene", 15,
              "503 yanitlarinin Retry-After degeri (saniye) olan satirlar icin");
    b.tamsayi(&tohum, "tohum", 1, "beklemeleri ceken sayi ureticinin tohumu");
    // The program name is skipped. A request for help also arrives as an error but exits with 0,
    // any other with 2, in both cases before the table is begun.
    if (Hata h = b.ayristir({argv + 1, argv + argc})) {
        return h.iceriyor(errYardimIstendi) ? 0 : 2;
    }
    const Sure kesinti = std::chrono::seconds(kesintiSaniye);
    const Sure istenen = std::chrono::seconds(yenidenDene);
    std::cout << "| ajan | kesintide | cekilis | en yogun saniye: kesintide | donuste | %99 geri "
                 "| %100 geri |\n|---|---|---|---|---|---|---|\n";
    // Prints eight rows: two fleet sizes, each without and with Retry-After, and each of those
    // with and without the draw.
    for (const int64_t ajan : {int64_t{10000}, int64_t{100000}}) {
        for (const bool retryAfter : {false, true}) {
            for (const bool cekilis : {true, false}) {
                // Seeded anew for each row, so a row's figures depend only on its own settings and
                // the seed, not on the draws of earlier rows.
                filo::TohumluZar tohumlu(static_cast<uint64_t>(tohum));
                SabitZar titresimsiz;
                // The cast gives both branches the common type Zar&; without it the two unrelated
                // classes would not compile in one conditional.
                Zar& zar = cekilis ? static_cast<Zar&>(tohumlu) : titresimsiz;
                // An empty yenidenDene stands for refused connections, which differs from a
                // Retry-After of zero seconds.
                const filo::Olcum o = filo::benzet(
                    {.ajanSayisi = ajan,
                     .kesinti = kesinti,
                     .yenidenDene = retryAfter ? std::optional<Sure>(istenen) : std::nullopt},
                    zar);
                std::cout << "| " << ajan << " | "
                          << (retryAfter ? "503, Retry-After: " + std::to_string(yenidenDene)
                                         : std::string("baglanti yok"))
                          << " | " << (cekilis ? "var" : "yok") << " | " << o.kesintideEnYogunSaniye
                          << " | " << o.donusteEnYogunSaniye << " | " << sure(o.yuzde99) << " | "
                          << sure(o.hepsi) << " |\n";
            }
        }
    }
    return 0;
}
