#include "ajan/dongu.hpp"

#include <algorithm>
#include <map>
#include <mutex>
#include <new>
#include <optional>

#include "ajan/yazici_bicimleri.hpp"
#include "temel/metin.hpp"

namespace zentrik {

using namespace std::chrono_literals;

namespace {

const Hata errIsBellegi("is icin bellek yetmedi");

constexpr Sure enKisaTur = 1s;
constexpr Sure basilanSaklama = 1h;
constexpr Sure ayniBildirimHatasi = 1h;
constexpr Sure kirasizTeslim = 20s;
constexpr int64_t kirasizDenemeSiniri = 3;
constexpr size_t hataMetniSiniri = 500;

// The id and the kind come from the service: escaped, they cannot break the line.
std::string isAdi(const Is& is) { return "is " + kacisla(is.Id) + " (" + kacisla(is.Tur) + ")"; }

// The loop's state lives exactly as long as one calistir call.
class Dongu {
  public:
    Dongu(const Baglam& b, Sunucu& sunucu, donguSecenekleri secenekler, const BasmaFn& bas,
          const YaziciListesiFn& yaziciListesi, Gunluk& gunluk)
        : b_(b),
          sunucu_(sunucu),
          secenekler_(std::move(secenekler)),
          bas_(bas),
          yaziciListesi_(yaziciListesi),
          gunluk_(gunluk) {}

    Hata calistir() {
        yayinla(durum_);
        // Stopping shows at once, while the job in hand may still take a while.
        const Baglam::Kayit durdurma = b_.iptaldeCagir([this] {
            std::lock_guard kilit(durumMu_);
            durduruluyor_ = true;
            degistir(durum_);
        });
        const Hata h = turlar();
        if (b_.hata()) durumuBildir(AjanDurumu::duruyor);
        return h;
    }

  private:
    Hata turlar() {
        for (;;) {
            DENE(b_.hata());
            const Zaman turBasi = b_.simdi();
            if (bildirimZamani()) DENE(yazicilariBildir());
            Sonuc<std::optional<Is>> is = sunucu_.IsBekle(b_, secenekler_.bekle);
            if (!is) {
                DENE(geriCekil(is.error()));
            } else if (!*is) {
                // Bounds the poll rate when the service answers at once without a job.
                const Sure kalan = turBasi + enKisaTur - b_.simdi();
                durumuBildir(AjanDurumu::hazir);
                if (kalan > Sure::zero() && !uyu(b_, kalan)) return b_.hata();
                hataSayaci_ = 0;
            } else {
                DENE(isle(**is));
                durumuBildir(AjanDurumu::hazir);
                hataSayaci_ = 0;
            }
        }
    }

    void durumuBildir(AjanDurumu durum, std::string hata = {}) {
        DurumBilgisi yeni{durum, yazicilar_, std::move(hata), sonIs_};
        std::lock_guard kilit(durumMu_);
        degistir(std::move(yeni));
    }

    // New figures under the state already shown: the status window need not
    // wait for the long poll to show a report or a print that has just ended.
    void yenile() {
        std::lock_guard kilit(durumMu_);
        DurumBilgisi yeni = durum_;
        yeni.yazicilar = yazicilar_;
        yeni.sonIs = sonIs_;
        degistir(std::move(yeni));
    }

    // Only changes go out, so a quiet loop does not redraw the icon every
    // second. Once stopping, the state stays so whatever the job in hand does.
    // Called with durumMu_ held.
    void degistir(DurumBilgisi yeni) {
        if (durduruluyor_) {
            yeni.durum = AjanDurumu::duruyor;
            yeni.hata.clear();
        }
        if (yeni == durum_) return;
        durum_ = std::move(yeni);
        yayinla(durum_);
    }

    void yayinla(const DurumBilgisi& d) const {
        if (secenekler_.durumYayinla) secenekler_.durumYayinla(d);
    }

