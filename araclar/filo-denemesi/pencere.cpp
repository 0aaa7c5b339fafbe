/*
 * Computes a fleet run's figures from request times alone, without clocks or calls to the service.
 * anlar cuts a range out of the log for enYogun, while the two other functions follow each agent
 * by its id and rely on the log being in order of time.
 */
#include "araclar/filo-denemesi/pencere.hpp"

#include <algorithm>
#include <map>

namespace zentrik::filo {

int64_t enYogun(std::vector<int64_t> anlarMs, int64_t basMs, int64_t sonMs, int64_t genislikMs) {
    std::erase_if(anlarMs, [&](int64_t a) { return a < basMs || a >= sonMs; });
    std::sort(anlarMs.begin(), anlarMs.end());
    // The busiest window can always start at an arrival.
    int64_t en = 0;
    size_t son = 0;
    // `son` only moves forward, so after sorting one pass over the arrivals is enough.
    for (size_t bas = 0; bas < anlarMs.size(); ++bas) {
        while (son < anlarMs.size() && anlarMs[son] < anlarMs[bas] + genislikMs) ++son;
        en = std::max(en, static_cast<int64_t>(son - bas));
    }
    return en;
}

std::vector<int64_t> anlar(const std::vector<KayitliIstek>& istekler, int64_t basMs,
                           int64_t sonMs) {
    std::vector<int64_t> a;
    for (const KayitliIstek& i : istekler) {
        if (i.ms >= basMs && i.ms < sonMs) a.push_back(i.ms);
    }
    return a;
}

std::optional<int64_t> hepsininDonusu(const std::vector<KayitliIstek>& istekler,
                                      const std::set<std::string>& ajanlar, int64_t basMs) {
    std::map<std::string, int64_t> ilk;
    for (const KayitliIstek& i : istekler) {
        if (i.ms < basMs || i.bakim || i.yol != "/ajan/isler" || !ajanlar.contains(i.ajanId)) {
            continue;
        }
        // emplace does not overwrite, so each agent's first accepted poll stays.
        ilk.emplace(i.ajanId, i.ms);
    }
    if (ilk.size() < ajanlar.size()) return std::nullopt;
    int64_t en = 0;
    for (const auto& [ajan, ms] : ilk) en = std::max(en, ms - basMs);
    return en;
}

std::optional<int64_t> bakimdanSonraEnKisa(const std::vector<KayitliIstek>& istekler) {
    std::map<std::string, const KayitliIstek*> onceki;
    std::optional<int64_t> en;
    for (const KayitliIstek& i : istekler) {
        // A reference to the map's slot: read as the agent's previous request, then set to this
        // one below. The pointers stay valid because the log is not changed meanwhile.
        const KayitliIstek*& o = onceki[i.ajanId];
        if (o != nullptr && o->bakim && !i.ajanId.empty()) {
            en = std::min(en.value_or(i.ms - o->ms), i.ms - o->ms);
        }
        o = &i;
    }
    return en;
}

}  // namespace zentrik::filo
