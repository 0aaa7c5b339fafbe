#include "ajan/dongu.hpp"

#include <algorithm>
#include <mutex>
#include <new>
#include <optional>

#include "ajan/gunluk_metinleri.hpp"
#include "ajan/is_defteri.hpp"
#include "ajan/yazici_bicimleri.hpp"
#include "temel/metin.hpp"

namespace zentrik {

using namespace std::chrono_literals;

namespace {

const Hata errIsBellegi("is icin bellek yetmedi");

constexpr Sure enKisaTur = 1s;
constexpr Sure ayniBildirimHatasi = 1h;
constexpr Sure kirasizTeslim = 20s;
constexpr int64_t kirasizDenemeSiniri = 3;
constexpr size_t hataMetniSiniri = 500;

// What a restart makes of a journal write that did not reach the disk: the
// job not there at all, there in hand instead of with its outcome, or there
// with the token it was handed out with before.
constexpr std::string_view ikiKezBasilabilir = "is iki kez basilabilir";
constexpr std::string_view durduDiyeBildirilebilir = "is baski sirasinda durdu diye bildirilebilir";
constexpr std::string_view eskiJetonla = "sonucu eski jetonla bildirir";

// The id and the kind come from the service: escaped, they cannot break the line.
std::string isAdi(const Is& is) { return "is " + kacisla(is.Id) + " (" + kacisla(is.Tur) + ")"; }

// Why the waits that follow are longer than the back-off.
std::string istenenBeklemeMetni(Sure istenen) {
    return "sunucu " + sureMetni(istenen) + " beklenmesini istiyor (Retry-After)";
}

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
          gunluk_(gunluk),
          zar_(secenekler_.zar ? *secenekler_.zar : surecZari()),
          defter_(isDefteriYolu(secenekler_.ayarDizini), b, gunluk) {}

    Hata calistir() {
        yayinla(durum_);
        // Stopping shows at once, while the job in hand may still take a while.
        const Baglam::Kayit durdurma = b_.iptaldeCagir([this] {
            std::lock_guard kilit(durumMu_);
            durduruluyor_ = true;
            degistir(durum_);
        });
        Hata h = kalanSonuclariBildir();
        if (!h) h = turlar();
        if (b_.hata()) durumuBildir(AjanDurumu::duruyor);
        return h;
    }