    bool bildirimZamani() const {
        return sonBildirim_ == Zaman{} || b_.simdi() - sonBildirim_ >= secenekler_.bildirimAraligi;
    }

    // Only a rejected token comes back; every other failure is logged and
    // the report is tried again in the next cycle.
    Hata yazicilariBildir() {
        Sonuc<std::vector<Yazici>> liste = yaziciListesi_();
        if (!liste) {
            bildirimHatasi("yazici listesi alinamadi, bildirim atlandi: " + liste.error().metin());
            return {};
        }
        const Hata h = sunucu_.YazicilariBildir(b_, secenekler_.surum, *liste);
        if (h.iceriyor(errBelirtecReddedildi)) return h;
        if (h) {
            bildirimHatasi("yazici listesi bildirilemedi: " + h.metin());
            return {};
        }
        sonBildirim_ = b_.simdi();
        sonBildirimHatasi_.clear();
        gunluk_.yaz("yazici listesi bildirildi (" + std::to_string(liste->size()) + " yazici)");
        yazicilar_ = std::move(*liste);
        yenile();
        return {};
    }

    // A failed report is tried again every cycle; the same reason is
    // logged again only after an hour.
    void bildirimHatasi(std::string satir) {
        const Zaman simdi = b_.simdi();
        if (satir == sonBildirimHatasi_ && simdi - sonBildirimHatasiAni_ < ayniBildirimHatasi) {
            return;
        }
        gunluk_.yaz(satir);
        sonBildirimHatasi_ = std::move(satir);
        sonBildirimHatasiAni_ = simdi;
    }

    Hata geriCekil(const Hata& h) {
        if (h.iceriyor(errBelirtecReddedildi)) return h;
        DENE(b_.hata());
        const int64_t n = hataSayaci_ + 1;
        const Sure d = geriCekilme(n);
        durumuBildir(AjanDurumu::ulasilamiyor, h.metin());
        gunluk_.yaz("sunucuya ulasilamadi (" + h.metin() + "); " + sureMetni(d) + " sonra yeniden");
        if (!uyu(b_, d)) return b_.hata();
        hataSayaci_ = n;
        return {};
    }

    Hata isle(const Is& is) {
        durumuBildir(AjanDurumu::yazdiriyor);
        const Zaman isBasi = b_.simdi();
        Hata baskiHatasi;
        if (basilanlar_.contains(is.Id)) {
            gunluk_.yaz(isAdi(is) +
                        " daha once basilmisti, yeniden basilmiyor; yalniz sonuc bildiriliyor");
        } else {
            baskiHatasi = is.asanGovdeMetni > 0 ? govdeSiniriHatasi(is) : bellekleBas(is);
            if (baskiHatasi) {
                gunluk_.yaz(isAdi(is) + " basilamadi: " + baskiHatasi.metin());
            } else {
                const Sure gecen =
                    std::chrono::round<std::chrono::milliseconds>(b_.simdi() - isBasi);
                gunluk_.yaz(isAdi(is) + " basildi: " + std::to_string(is.Govde.size()) + " bayt, " +
                            sureMetni(gecen));
            }
        }
        sonIs_ = SonIs{is.Id, b_.saat().duvar(), !baskiHatasi, baskiHatasi.metin()};
        yenile();
        switch (sonucBildirIsrarla(b_, sunucu_, is, baskiHatasi, gunluk_)) {
            case TeslimSonucu::onaylandi:
                basilanlar_.erase(is.Id);
                break;
            case TeslimSonucu::onaylanmadi:
                if (!baskiHatasi) hatirla(is.Id);
                break;
            case TeslimSonucu::belirtecReddedildi:
                return errBelirtecReddedildi;
        }
        return {};
    }

    // The run context is not passed on: a print that has started is never
    // interrupted. What one job asks for may be more than the machine has;
    // that fails the job, not the agent.
    Hata bellekleBas(const Is& is) {
        try {
            return isiBas(is, bas_, secenekler_);
        } catch (const std::bad_alloc&) {
            return errIsBellegi;
        }
    }

