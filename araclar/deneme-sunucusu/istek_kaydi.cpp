#include "araclar/deneme-sunucusu/istek_kaydi.hpp"

#include <algorithm>

namespace zentrik::deneme {

void IstekKaydi::ekle(Istek i) {
    std::lock_guard kilit(mu_);
    // Arrivals from several workers may be a millisecond out of order; the
    // list stays sorted so a reader can search it.
    const auto yer = std::upper_bound(istekler_.begin(), istekler_.end(), i.ms,
                                      [](int64_t ms, const Istek& k) { return ms < k.ms; });
    istekler_.insert(yer, std::move(i));
    if (istekler_.size() > enCok) istekler_.pop_front();
}

std::vector<Istek> IstekKaydi::liste(int64_t sonraMs) {
    std::lock_guard kilit(mu_);
    const auto bas = std::lower_bound(istekler_.begin(), istekler_.end(), sonraMs,
                                      [](const Istek& k, int64_t ms) { return k.ms < ms; });
    return {bas, istekler_.end()};
}

}  // namespace zentrik::deneme
