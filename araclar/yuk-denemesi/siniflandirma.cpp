#include "araclar/yuk-denemesi/siniflandirma.hpp"

namespace zentrik::yuk {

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

}  // namespace zentrik::yuk
