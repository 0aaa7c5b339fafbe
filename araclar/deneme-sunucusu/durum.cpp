/*
 * Keeps pairing codes, agents, jobs and results behind one mutex and sends each change of the
 * stored data through degistir, which writes it to disk if there is a file and wakes the long
 * polls. A code is traded for an agent's token, jobs are queued for that agent, a poll leases
 * them, and a result with the job's token closes them. A job without a result returns to the queue
 * simply by its lease running out. Counters and the switches for dropping results or cutting polls
 * live outside the stored data, so a restart resets them.
 */
#include "araclar/deneme-sunucusu/durum.hpp"

#include <algorithm>

#include "araclar/deneme-sunucusu/durum_dosyasi.hpp"
#include "araclar/deneme-sunucusu/gizli.hpp"
#include "temel/metin.hpp"

namespace zentrik::deneme {

const Hata errGecersizIstek("istek gecersiz");
const Hata errKodGecersiz("eslestirme kodu gecersiz veya kullanilmis");
const Hata errAjanYok("ajan bulunamadi");
const Hata errAjanIptal("ajanin belirteci iptal edilmis");
const Hata errIsYok("is bulunamadi");
const Hata errJetonGecersiz("jeton bu ise ait degil");
const Hata errSonucVar("bu isin sonucu zaten alindi");
const Hata errSonucDusuruldu("sonuc deneme icin dusuruldu");
const Hata errBeklemeKesildi("uzun bekleme kesildi");

namespace {

// Codes are shown in capitals; what a person types back may differ in case
// or carry spaces around it.
std::string kodDuzelt(std::string_view kod) {
    // Must give the very text that kodUret hashed, or the code is not found: " ab3k " becomes
    // "AB3K". Only ASCII letters are changed, whatever the locale.
    std::string k(kirp(kod));
    for (char& c : k) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return k;
}

// The pointer leads into `v` and holds only until its agent list changes, so use it within the
// same change.
Ajan* ajanBul(Veri& v, const std::string& id) {
    auto it =
        std::find_if(v.ajanlar.begin(), v.ajanlar.end(), [&](const Ajan& a) { return a.id == id; });
    return it == v.ajanlar.end() ? nullptr : &*it;
}

// A job never handed out counts as free, and the end itself is already outside the lease: one
// ending at 12:00:00 can be given out again at 12:00:00.
bool kiraBitti(const IsKaydi& is, DuvarZamani simdi) {
    return is.teslimSayisi == 0 || is.kiraBitis <= simdi;
}

}  // namespace

std::string isDurumu(const IsKaydi& is, DuvarZamani simdi) {
    if (is.sonuc) return is.sonuc->basildi ? "basildi" : "basarisiz";
    // Must come before the lease check, as kiraBitti is also true for a job never handed out.
    if (is.teslimSayisi == 0) return "sirada";
    return kiraBitti(is, simdi) ? "kira-doldu" : "kirada";
}

Sonuc<std::unique_ptr<Durum>> Durum::ac(std::filesystem::path dosya, std::shared_ptr<Saat> saat,
                                        Sure kira) {
    Veri veri = dosya.empty() ? Veri() : DENE(veriOku(dosya));
    return std::unique_ptr<Durum>(
        new Durum(std::move(dosya), std::move(saat), kira, std::move(veri)));
}

Durum::Durum(std::filesystem::path dosya, std::shared_ptr<Saat> saat, Sure kira, Veri veri)
    : dosya_(std::move(dosya)), saat_(std::move(saat)), kira_(kira), veri_(std::move(veri)) {}

Hata Durum::degistir(const std::function<Hata(Veri&)>& f) {
    if (dosya_.empty()) {
        // Nothing can fail after `f` here, and every `f` checks before it
        // changes anything; so no copy, which with thousands of jobs would
        // cost more than everything else.
        DENE(f(veri_));
        degisti_.notify_all();
        return {};
    }
    // `f` works on a copy and veri_ is replaced only after the write, so a refused change or a
    // failed write leaves memory and file agreeing on the old state. What `f` changes outside its
    // Veri is not undone.
    Veri yeni = veri_;
    DENE(f(yeni));
    DENE(veriYaz(dosya_, yeni));
    veri_ = std::move(yeni);
    degisti_.notify_all();
    return {};
}

Sonuc<std::string> Durum::kodUret() {
    std::string kod = DENE(rastgeleKod());
    // Only the hash is stored, so the returned code cannot be read back from the state later.
    const std::string kodOzeti = DENE(ozet(kod));
    std::lock_guard k(mu_);
    DENE(degistir([&](Veri& v) {
        v.kodOzetleri.push_back(kodOzeti);
        return Hata();
    }));
    return kod;
}

Sonuc<Eslesme> Durum::eslestir(std::string_view kod, std::string makineAdi, std::string surum) {
    const std::string kodOzeti = DENE(ozet(kodDuzelt(kod)));
    const std::string belirtec = DENE(rastgeleHex(32));
    const std::string belirtecOzeti = DENE(ozet(belirtec));

    Eslesme e{belirtec, ""};
    std::lock_guard k(mu_);
    DENE(degistir([&](Veri& v) {
        auto it = std::find(v.kodOzetleri.begin(), v.kodOzetleri.end(), kodOzeti);
        if (it == v.kodOzetleri.end()) return errKodGecersiz;
        // Using up the code and adding the agent are one change: the code works once, and if the
        // write fails it is still there for another try.
        v.kodOzetleri.erase(it);
        e.ajanId = "ajan-" + std::to_string(++v.sonAjanNo);
        v.ajanlar.push_back(
            Ajan{e.ajanId, belirtecOzeti, std::move(makineAdi), std::move(surum), saat_->duvar()});
        return Hata();
    }));
    return e;
}

std::optional<std::string> Durum::belirtecSahibi(std::string_view belirtec) {
    auto aranan = ozet(belirtec);
    // Revoked agents have an empty hash and are skipped below.
    if (!aranan || belirtec.empty()) return std::nullopt;
    std::lock_guard k(mu_);
    for (const auto& a : veri_.ajanlar) {
        if (!a.belirtecOzeti.empty() && sabitSureliEsit(a.belirtecOzeti, *aranan)) return a.id;
    }
    return std::nullopt;
}

Hata Durum::iptalEt(const std::string& ajanId) {
    std::lock_guard k(mu_);
    return degistir([&](Veri& v) {
        Ajan* a = ajanBul(v, ajanId);
        if (a == nullptr) return errAjanYok;
        // The agent's record and jobs stay; with no hash its token matches nothing and isEkle
        // answers errAjanIptal. Revoking twice succeeds.
        a->belirtecOzeti.clear();
        return Hata();
    });
}

Hata Durum::yazicilariKaydet(const std::string& ajanId, std::string surum,
                             std::vector<YaziciDurumu> yazicilar) {
    std::lock_guard k(mu_);
    DENE(degistir([&](Veri& v) {
        YaziciRaporu rapor{ajanId, std::move(surum), saat_->duvar(), std::move(yazicilar)};
        auto it = std::find_if(v.raporlar.begin(), v.raporlar.end(),
                               [&](const YaziciRaporu& r) { return r.ajanId == ajanId; });
        if (it == v.raporlar.end()) {
            v.raporlar.push_back(std::move(rapor));
        } else {
            *it = std::move(rapor);
        }
        return Hata();
    }));
    ++sayaclar_.yaziciRaporlari;
    return {};
}

Sonuc<std::string> Durum::isEkle(const std::string& ajanId, std::string hedef, std::string bicim,
                                 std::string govde) {
    if (bicim != "HAM" && bicim != "TERMAL") {
        return hataDon(Hata("bicim HAM ya da TERMAL olmali", errGecersizIstek));
    }
    if (hedef.empty()) return hataDon(Hata("hedef gerekli", errGecersizIstek));
    // Made once per job and kept over later deliveries, so a result from an earlier lease is still
    // accepted after the job was handed out again.
    std::string jeton = DENE(rastgeleHex(16));

    std::string id;
    std::lock_guard k(mu_);
    DENE(degistir([&](Veri& v) {
        const Ajan* a = ajanBul(v, ajanId);
        if (a == nullptr) return errAjanYok;
        if (a->belirtecOzeti.empty()) return errAjanIptal;
        id = "is-" + std::to_string(++v.sonIsNo);
        IsKaydi is;
        is.id = id;
        is.ajanId = ajanId;
        is.hedef = std::move(hedef);
        is.bicim = std::move(bicim);
        is.govde = std::move(govde);
        is.jeton = std::move(jeton);
        is.eklenmeAn = saat_->duvar();
        v.isler.push_back(std::move(is));
        return Hata();
    }));
    return id;
}

// Jobs are appended, so the first match is the oldest. An empty `bicimler` takes every format. The
// index holds only while the caller keeps mu_.
std::optional<size_t> Durum::siradakiIs(const std::string& ajanId,
                                        const std::vector<std::string>& bicimler) {
    const DuvarZamani simdi = saat_->duvar();
    for (size_t i = 0; i < veri_.isler.size(); ++i) {
        const IsKaydi& is = veri_.isler[i];
        bool anlasilir = bicimler.empty() ||
                         std::find(bicimler.begin(), bicimler.end(), is.bicim) != bicimler.end();
        if (is.ajanId == ajanId && !is.sonuc && anlasilir && kiraBitti(is, simdi)) return i;
    }
    return std::nullopt;
}

// Formats are not looked at, so a poll may wake for a job it cannot take; it then just waits
// again.
std::optional<DuvarZamani> Durum::ilkKiraBitisi(const std::string& ajanId) {
    const DuvarZamani simdi = saat_->duvar();
    std::optional<DuvarZamani> ilk;
    for (const IsKaydi& is : veri_.isler) {
        if (is.ajanId != ajanId || is.sonuc || kiraBitti(is, simdi)) continue;
        if (!ilk || is.kiraBitis < *ilk) ilk = is.kiraBitis;
    }
    return ilk;
}

Sonuc<std::optional<IsKaydi>> Durum::isBekle(const std::string& ajanId,
                                             const std::vector<std::string>& bicimler,
                                             std::chrono::milliseconds sure) {
    using Monoton = std::chrono::steady_clock;
    // The deadline is on the steady clock, so setting the wall clock does not move it. The queue
    // is looked at before the first wait, so a `sure` of 0 still hands out a job that is ready.
    const auto son = Monoton::now() + sure;
    std::unique_lock k(mu_);
    // Remembered at entry so that a cut hits only polls already open: when the count goes from 3
    // to 4, those holding 3 end and one that starts afterwards holds 4.
    const uint64_t nesil = kesmeNesli_;
    ++bekleyenler_;
    // Lowers the count on every way out. It is declared after the lock and so destroyed before it,
    // while mu_ is still held.
    struct Ayril {
        int64_t& bekleyenler;
        ~Ayril() { --bekleyenler; }
    } ayril{bekleyenler_};
    while (!kapali_) {
        if (beklemelerKapali_ || kesmeNesli_ != nesil) return hataDon(errBeklemeKesildi);
        if (auto i = siradakiIs(ajanId, bicimler)) {
            IsKaydi verilen;
            DENE(degistir([&](Veri& v) {
                // The index was found in veri_ but also fits the copy, since mu_ has been held
                // since the search.
                IsKaydi& is = v.isler[*i];
                ++is.teslimSayisi;
                is.kiraBitis = saat_->duvar() + kira_;
                verilen = is;
                return Hata();
            }));
            return verilen;
        }
        // A lease that runs out during the wait frees its job for this poll.
        auto uyan = son;
        if (auto bitis = ilkKiraBitisi(ajanId)) {
            // Lease ends are wall clock times, so the time left is carried over to the steady
            // clock. With 20 s left on a lease and 30 s on the poll, it wakes after 20 s and looks
            // again.
            uyan = std::min(uyan, Monoton::now() + std::chrono::duration_cast<Monoton::duration>(
                                                       *bitis - saat_->duvar()));
        }
        // A timeout before the deadline was only a lease ending, so the loop goes round.
        if (degisti_.wait_until(k, uyan) == std::cv_status::timeout && Monoton::now() >= son) break;
    }
    return std::optional<IsKaydi>();
}

Hata Durum::sonucKaydet(const std::string& ajanId, const std::string& isId,
                        const std::string& jeton, bool basildi, std::string hata) {
    bool kiraDisi = false;
    std::lock_guard k(mu_);
    DENE(degistir([&](Veri& v) {
        auto it = std::find_if(v.isler.begin(), v.isler.end(), [&](const IsKaydi& is) {
            return is.id == isId && is.ajanId == ajanId;
        });
        if (it == v.isler.end()) return errIsYok;
        if (!sabitSureliEsit(it->jeton, jeton)) return errJetonGecersiz;
        if (it->sonuc) return errSonucVar;
        // Comes after the other checks, so only results that would have been stored use up the
        // count; after sonuclariDusur(2) two are refused and the third is kept. Both counters are
        // members, not part of `v`, so they keep their change although an error is returned. The
        // job stays without a result and is handed out again once its lease ends.
        if (dusurulecek_ > 0) {
            --dusurulecek_;
            ++sayaclar_.dusurulenSonuclar;
            return errSonucDusuruldu;
        }
        it->sonuc = IsSonucu{basildi, basildi ? std::string() : std::move(hata), saat_->duvar()};
        // A late result is stored all the same and only counted. One arriving exactly at the
        // lease's end is not late.
        kiraDisi = it->kiraBitis < it->sonuc->an;
        return Hata();
    }));
    ++sayaclar_.kaydedilenSonuclar;
    if (kiraDisi) ++sayaclar_.kiraDisiSonuclar;
    return {};
}

void Durum::sonuclariDusur(int64_t adet) {
    std::lock_guard k(mu_);
    // Replaces what was left of an earlier count rather than adding to it; a negative number means
    // none.
    dusurulecek_ = std::max<int64_t>(adet, 0);
}

Sayaclar Durum::sayaclar() {
    std::lock_guard k(mu_);
    return sayaclar_;
}

Veri Durum::anlikGoruntu() {
    std::lock_guard k(mu_);
    return veri_;
}

void Durum::kapat() {
    std::lock_guard k(mu_);
    // Checked before the cut flags in isBekle, so polls end with no job rather than an error.
    // Nothing here sets it back.
    kapali_ = true;
    degisti_.notify_all();
}

int64_t Durum::beklemeleriKes() {
    std::lock_guard k(mu_);
    ++kesmeNesli_;
    degisti_.notify_all();
    // The woken polls need mu_ to leave, so none of them has lowered the count yet.
    return bekleyenler_;
}

void Durum::beklemeleriKapat(bool kapali) {
    std::lock_guard k(mu_);
    // While set, a new poll fails before it looks at the queue, even if a job is ready.
    beklemelerKapali_ = kapali;
    degisti_.notify_all();
}

}  // namespace zentrik::deneme
