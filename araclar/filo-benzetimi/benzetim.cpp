#include "araclar/filo-benzetimi/benzetim.hpp"

#include <algorithm>
#include <vector>

#include "ajan/dongu.hpp"

namespace zentrik::filo {

namespace {

using std::chrono::seconds;

// Requests per whole second since the cut.
class Saniyeler {
  public:
    void say(Sure an) {
        const auto i = static_cast<size_t>(std::chrono::floor<seconds>(an).count());
        if (i >= sayilar_.size()) sayilar_.resize(i + 1);
        ++sayilar_[i];
    }

    // The busiest second in [bas, son).
    int64_t enYogun(seconds bas, seconds son) const {
        int64_t en = 0;
        for (auto i = static_cast<size_t>(bas.count());
             i < sayilar_.size() && i < static_cast<size_t>(son.count()); ++i) {
            en = std::max(en, sayilar_[i]);
        }
        return en;
    }

  private:
    std::vector<int64_t> sayilar_;
};

}  // namespace

Olcum benzet(const Senaryo& s, Zar& zar) {
    Olcum o;
    Saniyeler saniyeler;
    std::vector<Sure> donusler;
    donusler.reserve(static_cast<size_t>(s.ajanSayisi));
    for (int64_t ajan = 0; ajan < s.ajanSayisi; ++ajan) {
        // The cut poll fails without a reply, so without a Retry-After.
        Sure an{};
        std::optional<Sure> istenen;
        for (int64_t n = 1;; ++n) {
            an += yenidenDenemeBeklemesi(n, istenen, zar);
            saniyeler.say(an);
            if (an >= s.kesinti) break;
            ++o.kesintideIstek;
            istenen = s.yenidenDene;
        }
        donusler.push_back(an - s.kesinti);
    }
    // The first second of the outage holds every agent's first retry
    // whatever the draw: that is the cut, not the back-off.
    const seconds bitis = std::chrono::floor<seconds>(s.kesinti);
    o.kesintideEnYogunSaniye = saniyeler.enYogun(seconds(1), bitis);
    o.donusteEnYogunSaniye = saniyeler.enYogun(bitis, seconds::max());
    if (donusler.empty()) return o;
    std::sort(donusler.begin(), donusler.end());
    const auto yuzde99 = static_cast<size_t>((donusler.size() * 99 + 99) / 100) - 1;
    o.yuzde99 = donusler[yuzde99];
    o.hepsi = donusler.back();
    return o;
}

}  // namespace zentrik::filo
