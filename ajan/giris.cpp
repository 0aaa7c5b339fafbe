// The process entry: everything else lives in units that tests can link.
#include "ajan/main.hpp"
#include "ajan/yazici.hpp"
#include "temel/komut_satiri.hpp"
#include "temel/konsol.hpp"
#include "temel/sinyal.hpp"

int main(int argc, char** argv) {
    using namespace zentrik;
    const Baglam kok = Baglam::kok();
    if (const Hata h = bildirimleriYakala(kok)) {
        static_cast<void>(standartCikti()->Write("Uyari: " + h.metin() + "\n"));
    }
    const int kod =
        calistirAna(kok, komutSatiri(argc, argv), standartGirdi(), standartCikti(), yaziciListesi);
    calismaBitti();
    surecBitir(kod);
}
