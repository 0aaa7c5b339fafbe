// fis-onizle BELGE FIS.png
//
// Writes the PNG of what the receipt document BELGE prints ("-" reads standard
// input), or prints the agent's message for it and exits with 1.
#include <iostream>
#include <sstream>
#include <string>

#include "araclar/fis-onizle/onizleme.hpp"
#include "araclar/sanal-yazici/png.hpp"
#include "temel/dosya.hpp"

namespace {

zentrik::Sonuc<std::string> oku(const std::string& yol) {
    if (yol != "-") return zentrik::dosyaOku(yol);
    std::ostringstream o;
    o << std::cin.rdbuf();
    return o.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "kullanim: fis-onizle BELGE FIS.png   (BELGE - ise standart girdi)\n";
        return 2;
    }
    const auto govde = oku(argv[1]);
    if (!govde) {
        std::cerr << govde.error().metin() << "\n";
        return 1;
    }
    const auto kagit = zentrik::fisKagidi(*govde);
    if (!kagit) {
        std::cerr << kagit.error().metin() << "\n";
        return 1;
    }
    if (const zentrik::Hata h = zentrik::sanal::pngYaz(argv[2], *kagit)) {
        std::cerr << h.metin() << "\n";
        return 1;
    }
    return 0;
}
