#include "araclar/sanal-yazici/ariza.hpp"

namespace zentrik::sanal {

namespace {

// In the order of Ariza, which the rates follow too.
const std::vector<std::string> arizaAdlari = {"reddet", "sifirla", "yavas"};

}  // namespace

const char* arizaAdi(Ariza a) {
    const auto i = static_cast<size_t>(a);
    return i < arizaAdlari.size() ? arizaAdlari[i].c_str() : "yok";
}

Sonuc<ArizaSecici> ArizaSecici::olustur(std::string_view oranlar, uint64_t tohum) {
    std::vector<double> o = DENE(oranlariOku(oranlar, arizaAdlari));
    return ArizaSecici(OranSecici(std::move(o), tohum));
}

}  // namespace zentrik::sanal
