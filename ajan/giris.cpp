// The process entry: everything else lives in units that tests can link.
#include <exception>

#include "ajan/main.hpp"
#include "ajan/yazici.hpp"
#include "temel/bellek.hpp"
#include "temel/komut_satiri.hpp"
#include "temel/konsol.hpp"
#include "temel/metin.hpp"
#include "temel/sinyal.hpp"

namespace {

// The last resort: an exception that escaped the run is told on the console
// (the log may not be open) rather than ending the process without a word.
int korumaliCalistir(const zentrik::Baglam& kok, std::vector<std::string> argumanlar) {
    using namespace zentrik;
    const std::shared_ptr<Yazar> cikti = standartCikti();
    try {
        return calistirAna(kok, argumanlar, standartGirdi(), cikti, yaziciListesi,
                           bildirimleriYakala);
    } catch (const std::exception& e) {
        static_cast<void>(cikti->Write("beklenmedik istisna: " + kacisla(e.what()) + "\n"));
    } catch (...) {
        static_cast<void>(cikti->Write("beklenmedik istisna\n"));
    }
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace zentrik;
    bellegiAyarla();
    const Baglam kok = Baglam::kok();
    surecBitir(korumaliCalistir(kok, komutSatiri(argc, argv)));
}
