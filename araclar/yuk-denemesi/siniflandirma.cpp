#include "araclar/yuk-denemesi/siniflandirma.hpp"

#include <algorithm>

namespace zentrik::yuk {

namespace {

using IsKopyalari = std::map<int, std::vector<Kopya>>;  // job number -> its copies

const std::vector<Kopya>& isinKopyalari(const IsKopyalari& k, int no) {
    static const std::vector<Kopya> hic;
    const auto i = k.find(no);
    return i == k.end() ? hic : i->second;
}

OldurmeOzeti oldurmeleriOzetle(const IsKopyalari& kopyalar, const std::vector<IsSinifi>& siniflar,
                               const std::vector<Oldurme>& oldurmeler) {
    OldurmeOzeti o;
    for (const OldurmeTuru t :
         {OldurmeTuru::onaysiz, OldurmeTuru::baskida, OldurmeTuru::rastgele}) {
        o.turler[t] = {0, 0};
    }
    for (const Oldurme& d : oldurmeler) {
        auto& [n, aninda] = o.turler[d.tur];
        ++n;
        if (d.anindaydi) ++aninda;
        if (d.tur != OldurmeTuru::baskida) continue;
        const std::vector<Kopya>& k = isinKopyalari(kopyalar, d.isNo);
        // Not cut when the kill came after all of it had gone out.
        if (std::all_of(k.begin(), k.end(), [](const Kopya& c) { return c.tam; })) continue;
        ++o.kesilen;
        if (siniflar.at(static_cast<size_t>(d.isNo) - 1) != IsSinifi::kesildi) ++o.yanlisBildirilen;
    }
    return o;
}

}  // namespace

IsSinifi siniflandir(const std::vector<Kopya>& kopyalar,
                     const std::optional<test::IsSonucu>& sonuc) {
    // A copy cut short is a copy too: paper with half a ticket on it.
    if (kopyalar.size() > 1) return IsSinifi::ikiKez;
    if (!sonuc) return IsSinifi::sonucsuz;
    const bool sifirlandi = !kopyalar.empty() && kopyalar[0].yaziciSifirladi;
    const bool tam = !kopyalar.empty() && kopyalar[0].tam && !sifirlandi;
    const bool kesik = !kopyalar.empty() && !tam && !sifirlandi;
    if (sonuc->basildi) {
        return tam ? IsSinifi::basildi : sifirlandi ? IsSinifi::sifirlandi : IsSinifi::yanlis;
    }
    // An agent that stopped mid-print cannot know how much of the job went
    // out, so whatever the printer holds, that report is the true one.
    if (sonuc->hata == durduMetni) return kesik ? IsSinifi::kesildi : IsSinifi::durdu;
    return tam ? IsSinifi::yanlis : IsSinifi::basilamadi;
}

Siniflandirma isleriSiniflandir(const std::vector<YaziciKopyasi>& kopyalar,
                                const std::vector<std::optional<test::IsSonucu>>& sonuclar,
                                const std::vector<Oldurme>& oldurmeler) {
    IsKopyalari isKopyalari;
    for (const YaziciKopyasi& k : kopyalar) isKopyalari[k.isNo].push_back(k.kopya);
    Siniflandirma s;
    for (size_t i = 0; i < sonuclar.size(); ++i) {
        const int no = static_cast<int>(i) + 1;
        s.siniflar.push_back(siniflandir(isinKopyalari(isKopyalari, no), sonuclar[i]));
    }
    s.oldurmeler = oldurmeleriOzetle(isKopyalari, s.siniflar, oldurmeler);
    return s;
}

}  // namespace zentrik::yuk
