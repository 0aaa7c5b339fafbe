#include "ajan/spooler_takibi.hpp"

#include <algorithm>
#include <optional>

#include "temel/metin.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;

// A fault seen without a break since `ilkAn`, with what was last said of it.
struct Ariza {
    Zaman ilkAn;
    YaziciDurumu soz;
    std::string aciklama;
};

// The spooler's text is escaped: it must not break the log line or the console.
Hata yaziciHatasi(YaziciDurumu soz, const std::string& aciklama) {
    std::string m = "yazici " + std::string(durumSozcugu(soz));
    if (!aciklama.empty()) m += ": " + kacisla(aciklama);
    return Hata(m);
}

// A job may be dropped while its queue still looks ready: that is an error of the job.
YaziciDurumu dusenSozu(const KuyrukHali& k, const IsHali& h) {
    return k.soz != YaziciDurumu::hazir ? k.soz : h.soz;
}

void arizaGoruldu(std::optional<Ariza>& a, Zaman simdi, YaziciDurumu soz, std::string aciklama) {
    if (!a) a = Ariza{simdi, soz, {}};
    a->soz = soz;
    a->aciklama = std::move(aciklama);
}

// A job still in the queue could print hours later, when nobody expects it.
Hata kuyruktanAl(SpoolerIsi& is, const Hata& neden) {
    if (const Hata h = is.sil())
        return Hata(neden.metin() + "; is kuyruktan alinamadi: " + h.metin());
    return neden;
}

}  // namespace

Sure takipAraligi(int yoklama) {
    std::chrono::milliseconds d = 10ms;
    for (int i = 0; i < yoklama && d < 2s; ++i) d = d * 3 / 2;
    return std::min<Sure>(d, 2s);
}

Hata isiTakipEt(const Baglam& b, SpoolerIsi& is) {
    const Zaman basla = b.simdi();
    std::optional<Ariza> ariza;
    bool son = false;
    for (int yoklama = 0;; ++yoklama) {
        const IsHali h = is.isHali();
        switch (h.asama) {
            case IsAsamasi::basildi:
                return {};
            case IsAsamasi::yok:
                // Gone without a fault it printed; gone after one, somebody removed it.
                return ariza ? yaziciHatasi(ariza->soz, ariza->aciklama) : Hata();
            case IsAsamasi::dustu: {
                const KuyrukHali k = is.kuyrukHali();
                return yaziciHatasi(dusenSozu(k, h), h.aciklama.empty() ? k.aciklama : h.aciklama);
            }
            case IsAsamasi::takildi: {
                std::string aciklama = h.aciklama;
                if (aciklama.empty()) aciklama = is.kuyrukHali().aciklama;
                arizaGoruldu(ariza, b.simdi(), h.soz, std::move(aciklama));
                break;
            }
            case IsAsamasi::bekliyor: {
                // A queue busy with other documents is ready; one that cannot print is not.
                KuyrukHali k = is.kuyrukHali();
                if (k.soz == YaziciDurumu::hazir) {
                    ariza.reset();
                } else {
                    arizaGoruldu(ariza, b.simdi(), k.soz, std::move(k.aciklama));
                }
                break;
            }
        }
        if (ariza && (son || b.simdi() - ariza->ilkAn >= kArizaSabri)) {
            return kuyruktanAl(is, yaziciHatasi(ariza->soz, ariza->aciklama));
        }
        if (son) {
            const Sure gecen = std::chrono::round<std::chrono::milliseconds>(b.simdi() - basla);
            return kuyruktanAl(is,
                               Hata("yazici hazir: is " + sureMetni(gecen) + " icinde basilmadi"));
        }
        son = !uyu(b, takipAraligi(yoklama));
    }
}

}  // namespace zentrik