    // Pruned only here, so an old entry outlives any quiet period until the
    // map next grows or is refreshed.
    void hatirla(const std::string& id) {
        const Zaman simdi = b_.simdi();
        basilanlar_[id] = simdi;
        std::erase_if(basilanlar_,
                      [&](const auto& g) { return simdi - g.second > basilanSaklama; });
    }

    const Baglam& b_;
    Sunucu& sunucu_;
    const donguSecenekleri secenekler_;
    const BasmaFn& bas_;
    const YaziciListesiFn& yaziciListesi_;
    Gunluk& gunluk_;

    std::map<std::string, Zaman> basilanlar_;  // printed, result not yet acknowledged
    Zaman sonBildirim_{};
    std::string sonBildirimHatasi_;  // the failure line last logged since the last report
    Zaman sonBildirimHatasiAni_{};
    int64_t hataSayaci_ = 0;
    std::optional<std::vector<Yazici>> yazicilar_;  // from the last successful report
    std::optional<SonIs> sonIs_;

    // The cancellation publishes from the cancelling thread.
    std::mutex durumMu_;
    bool durduruluyor_ = false;
    DurumBilgisi durum_;  // as last published
};

}  // namespace

Hata calistir(const Baglam& b, Sunucu& sunucu, donguSecenekleri secenekler, const BasmaFn& bas,
              const YaziciListesiFn& yaziciListesi, Gunluk& gunluk) {
    return Dongu(b, sunucu, std::move(secenekler), bas, yaziciListesi, gunluk).calistir();
}

Sure geriCekilme(int64_t n) {
    if (n <= 1) return 1s;
    const Sure d = 1s * (int64_t{1} << std::min<int64_t>(n - 1, 10));
    return std::min<Sure>(d, 30s);
}

Zaman sonucSonAni(const Is& is, Sure limit, Zaman simdi) {
    if (is.KiraMs <= 0 || is.AlindigiAn == Zaman{}) return simdi + kirasizTeslim;
    // The lease comes from the service; one beyond the clock's range would overflow.
    const auto sigan = std::chrono::floor<std::chrono::milliseconds>(Zaman::max() - is.AlindigiAn);
    const auto kira = std::min(std::chrono::milliseconds(is.KiraMs), sigan);
    const Zaman t = is.AlindigiAn + kira - limit;
    return t > simdi ? t : simdi;
}

std::string hataMetni(const Hata& h) {
    if (!h) return {};
    return h.metin().substr(0, hataMetniSiniri);
}

TeslimSonucu sonucBildirIsrarla(const Baglam& b, Sunucu& sunucu, const Is& is,
                                const Hata& baskiHatasi, Gunluk& gunluk) {
    const Zaman sonAn = sonucSonAni(is, sunucu.zamanAsimi(), b.simdi());
    // An interrupt must not cost the service the result of a job that already printed.
    const Baglam teslim = b.iptalsiz().sonAnla(sonAn);
    const std::string metin = hataMetni(baskiHatasi);
    for (int64_t deneme = 1;; ++deneme) {
        const Hata h = sunucu.SonucBildir(teslim, is.Id, is.Jeton, !baskiHatasi, metin);
        if (!h) return TeslimSonucu::onaylandi;
        if (h.iceriyor(errBelirtecReddedildi)) return TeslimSonucu::belirtecReddedildi;
        gunluk.yaz("is " + kacisla(is.Id) + " sonucu bildirilemedi (deneme " +
                   std::to_string(deneme) + "): " + h.metin());
        if (is.KiraMs <= 0 && deneme >= kirasizDenemeSiniri) return TeslimSonucu::onaylanmadi;
        const Sure kalan = sonAn - teslim.simdi();
        if (kalan <= Sure::zero()) return TeslimSonucu::onaylanmadi;
        if (!uyu(teslim, std::min(kalan, geriCekilme(deneme)))) return TeslimSonucu::onaylanmadi;
    }
}

}  // namespace zentrik
