// The process entry: everything else lives in units that tests can link.
#include "ajan/main.hpp"
#include "ajan/yazici.hpp"
#include "temel/konsol.hpp"
#include "temel/sinyal.hpp"

int main(int argc, char** argv) {
    using namespace zentrik;
    const Baglam kok = Baglam::kok();
    bildirimleriYakala(kok);
    const int kod = calistirAna(kok, std::vector<std::string>(argv + 1, argv + argc),
                                standartGirdi(), standartCikti(), yaziciListesi);
    calismaBitti();
    return kod;
}
