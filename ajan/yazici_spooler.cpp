/*
 * Takes one print job through the spooler operations in a fixed order, and turns raw Windows
 * spooler values into the program's own terms. In spoolerYaz two guards own the open queue and the
 * started document, so an early return undoes just what has been started. The other functions only
 * decide or convert and make no spooler calls.
 */
#include "ajan/yazici_spooler.hpp"

#include "temel/metin.hpp"

namespace zentrik {
namespace {

// Once the document has begun it is finished on every return: ended when
// every byte was accepted, abandoned otherwise; the queue is closed last.
class AcikBelge {
  public:
    explicit AcikBelge(spoolerCagrilari& c) : c_(c) {}
    AcikBelge(const AcikBelge&) = delete;
    AcikBelge& operator=(const AcikBelge&) = delete;
    ~AcikBelge() {
        if (basarili_) {
            c_.SayfaBitir();
            c_.BelgeBitir();
        } else {
            c_.Iptal();
        }
    }
    void basarili() { basarili_ = true; }

  private:
    spoolerCagrilari& c_;
    bool basarili_ = false;
};

// Made only after Ac succeeds, so a queue that failed to open is not closed. It is declared before
// AcikBelge and therefore destroyed after it, which keeps the queue open while the document is
// ended or cancelled.
class AcikKuyruk {
  public:
    explicit AcikKuyruk(spoolerCagrilari& c) : c_(c) {}
    AcikKuyruk(const AcikKuyruk&) = delete;
    AcikKuyruk& operator=(const AcikKuyruk&) = delete;
    ~AcikKuyruk() { c_.Kapat(); }

  private:
    spoolerCagrilari& c_;
};

}  // namespace

Hata spoolerYaz(spoolerCagrilari& c, const std::string& yaziciAdi, std::string_view govde) {
    DENE(c.Ac(yaziciAdi));
    const AcikKuyruk kuyruk(c);

    const YaziciDurumu durum = c.Durum();
    if (durum != YaziciDurumu::hazir) return Hata("yazici " + std::string(durumSozcugu(durum)));

    DENE(c.BelgeBasla());
    // Created after BelgeBasla succeeds: a document that never started must not be cancelled.
    AcikBelge belge(c);

    DENE(c.SayfaBasla());
    const size_t yazilan = DENE(c.Yaz(govde));
    // A short write is not resumed; 99 of 100 bytes gives "99/100" and the guard cancels the
    // document.
    if (yazilan != govde.size()) {
        return Hata("eksik yazildi: " + std::to_string(yazilan) + "/" +
                    std::to_string(govde.size()) + " bayt");
    }
    belge.basarili();
    return {};
}

IsHali winIsHali(uint32_t durum, std::string aciklama) {
    constexpr uint32_t hatali = kIsHatali | kIsEngellendi | kIsMudahaleBekliyor;
    // Without a paper or offline bit this falls back to hata, even for a job that is fine, so it
    // has meaning only together with a stuck or dropped stage.
    const YaziciDurumu soz = (durum & kIsKagitBitti)   ? YaziciDurumu::kagitYok
                             : (durum & kIsCevrimdisi) ? YaziciDurumu::cevrimdisi
                                                       : YaziciDurumu::hata;
    if (durum & (kIsBasildi | kIsTamamlandi)) return {IsAsamasi::basildi, soz, {}};
    if (durum & (kIsSilindi | kIsSiliniyor)) return {IsAsamasi::dustu, soz, std::move(aciklama)};
    if (durum & (kIsKagitBitti | kIsCevrimdisi | hatali)) {
        return {IsAsamasi::takildi, soz, std::move(aciklama)};
    }
    return {IsAsamasi::bekliyor, soz, {}};
}

EnumOlcum enumOlcumKarari(bool basarili, bool yetersizTampon, uint32_t gereken) {
    // A too-small buffer is the expected answer to a size query, so it is not a failure: with 5000
    // bytes needed the result is oku, with 0 it is bos.
    if (!basarili && !yetersizTampon) return EnumOlcum::basarisiz;
    return gereken == 0 ? EnumOlcum::bos : EnumOlcum::oku;
}

std::string utf16Metin(const char16_t* metin) {
    return metin == nullptr ? std::string() : utf8e(metin);
}

}  // namespace zentrik
