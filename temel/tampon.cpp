/*
 * Serves block reads and line reads from one buffer, so a caller can mix the two without losing
 * bytes. The unread bytes lie from bas_ up to son_. Both readers call doldur first, which asks the
 * source only when that range is empty, and then move bas_ past what they took.
 */
#include "temel/tampon.hpp"

#include <algorithm>
#include <cstring>

namespace zentrik {

TamponluOkuyucu::TamponluOkuyucu(std::shared_ptr<Okuyucu> kaynak, size_t boyut)
    : kaynak_(std::move(kaynak)), tampon_(boyut) {}

bool TamponluOkuyucu::doldur(Hata* hata) {
    if (bas_ < son_) return true;
    Sonuc<size_t> n = kaynak_->Read(tampon_.data(), tampon_.size());
    if (!n) {
        if (hata != nullptr) *hata = n.error();
        return false;
    }
    bas_ = 0;
    son_ = std::min(*n, tampon_.size());
    return son_ > 0;
}

Sonuc<size_t> TamponluOkuyucu::Read(char* hedef, size_t n) {
    Hata h;
    if (!doldur(&h)) {
        // At the end of input doldur leaves h empty, which tells it apart from a failure.
        if (h) return hataDon(h);
        return size_t{0};
    }
    const size_t k = std::min(n, son_ - bas_);
    std::memcpy(hedef, tampon_.data() + bas_, k);
    bas_ += k;
    return k;
}

std::string TamponluOkuyucu::satirOku(Hata* hata) {
    std::string satir;
    // A line longer than the buffer is gathered over several fills.
    while (doldur(hata)) {
        const char* bas = tampon_.data() + bas_;
        const char* son = tampon_.data() + son_;
        const char* lf = std::find(bas, son, '\n');
        const char* bitis = lf == son ? son : lf + 1;
        satir.append(bas, bitis);
        bas_ += static_cast<size_t>(bitis - bas);
        if (lf != son) break;
    }
    return satir;
}

}  // namespace zentrik
