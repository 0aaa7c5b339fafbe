// fis-onizle BELGE FIS.png
//
// Writes the PNG of what the receipt document BELGE prints ("-" reads standard
// input), or prints the agent's message for it and exits with 1.
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "araclar/fis-onizle/onizleme.hpp"
#include "araclar/sanal-yazici/png.hpp"

namespace {

bool oku(const std::string& yol, std::string& govde) {
    std::ostringstream o;
    if (yol == "-") {
        o << std::cin.rdbuf();
    } else {
        std::ifstream f(yol, std::ios::binary);
        if (!f) return false;
        o << f.rdbuf();
    }
    govde = o.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "kullanim: fis-onizle BELGE FIS.png   (BELGE - ise standart girdi)\n";
        return 2;
    }
    std::string govde;
    if (!oku(argv[1], govde)) {
        std::cerr << "okunamadi: " << argv[1] << "\n";
        return 1;
    }
    const auto kagit = zentrik::fisKagidi(govde);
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