  private:
    // What an earlier run printed, or had in hand, and could not deliver: the
    // service hears of it before the first poll, even if it never hands the
    // job out again. A job in hand is reported, never printed again. Once the
    // agent is stopping, the rest waits in the journal for the next start.
    Hata kalanSonuclariBildir() {
        for (const DefterKaydi& k : defter_.kayitlar()) {
            DENE(b_.hata());
            defterHatasiGunluklendi_ = false;
            const Hata baskiHatasi = kayittakiHata(k);
            if (k.durum == DefterDurumu::elde) {
                gunluk_.yaz("is " + kacisla(k.id) + ": " + baskiHatasi.metin());
            } else {
                gunluk_.yaz("is " + kacisla(k.id) + " sonucu onceki calismadan bildiriliyor");
            }
            DENE(teslimEt(kayittakiIs(k), baskiHatasi, SonucKaynagi::oncekiCalisma));
        }
        return {};
    }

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
                kesintiBitti();
            } else {
                DENE(isle(**is));
                durumuBildir(AjanDurumu::hazir);
                kesintiBitti();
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
        gunluk_.yaz(std::string(yazicilarBildirildiMetni) + " (" + std::to_string(liste->size()) +
                    " yazici)");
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

    void kesintiBitti() {
        hataSayaci_ = 0;
        istenenGunluklendi_ = false;
    }

    Hata geriCekil(const Hata& h) {
        if (h.iceriyor(errBelirtecReddedildi)) return h;
        DENE(b_.hata());
        const int64_t n = hataSayaci_ + 1;
        const std::optional<Sure> istenen = h.bekleme();
        const Sure d = yenidenDenemeBeklemesi(n, istenen, zar_);
        durumuBildir(AjanDurumu::ulasilamiyor, h.metin());
        if (istenen && !istenenGunluklendi_) {
            istenenGunluklendi_ = true;
            gunluk_.yaz(istenenBeklemeMetni(*istenen));
        }
        gunluk_.yaz(std::string(ulasilamadiMetni) + " (" + h.metin() + "); " + sureMetni(d) +
                    " sonra yeniden");
        if (!uyu(b_, d)) return b_.hata();
        hataSayaci_ = n;
        return {};
    }

    Hata isle(const Is& is) {
        durumuBildir(AjanDurumu::yazdiriyor);
        defterHatasiGunluklendi_ = false;
        const Is::AsanMetinler& a = is.asanMetinler;
        if (a.Id > 0 || a.Jeton > 0) {
            // Without its id or its token the job cannot be reported either.
            const std::string ad = a.Id > 0 ? "bir is" : isAdi(is);
            gunluk_.yaz(ad + " atlandi, sonucu bildirilemez: " + metinSiniriHatasi(is).metin());
            return {};
        }
        const Hata baskiHatasi = sonucunuBul(is);
        sonIs_ = SonIs{is.Id, b_.saat().duvar(), !baskiHatasi, baskiHatasi.metin()};
        yenile();
        return teslimEt(is, baskiHatasi, SonucKaynagi::buCalisma);
    }

    // Prints the job, unless the journal says that it printed or may have:
    // then the outcome on record is the outcome. The journal has the job
    // before its first byte goes out and its outcome before it is reported.
    Hata sonucunuBul(const Is& is) {
        const Zaman isBasi = b_.simdi();
        if (const DefterKaydi* k = defter_.bul(is.Id); k && k->durum != DefterDurumu::basilmadi) {
            const Hata kayitli = kayittakiHata(*k);
            const bool diskte = defter_.dosyaGuncel();
            defterYazildi(is, defter_.yenidenVerildi(is), diskte ? eskiJetonla : ikiKezBasilabilir);
            gunluk_.yaz(kayitli ? isAdi(is) + " basilamadi: " + kayitli.metin()
                                : isAdi(is) + " " + std::string(basilmistiMetni));
            return kayitli;
        }
        defterYazildi(is, defter_.elde(is), ikiKezBasilabilir);
        const Hata baskiHatasi = bas(is);
        if (baskiHatasi) {
            gunluk_.yaz(isAdi(is) + " basilamadi: " + baskiHatasi.metin());
        } else {
            const Sure gecen = std::chrono::round<std::chrono::milliseconds>(b_.simdi() - isBasi);
            gunluk_.yaz(isAdi(is) + " basildi: " + std::to_string(is.Govde.size()) + " bayt, " +
                        sureMetni(gecen));
        }
        defterYazildi(is, defter_.sonuc(is.Id, !baskiHatasi, hataMetni(baskiHatasi)),
                      durduDiyeBildirilebilir);
        return baskiHatasi;
    }

    Hata bas(const Is& is) {
        if (is.asanGovdeMetni > 0) return govdeSiniriHatasi(is);
        if (Hata h = metinSiniriHatasi(is)) return h;
        return bellekleBas(is);
    }

    // A result the service took, or refused for good, is not needed any more.
    Hata teslimEt(const Is& is, const Hata& baskiHatasi, SonucKaynagi kaynak) {
        switch (sonucBildirIsrarla(b_, sunucu_, is, baskiHatasi, gunluk_, zar_, kaynak)) {
            case TeslimSonucu::onaylandi:
            case TeslimSonucu::reddedildi:
                if (Hata h = defter_.sil(is.Id); h && !defterHatasiGunluklendi_) {
                    defterHatasiGunluklendi_ = true;
                    gunluk_.yaz("is defteri yazilamadi: " + h.metin());
                }
                return {};
            case TeslimSonucu::onaylanmadi:
                if (kaynak == SonucKaynagi::oncekiCalisma) {
                    gunluk_.yaz("is " + kacisla(is.Id) +
                                " sonucu bildirilemedi; is defterinde kaldi, sonraki baslangicta "
                                "yeniden denenecek");
                }
                return {};
            case TeslimSonucu::belirtecReddedildi:
                return errBelirtecReddedildi;
        }
        return {};
    }

    // A journal that the disk does not take does not stop the job: the loop
    // goes by the journal in memory, and the next write tries the disk again.
    // Logged once a job, with what a restart would make of what the disk kept.
    void defterYazildi(const Is& is, const Hata& h, std::string_view yenidenBaslarsa) {
        if (!h || defterHatasiGunluklendi_) return;
        defterHatasiGunluklendi_ = true;
        gunluk_.yaz(isAdi(is) + " is defterine yazilamadi (" + h.metin() +
                    "); ajan yeniden baslarsa " + std::string(yenidenBaslarsa));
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

    const Baglam& b_;
    Sunucu& sunucu_;
    const donguSecenekleri secenekler_;
    const BasmaFn& bas_;
    const YaziciListesiFn& yaziciListesi_;
    Gunluk& gunluk_;
    Zar& zar_;

    IsDefteri defter_;
    bool defterHatasiGunluklendi_ = false;  // for the job in hand
    Zaman sonBildirim_{};
    std::string sonBildirimHatasi_;  // the failure line last logged since the last report
    Zaman sonBildirimHatasiAni_{};
    int64_t hataSayaci_ = 0;
    bool istenenGunluklendi_ = false;               // in this run of failed polls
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

Sure yenidenDenemeBeklemesi(int64_t n, std::optional<Sure> istenen, Zar& zar) {
    const Sure d = titret(geriCekilme(n), zar);
    if (!istenen) return d;
    return std::max(d, istenenBekleme(*istenen, zar));
}

Zaman sonucSonAni(const Is& is, Sure limit, Zaman simdi) {
    if (is.KiraMs <= 0 || is.AlindigiAn == Zaman{}) return simdi + kirasizTeslim;
    // The lease comes from the service; one beyond the clock's range would overflow.
    // A receipt time taken back from the job journal may lie before the
    // clock's zero (the machine started since).
    const auto sigan = std::chrono::floor<std::chrono::milliseconds>(
        Zaman::max() - std::max(is.AlindigiAn, Zaman{}));
    const auto kira = std::min(std::chrono::milliseconds(is.KiraMs), sigan);
    const Zaman t = is.AlindigiAn + kira - limit;
    return t > simdi ? t : simdi;
}

std::string hataMetni(const Hata& h) {
    if (!h) return {};
    return h.metin().substr(0, hataMetniSiniri);
}

TeslimSonucu sonucBildirIsrarla(const Baglam& b, Sunucu& sunucu, const Is& is,
                                const Hata& baskiHatasi, Gunluk& gunluk, Zar& zar,
                                SonucKaynagi kaynak) {
    const Zaman sonAn = sonucSonAni(is, sunucu.zamanAsimi(), b.simdi());
    // An interrupt must not cost the service the result of a job that already
    // printed; one left over is kept for the next start.
    const bool oncekiCalisma = kaynak == SonucKaynagi::oncekiCalisma;
    const Baglam teslim = (oncekiCalisma ? b : b.iptalsiz()).sonAnla(sonAn);
    const std::string metin = hataMetni(baskiHatasi);
    bool istenenGunluklendi = false;
    for (int64_t deneme = 1;; ++deneme) {
        const Hata h = sunucu.SonucBildir(teslim, is.Id, is.Jeton, !baskiHatasi, metin);
        if (!h) return TeslimSonucu::onaylandi;
        if (h.iceriyor(errBelirtecReddedildi)) return TeslimSonucu::belirtecReddedildi;
        if (oncekiCalisma && h.iceriyor(errSonucReddedildi)) {
            gunluk.yaz("is " + kacisla(is.Id) +
                       " sonucu reddedildi, yeniden denenmeyecek: " + h.metin());
            return TeslimSonucu::reddedildi;
        }
        gunluk.yaz("is " + kacisla(is.Id) + " sonucu bildirilemedi (deneme " +
                   std::to_string(deneme) + "): " + h.metin());
        if (is.KiraMs <= 0 && deneme >= kirasizDenemeSiniri) return TeslimSonucu::onaylanmadi;
        const Sure kalan = sonAn - teslim.simdi();
        if (kalan <= Sure::zero()) return TeslimSonucu::onaylanmadi;
        const std::optional<Sure> istenen = h.bekleme();
        if (istenen && *istenen >= kalan) {
            // Waiting out the lease would only hold the loop up.
            gunluk.yaz("is " + kacisla(is.Id) +
                       " sonucu kira bitmeden yeniden denenemez: " + istenenBeklemeMetni(*istenen));
            return TeslimSonucu::onaylanmadi;
        }
        if (istenen && !istenenGunluklendi) {
            istenenGunluklendi = true;
            gunluk.yaz("is " + kacisla(is.Id) + " sonucu icin " + istenenBeklemeMetni(*istenen));
        }
        const Sure d = yenidenDenemeBeklemesi(deneme, istenen, zar);
        if (!uyu(teslim, std::min(kalan, d))) return TeslimSonucu::onaylanmadi;
    }
}

}  // namespace zentrik
