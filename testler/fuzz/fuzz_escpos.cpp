// The virtual printer's ESC/POS decoder, the paper it draws, and its reader
// of commands in a stream that arrives in pieces.
#include <cstdlib>

#include "araclar/sanal-yazici/escpos.hpp"
#include "araclar/sanal-yazici/komut_akisi.hpp"
#include "testler/fuzz/girdi.hpp"

using namespace zentrik;

namespace {

// Adjacent print data as one, as a single call gives it.
void birlestir(std::vector<sanal::AkisOlayi>& hepsi, std::vector<sanal::AkisOlayi> yeni) {
    for (sanal::AkisOlayi& o : yeni) {
        if (!hepsi.empty() && o.tur == sanal::AkisOlayi::Tur::baskiVerisi &&
            hepsi.back().tur == sanal::AkisOlayi::Tur::baskiVerisi) {
            hepsi.back().bayt += o.bayt;
        } else {
            hepsi.push_back(std::move(o));
        }
    }
}

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    const std::string_view girdi = fuzz::girdi(veri, boyut);
    const sanal::IsCozumu c = sanal::escposCoz(girdi);
    // Only faults and sanitizer reports count; paper too big to draw is a fine answer.
    static_cast<void>(sanal::kagitCiz(c.bloklar));

    // Split where the first byte says, the stream must read as it does whole.
    sanal::KomutAkisi butun;
    const std::vector<sanal::AkisOlayi> beklenen = butun.ekle(girdi);
    const size_t bol = girdi.empty() ? 0 : static_cast<unsigned char>(girdi[0]) % girdi.size();
    sanal::KomutAkisi parcali;
    std::vector<sanal::AkisOlayi> gelen = parcali.ekle(girdi.substr(0, bol));
    birlestir(gelen, parcali.ekle(girdi.substr(bol)));
    if (gelen != beklenen) std::abort();
    return 0;
}
