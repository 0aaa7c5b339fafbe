#include "ajan/main.hpp"

#include <chrono>
#include <variant>

#include "ajan/baslangic.hpp"
#include "ajan/dongu.hpp"
#include "ajan/gunluk_metinleri.hpp"
#include "ajan/sunucu.hpp"
#include "ajan/tek_ajan.hpp"
#include "ajan/tepsi.hpp"
#include "ajan/yazici.hpp"
#include "ajan/yazici_izleme.hpp"
#include "temel/adres.hpp"
#include "temel/bayrak.hpp"
#include "temel/dosya.hpp"
#include "temel/metin.hpp"
#include "temel/ortam.hpp"

namespace zentrik {

namespace {

void satir(Yazar& cikti, std::string_view metin) {
    std::string s(metin);
    s += '\n';
    // A console that takes no output has no one to tell; the run goes on as
    // the log records it.
    static_cast<void>(cikti.Write(s));
}

// How long -durdur waits for the agent to end. The job in hand still prints
// (over TCP at most 5 s to connect and 10 s to write) and its result is
// delivered within the job's lease (a minute as the service leases jobs);
// the rest is room for a slow spooler or a receipt that is slow to draw.
constexpr Sure kDurdurmaSiniri = std::chrono::minutes(2);

std::string surecMetni(uint64_t pid) { return " (surec " + std::to_string(pid) + ")"; }

std::string zatenCalisiyor(const CalisanAjan& c) {
    return "Ajan bu ayar klasoru icin zaten calisiyor" + (c.pid != 0 ? surecMetni(c.pid) : "") +
           ".";
}

// An interval this long is never reached; a longer one would overflow the
// clock's arithmetic.
constexpr std::chrono::minutes kEnUzunAralik = std::chrono::hours(24 * 365 * 100);

Sure bildirimAraligi(int64_t dakika) {
    if (dakika > kEnUzunAralik.count()) return kEnUzunAralik;
    return std::chrono::minutes(dakika);
}

// A reader that already buffers at least 4096 bytes is used as it is.
std::shared_ptr<TamponluOkuyucu> tamponla(std::shared_ptr<Okuyucu> girdi) {
    auto tamponlu = std::dynamic_pointer_cast<TamponluOkuyucu>(girdi);
    if (tamponlu && tamponlu->boyut() >= 4096) return tamponlu;
    return std::make_shared<TamponluOkuyucu>(std::move(girdi), 4096);
}

// Closes the log file when the run sequence returns, after its last line.
struct GunlukKapatici {
    std::shared_ptr<sinirliDosya> dosya;
    // A failed close has nowhere left to be told: the log was that place.
    ~GunlukKapatici() { static_cast<void>(dosya->Close()); }
};

// For any other address the HTTP library would guess a scheme, and the
// pairing code and the token could travel in clear.
Hata adresDenetle(const std::string& adres) {
    if (webAdresiMi(adres)) return {};
    return Hata("sunucu adresi gecersiz: " + tirnakla(adres) +
                "; http:// ya da https:// ile baslayan tam bir adres olmali");
}

// Nothing of ours throws; whatever still does ends the run with a log line
// instead of a silent termination. The icon lives as long as the loop, so it
// is gone before the run's last log line.
Hata istisnasizCalistir(const Baglam& b, Sunucu& sunucu, donguSecenekleri secenekler,
                        const YaziciListesiFn& yazicilar, Gunluk& gunluk, AjanKunyesi kunye,
                        Bildirimler* bildirimler) {
    try {
        const Tepsi tepsi(gunluk, std::move(kunye), bildirimler);
        secenekler.durumYayinla = tepsi.yayinci();
        secenekler.agYazicilari = [] {
            return tcpYaziciBellegi().sonKullanilanlar(std::chrono::steady_clock::now());
        };
        return calistir(b, sunucu, secenekler, bas, yazicilar, gunluk);
    } catch (const std::exception& e) {
        return Hata("beklenmedik istisna: " + kacisla(e.what()));
    }
}

}  // namespace

Sonuc<Bayraklar> bayraklariOku(const std::vector<std::string>& argumanlar, Yazar& cikti) {
    Bayraklar b;
    BayrakKumesi k("zentrik-ajan", cikti);
    k.metin(&b.Kod, "kod", "", "Eslestirme kodu (ilk kurulum)");
    k.metin(&b.Sunucu, "sunucu", "", "Sunucu adresi (derlemedeki degeri ezer)");
    k.mantiksal(&b.Sessiz, "sessiz", false, "Konsol penceresini gizle (otomatik baslangic)");
    k.tamsayi(&b.Bekle, "bekle", 25, "Uzun yoklama suresi (saniye)");
    k.tamsayi(&b.BildirimDk, "yazici-bildirim-dk", 5, "Yazici listesi bildirim araligi (dakika)");
    k.mantiksal(&b.durdur, "durdur", false, "Calisan ajani durdur (elindeki is bitince)");
    k.mantiksal(&b.kur, "kur", false, "Yalnizca eslestir ve cik (kurulum paketi)");
    DENE(k.ayristir(argumanlar));
    if (b.Bekle < 1 || b.BildirimDk < 1) {
        return hataDon(Hata("bekle en az 1, yazici-bildirim-dk en az 1 olmali"));
    }
    return b;
}

AjanKunyesi ajanKunyesi(const Ayar& ayar, const std::string& etkinAdres, const std::string& dizin) {
    return {etkinAdres, ayar.AjanId, surum, ayarYolu(dizin), gunlukYolu(dizin)};
}

std::string sor(TamponluOkuyucu& girdi, Yazar& cikti, std::string_view soru) {
    // Unseen, the prompt still waits for its answer, as a silent console would.
    static_cast<void>(cikti.Write(soru));
    return std::string(kirp(girdi.satirOku()));
}

Sonuc<Ayar> kurulum(const Baglam& b, const Bayraklar& bayraklar, TamponluOkuyucu& girdi,
                    Yazar& cikti, std::string_view varsayilan) {
    std::string adres = bayraklar.Sunucu;
    if (adres.empty()) adres = varsayilan;
    if (adres.empty()) adres = sor(girdi, cikti, "Sunucu adresi (https://...): ");
    std::string kod = bayraklar.Kod;
    if (kod.empty()) kod = sor(girdi, cikti, "Eslestirme kodu: ");
    if (adres.empty() || kod.empty()) {
        return hataDon(Hata("sunucu adresi ve eslestirme kodu gerekli"));
    }
    DENE(adresDenetle(adres));

    const std::string makine = makineAdi().value_or("");
    Sunucu sunucu = yeniSunucu(adres, "");
    Sonuc<EslestirmeYaniti> yanit = sunucu.Eslestir(b, kod, makine, surum);
    if (!yanit) return hataDon(Hata::sar("eslestirme basarisiz: ", yanit.error()));
    if (Hata h = ayarYaz(adres, yanit->AjanBelirteci, yanit->AjanId)) {
        return hataDon(Hata::sar("ayar yazilamadi: ", h));
    }

    if (Sonuc<std::string> exe = calistirilabilirYolu()) {
        if (Hata h = otomatikBaslatKaydet(*exe)) {
            satir(cikti, "Uyari: otomatik baslangic kaydedilemedi: " + h.metin());
        }
    }
    satir(cikti, "Kuruldu. Bu pencereyi kapatabilirsin; program arka planda calismaya devam eder.");
    return Ayar{adres, yanit->AjanBelirteci, yanit->AjanId};
}

int donguSonucu(const Hata& donguHatasi, const std::string& etkinAdres,
                const std::string& kayitliAdres, const std::string& ayarDosyasi, Gunluk& gunluk,
                Yazar& cikti) {
    if (donguHatasi.iceriyor(errBelirtecReddedildi)) {
        if (etkinAdres != kayitliAdres) {
            gunluk.yaz(donguHatasi.metin() +
                       "; --sunucu baska adresi gosteriyor, kayitli ayar korunuyor");
            satir(cikti,
                  "Baglanilan sunucu belirteci reddetti; kayitli ayar korundu (--sunucu baska "
                  "adresi gosteriyor).");
            return 3;
        }
        gunluk.yaz(donguHatasi.metin() + "; ayar dosyasi siliniyor");
        if (Hata h = ayarSil()) {
            gunluk.yaz("ayar dosyasi silinemedi: " + h.metin());
            satir(cikti, "Ayar dosyasi silinemedi; elle silin: " + ayarDosyasi);
        } else {
            satir(cikti,
                  "Yeniden eslestirme gerekli: Ayarlar sayfasindan yeni kod uret ve programi "
                  "tekrar calistir.");
        }
        return 3;
    }
    if (donguHatasi.iceriyor(errIptalEdildi)) {
        gunluk.yaz(std::string(durdurulduMetni));
        return 0;
    }
    gunluk.yaz("beklenmedik cikis: " + donguHatasi.metin());
    return 1;
}

int durdurmaKomutu(const std::string& dizin, Sure sinir, Yazar& cikti) {
    const Sonuc<Durdurma> d = ajaniDurdur(dizin, sinir);
    if (!d) {
        satir(cikti, d.error().metin());
        return 1;
    }
    switch (d->sonuc) {
        case DurdurmaSonucu::durdu:
            satir(cikti, "Ajan durdu" + surecMetni(d->pid) + ".");
            return 0;
        case DurdurmaSonucu::calismiyordu:
            satir(cikti, "Bu ayar klasoru icin calisan ajan yok.");
            return 0;
        case DurdurmaSonucu::durmadi:
            satir(cikti, "Ajan " + sureMetni(sinir) + " icinde durmadi" + surecMetni(d->pid) + ".");
            return 1;
    }
    return 1;
}

int calistirAna(const Baglam& b, const std::vector<std::string>& argumanlar,
                std::shared_ptr<Okuyucu> girdi, std::shared_ptr<Yazar> cikti,
                YaziciListesiFn yaziciListesi, const BildirimYakalayici& yakala) {
    Sonuc<Bayraklar> bayraklar = bayraklariOku(argumanlar, *cikti);
    if (!bayraklar) {
        satir(*cikti, bayraklar.error().metin());
        return 1;
    }
    const Sonuc<std::string> dizin = ayarDizini();
    if (!dizin) {
        satir(*cikti, dizin.error().metin());
        return 1;
    }
    if (bayraklar->durdur) return durdurmaKomutu(*dizin, kDurdurmaSiniri, *cikti);
    // Before the settings are read: a second agent would poll with the same
    // token and could print a job that the first one printed.
    Sonuc<std::variant<AjanKilidi, CalisanAjan>> kilit = ajanKilidiAl(*dizin);
    if (!kilit) {
        satir(*cikti, kilit.error().metin());
        return 1;
    }
    if (const auto* calisan = std::get_if<CalisanAjan>(&*kilit)) {
        satir(*cikti, zatenCalisiyor(*calisan));
        if (!bayraklar->Sessiz && !bayraklar->kur) durumunuGoster(*dizin);
        return 0;
    }
    const YakalananBildirimler bildirimler = yakala(b, std::get<AjanKilidi>(*kilit).pencereAdi());
    const std::shared_ptr<TamponluOkuyucu> konsolGirdisi = tamponla(std::move(girdi));

    Sonuc<Ayar> ayar = ayarOku();
    if (!ayar && ayar.error().iceriyor(errAyarDosyasiYok)) {
        if (bayraklar->Sessiz) {
            satir(*cikti,
                  "Ayar dosyasi yok; once eslestirme yapilmali (programi cift tiklayip kodu "
                  "gir).");
            return 2;
        }
        ayar = kurulum(b, *bayraklar, *konsolGirdisi, *cikti);
    } else if (ayar && bayraklar->kur) {
        satir(*cikti, "Ajan zaten eslestirilmis; ayarlar korundu.");
    }
    if (!ayar) {
        satir(*cikti, ayar.error().metin());
        return 1;
    }
    // The installer pairs here and then starts the agent silent on its own.
    if (bayraklar->kur) return 0;
    const std::string kayitliAdres = ayar->Sunucu;
    const std::string etkinAdres = bayraklar->Sunucu.empty() ? kayitliAdres : bayraklar->Sunucu;
    if (Hata h = adresDenetle(etkinAdres)) {
        satir(*cikti, h.metin());
        return 1;
    }

    if (bayraklar->Sessiz) konsolGizle();
    Sonuc<AcikGunluk> acik = gunlukAc(*dizin, cikti);
    if (!acik) {
        satir(*cikti, "gunluk acilamadi: " + acik.error().metin());
        return 1;
    }
    const GunlukKapatici kapatici{acik->kapatici};
    Gunluk& gunluk = *acik->gunluk;

    AjanKunyesi kunye = ajanKunyesi(*ayar, etkinAdres, *dizin);
    const std::string ayarDosyasi = kunye.ayarDosyasi;
    gunluk.yaz(std::string("zentrik ajan ") + surum + " " + std::string(basladiMetni) + " " +
               etkinAdres + "; ayar " + ayarDosyasi);
    if (bildirimler.eksik) gunluk.yaz(bildirimler.eksik.metin());
    Sunucu sunucu = yeniSunucu(etkinAdres, ayar->Belirtec);
    donguSecenekleri secenekler;
    secenekler.bekle = bayraklar->Bekle;
    secenekler.bildirimAraligi = bildirimAraligi(bayraklar->BildirimDk);
    secenekler.surum = surum;
    secenekler.ayarDizini = *dizin;
    // For a fleet run on one machine, which sets it to show the same fleet
    // in lockstep beside the drawn one; a shop never sets it.
    if (ortamDegiskeni("ZENTRIK_TITRESIMSIZ") == "1") {
        secenekler.zar = std::make_shared<SabitZar>();
        gunluk.yaz(
            "ZENTRIK_TITRESIMSIZ=1: yeniden deneme beklemeleri cekilmeden, sabit "
            "(yalniz deneme icin)");
    }
    const YaziciListesiFn yazicilar = izlenenYaziciListesi(std::move(yaziciListesi), gunluk);
    const Hata sonuc = istisnasizCalistir(b, sunucu, std::move(secenekler), yazicilar, gunluk,
                                          std::move(kunye), bildirimler.talep.get());
    return donguSonucu(sonuc, etkinAdres, kayitliAdres, ayarDosyasi, gunluk, *cikti);
}

}  // namespace zentrik
