#include "araclar/sanal-yazici/ariza.hpp"

namespace zentrik::sanal {

const char* arizaAdi(Ariza a) {
    switch (a) {
        case Ariza::reddet:
            return "reddet";
        case Ariza::sifirla:
            return "sifirla";
        case Ariza::yavas:
            return "yavas";
        case Ariza::yok:
            break;
    }
    return "yok";
}

Sonuc<ArizaSecici> ArizaSecici::olustur(std::string_view oranlar, uint64_t tohum) {
    std::vector<double> o = DENE(oranlariOku(oranlar, {"reddet", "sifirla", "yavas"}));
    return ArizaSecici(OranSecici(std::move(o), tohum));
}

}  // namespace zentrik::sanal
