#include "temel/hata.hpp"

namespace zentrik {

struct Hata::Dugum {
    std::string metin;
    Hata neden;
};

Hata::Hata(std::string metin, Hata neden)
    : dugum_(std::make_shared<const Dugum>(Dugum{std::move(metin), std::move(neden)})) {}

Hata Hata::sar(std::string_view onEk, const Hata& neden) {
    return Hata(std::string(onEk) + neden.metin(), neden);
}

const std::string& Hata::metin() const {
    static const std::string bosMetin;
    return dugum_ ? dugum_->metin : bosMetin;
}

Hata Hata::neden() const { return dugum_ ? dugum_->neden : Hata(); }

bool Hata::iceriyor(const Hata& aranan) const {
    if (!aranan) return false;
    for (const Dugum* d = dugum_.get(); d != nullptr; d = d->neden.dugum_.get()) {
        if (d == aranan.dugum_.get()) return true;
    }
    return false;
}

}  // namespace zentrik
