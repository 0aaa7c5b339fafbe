/*
 * Builds and searches chains of errors: a node holds its text, the Hata that caused it and perhaps
 * a wait, and an empty Hata ends the chain. Both iceriyor and bekleme walk from the outermost node
 * inwards.
 */
#include "temel/hata.hpp"

namespace zentrik {

struct Hata::Dugum {
    std::string metin;
    Hata neden;
    std::optional<std::chrono::nanoseconds> bekleme;
};

Hata::Hata(std::string metin, Hata neden)
    : dugum_(std::make_shared<const Dugum>(Dugum{std::move(metin), std::move(neden), {}})) {}

Hata Hata::beklemeli(std::string metin, std::chrono::nanoseconds bekleme) {
    Hata h;
    h.dugum_ = std::make_shared<const Dugum>(Dugum{std::move(metin), {}, bekleme});
    return h;
}

// The cause's text is copied in here, so metin() need not walk the chain. An empty neden still
// gives an error, with onEk as its text.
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

std::optional<std::chrono::nanoseconds> Hata::bekleme() const {
    for (const Dugum* d = dugum_.get(); d != nullptr; d = d->neden.dugum_.get()) {
        if (d->bekleme) return d->bekleme;
    }
    return std::nullopt;
}

}  // namespace zentrik
