#include "ajan/is_defteri.hpp"

#include <algorithm>
#include <optional>
#include <utility>

#include "temel/dosya.hpp"
#include "temel/json.hpp"
#include "temel/metin.hpp"

namespace zentrik {

using namespace std::chrono_literals;

const Hata errAjanDurdu("baski sirasinda ajan durdu; is yeniden basilmadi");

namespace {

using Ms = std::chrono::milliseconds;

constexpr std::string_view kBicimAdi = "zentrik-is-defteri";
constexpr int64_t kSurum = 1;
// An unreadable file is most often one that another program holds open for
// a moment (an antivirus scan, a backup).
constexpr Sure kOkumaIsrari = 1s;
constexpr Sure kOkumaAraligi = 100ms;
// The file is rewritten when it passes this, or twice its last rewritten
// length, whichever is more: a job leaves some 350 bytes behind, so about
// once in two hundred jobs.
constexpr uint64_t kEnKucukSikistirma = 64 * 1024;
// Times and leases further than this from now are taken as this far: no
// entry lives that long, and the arithmetic stays far from overflowing.
constexpr Ms kEnUzakFark = std::chrono::duration_cast<Ms>(24h * 366);

const char* durumAdi(DefterDurumu d) {
    switch (d) {
        case DefterDurumu::elde:
            return "elde";
        case DefterDurumu::basildi:
            return "basildi";
        case DefterDurumu::basilmadi:
            return "basilmadi";
    }
    return "";
}

// The monotonic clock starts again with the machine, so a time that must
// outlive the process (a lease end, an entry's age) goes to the file as
// wall-clock milliseconds and comes back measured from the moment of reading.
// A wall clock stepped in between moves it by the step; nothing better
// survives a restart. The reader never lets a job's times come back later
// than the moment of reading, so a clock set back cannot stretch a lease.
int64_t duvarMs(Zaman an, Zaman simdi, DuvarZamani duvar) {
    const Sure fark = std::clamp<Sure>(an - simdi, -kEnUzakFark, kEnUzakFark);
    return std::chrono::floor<Ms>(duvar.time_since_epoch() + fark).count();
}

Zaman monotonZaman(int64_t ms, Zaman simdi, DuvarZamani duvar) {
    const int64_t simdiMs = std::chrono::floor<Ms>(duvar.time_since_epoch()).count();
    const int64_t sinir = kEnUzakFark.count();
    const int64_t fark = ms > simdiMs + sinir   ? sinir
                         : ms < simdiMs - sinir ? -sinir
                                                : ms - simdiMs;
    return simdi + Ms(fark);
}

// The one lookup by id, for the reader's list and the journal's alike.
template <typename Kayitlar>
auto konum(Kayitlar& kayitlar, const std::string& id) {
    return std::find_if(kayitlar.begin(), kayitlar.end(),
                        [&](const DefterKaydi& k) { return k.id == id; });
}

bool kiraSonuVar(const DefterKaydi& k) { return k.kiraMs > 0 && k.alindigiAn != Zaman{}; }

std::string baslikSatiri() {
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("defter").metin(kBicimAdi);
        y.anahtar("surum").tamsayi(kSurum);
    });
    return y.cikti() + '\n';
}

std::string kayitSatiri(const DefterKaydi& k, Zaman simdi, DuvarZamani duvar) {
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("id").metin(k.id);
        y.anahtar("durum").metin(durumAdi(k.durum));
        y.anahtar("jeton").metin(k.jeton);
        y.anahtar("kiraMs").tamsayi(k.kiraMs);
        if (kiraSonuVar(k)) {
            y.anahtar("kiraSonu").tamsayi(duvarMs(k.alindigiAn + Ms(k.kiraMs), simdi, duvar));
        }
        y.anahtar("an").tamsayi(duvarMs(k.an, simdi, duvar));
        if (k.durum == DefterDurumu::basilmadi) y.anahtar("hata").metin(k.hata);
    });
    return y.cikti() + '\n';
}

std::string silmeSatiri(const std::string& id) {
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("id").metin(id);
        y.anahtar("durum").metin("silindi");
    });
    return y.cikti() + '\n';
}

Hata basligiOku(std::string_view satir) {
    std::string ad;
    int64_t surum = 0;
    DENE(jsonCoz(satir, JsonKipi::kati, [&](JsonAlanlar& f) {
        f.metin("defter", ad);
        f.tamsayi("surum", surum);
    }));
    if (ad != kBicimAdi) return Hata("is defteri degil");
    if (surum != kSurum) return Hata("bilinmeyen surum " + std::to_string(surum));
    return {};
}

// One record: the entry's whole new state, or its removal (nothing).
Sonuc<std::optional<DefterKaydi>> kaydiOku(std::string_view satir, std::string& id, Zaman simdi,
                                           DuvarZamani duvar) {
    std::string durum;
    DefterKaydi k;
    int64_t kiraSonu = 0;
    int64_t an = 0;
    bool kiraSonuGeldi = false;
    bool anGeldi = false;
    DENE(jsonCoz(satir, JsonKipi::kati, [&](JsonAlanlar& f) {
        f.metin("id", id);
        f.metin("durum", durum);
        f.metin("jeton", k.jeton);
        f.tamsayi("kiraMs", k.kiraMs);
        f.tamsayi("kiraSonu", kiraSonu, kiraSonuGeldi);
        f.tamsayi("an", an, anGeldi);
        f.metin("hata", k.hata);
    }));
    if (id.empty()) return hataDon(Hata("kayitta id yok"));
    if (durum == "silindi") return std::optional<DefterKaydi>();
    if (durum == "elde") {
        k.durum = DefterDurumu::elde;
    } else if (durum == "basildi") {
        k.durum = DefterDurumu::basildi;
    } else if (durum == "basilmadi") {
        k.durum = DefterDurumu::basilmadi;
    } else {
        return hataDon(Hata("bilinmeyen durum " + tirnakla(durum)));
    }
    if (k.jeton.empty() || !anGeldi) return hataDon(Hata("kayitta jeton ya da an yok"));
    k.id = id;
    if (k.durum != DefterDurumu::basilmadi) k.hata.clear();
    k.kiraMs = std::min(k.kiraMs, kEnUzakFark.count());
    k.an = std::min(monotonZaman(an, simdi, duvar), simdi);
    if (kiraSonuGeldi && k.kiraMs > 0) {
        k.alindigiAn = std::min(monotonZaman(kiraSonu, simdi, duvar) - Ms(k.kiraMs), simdi);
    }
    return std::optional<DefterKaydi>(std::move(k));
}

void uygula(std::vector<DefterKaydi>& kayitlar, const std::string& id,
            std::optional<DefterKaydi> yeni) {
    const auto it = konum(kayitlar, id);
    if (it == kayitlar.end()) {
        if (yeni) kayitlar.push_back(std::move(*yeni));
    } else if (yeni) {
        *it = std::move(*yeni);
    } else {
        kayitlar.erase(it);
    }
}

}  // namespace

Is kayittakiIs(const DefterKaydi& k) {
    Is is;
    is.Id = k.id;
    is.Jeton = k.jeton;
    is.KiraMs = k.kiraMs;
    is.AlindigiAn = k.alindigiAn;
    return is;
}

Hata kayittakiHata(const DefterKaydi& k) {
    switch (k.durum) {
        case DefterDurumu::elde:
            return errAjanDurdu;
        case DefterDurumu::basildi:
            return {};
        case DefterDurumu::basilmadi:
            return Hata(k.hata);
    }
    return {};
}

// The journal's format, version 1: UTF-8 text, one JSON object per line, each
// line ended by "\n". The first line names the format:
//
//     {"defter":"zentrik-is-defteri","surum":1}
//
// Every later line is one record, the whole new state of one job's entry:
//
//     {"id":"A","durum":"elde","jeton":"j-A","kiraMs":20000,"kiraSonu":1767225620000,"an":1767225600000}
//     {"id":"A","durum":"basilmadi","jeton":"j-A","kiraMs":20000,"kiraSonu":...,"an":...,"hata":"kagit
//     bitti"}
//     {"id":"A","durum":"silindi"}
//
// "durum" is "elde" (about to go to the printer, or going), "basildi",
// "basilmadi" (with "hata", the text reported) or "silindi" (the entry is
// gone). "an" is when the job was first written down and "kiraSonu" its lease
// end (only for a job with a lease), both in milliseconds of wall-clock time
// since 1970-01-01 UTC; "kiraMs" is the lease as the service gave it. A later
// record of an id replaces the earlier one. Keys match without regard to
// letter case and unknown keys are ignored, as in the settings file.
//
// A power cut can only cut the last line short, since every write ends with
// its "\n": text after the last "\n" is left out on its own. Anything else
// that does not read (a header of another format or version, a line that is
// not such a record) makes the file damaged: a bad header loses the whole
// file, a bad record only itself.
DefterOkumasi defterOku(std::string_view metin, Zaman simdi, DuvarZamani duvar) {
    DefterOkumasi o;
    const size_t sonSatirSonu = metin.rfind('\n');
    const size_t tamBoy = sonSatirSonu == std::string_view::npos ? 0 : sonSatirSonu + 1;
    o.yarimSon = tamBoy < metin.size();
    size_t bas = 0;
    for (size_t no = 1; bas < tamBoy; ++no) {
        const size_t son = metin.find('\n', bas);
        const std::string_view satir = metin.substr(bas, son - bas);
        bas = son + 1;
        if (no == 1) {
            if (Hata h = basligiOku(satir)) {
                o.bozukluk = Hata::sar("satir 1: ", h);
                return o;
            }
            continue;
        }
        std::string id;
        Sonuc<std::optional<DefterKaydi>> kayit = kaydiOku(satir, id, simdi, duvar);
        if (!kayit) {
            if (!o.bozukluk)
                o.bozukluk = Hata::sar("satir " + std::to_string(no) + ": ", kayit.error());
            continue;
        }
        uygula(o.kayitlar, id, std::move(*kayit));
    }
    return o;
}

std::string defterMetni(const std::vector<DefterKaydi>& kayitlar, Zaman simdi, DuvarZamani duvar) {
    std::string metin = baslikSatiri();
    for (const DefterKaydi& k : kayitlar) metin += kayitSatiri(k, simdi, duvar);
    return metin;
}

std::string isDefteriYolu(const std::string& dizin) {
    return yolBirlestir(dizin, "is-defteri.jsonl");
}

IsDefteri::IsDefteri(std::string yol, const Baglam& b, Gunluk& gunluk, const DefterOkuyucu& oku)
    : yol_(std::move(yol)),
      saat_(b.saat()),
      gunluk_(gunluk),
      sikistirmaSiniri_(kEnKucukSikistirma) {
    const Sonuc<std::string> metin = israrlaOku(b, oku);
    if (!metin) {
        if (!metin.error().iceriyor(errDosyaYok)) kenaraAlinacak(Sorun::okunamadi, metin.error());
        return;
    }
    DefterOkumasi o = defterOku(*metin, saat_.simdi(), saat_.duvar());
    kayitlar_ = std::move(o.kayitlar);
    boy_ = metin->size();
    sikistirmaSiniri_ = std::max(kEnKucukSikistirma, 2 * boy_);
    if (o.bozukluk) {
        kenaraAlinacak(Sorun::bozuk, o.bozukluk);
    } else if (o.yarimSon) {
        gunluk_.yaz("is defterinin son kaydi yarim kalmis, atlandi");
    }
    const bool sigdirildi = !sigdir().empty();
    // What follows the cut, the damage or the dropped entries must not be
    // written after them. A file still to be moved aside waits for the next write.
    if ((o.yarimSon || sigdirildi || yenidenYazilmali_) && !kenar_) {
        if (Hata h = yenidenYaz()) gunluk_.yaz("is defteri yazilamadi: " + h.metin());
    }
}

Sonuc<std::string> IsDefteri::israrlaOku(const Baglam& b, const DefterOkuyucu& oku) {
    const Zaman son = b.simdi() + kOkumaIsrari;
    Sonuc<std::string> metin = oku(yol_);
    while (!metin && !metin.error().iceriyor(errDosyaYok) && b.simdi() < son &&
           uyu(b, kOkumaAraligi)) {
        metin = oku(yol_);
    }
    return metin;
}

const DefterKaydi* IsDefteri::bul(const std::string& id) const {
    const auto it = konum(kayitlar_, id);
    return it == kayitlar_.end() ? nullptr : &*it;
}

Hata IsDefteri::elde(const Is& is) {
    DefterKaydi yeni{.id = is.Id,
                     .jeton = is.Jeton,
                     .kiraMs = std::min(is.KiraMs, kEnUzakFark.count()),
                     .alindigiAn = is.AlindigiAn,
                     .an = saat_.simdi(),
                     .durum = DefterDurumu::elde,
                     .hata = {}};
    DefterKaydi* k = kayit(is.Id);
    if (k == nullptr) k = &kayitlar_.emplace_back();
    *k = std::move(yeni);
    std::string satirlar = kayitSatiri(*k, saat_.simdi(), saat_.duvar());
    for (const std::string& id : sigdir()) satirlar = silmeSatiri(id) + satirlar;
    return ekle(satirlar, Kalicilik::diskte);
}

Hata IsDefteri::yenidenVerildi(const Is& is) {
    DefterKaydi* k = kayit(is.Id);
    if (k == nullptr) return {};
    k->jeton = is.Jeton;
    k->kiraMs = std::min(is.KiraMs, kEnUzakFark.count());
    k->alindigiAn = is.AlindigiAn;
    return yaz(*k, Kalicilik::diskte);
}

Hata IsDefteri::sonuc(const std::string& id, bool basildi, std::string hata) {
    DefterKaydi* k = kayit(id);
    if (k == nullptr) return {};
    k->durum = basildi ? DefterDurumu::basildi : DefterDurumu::basilmadi;
    k->hata = basildi ? std::string() : std::move(hata);
    return yaz(*k, Kalicilik::diskte);
}

Hata IsDefteri::sil(const std::string& id) {
    const auto it = konum(kayitlar_, id);
    if (it == kayitlar_.end()) return {};
    kayitlar_.erase(it);
    return ekle(silmeSatiri(id), Kalicilik::sistemde);
}

// The oldest entries go while there are too many, each with its line: their
// results are lost, and a job among them handed out again prints again.
std::vector<std::string> IsDefteri::sigdir() {
    std::vector<std::string> dusenler;
    while (kayitlar_.size() > kEnCokKayit) {
        const auto eski = std::min_element(
            kayitlar_.begin(), kayitlar_.end(),
            [](const DefterKaydi& a, const DefterKaydi& b) { return a.an < b.an; });
        gunluk_.yaz("is " + kacisla(eski->id) +
                    " is defterinden cikarildi, sonucu bildirilmedi: defter en cok " +
                    std::to_string(kEnCokKayit) + " is tutar");
        dusenler.push_back(eski->id);
        kayitlar_.erase(eski);
    }
    return dusenler;
}

DefterKaydi* IsDefteri::kayit(const std::string& id) {
    const auto it = konum(kayitlar_, id);
    return it == kayitlar_.end() ? nullptr : &*it;
}

// What the file holds may be all that is left of some jobs, so it is never
// replaced before it is moved aside; while it cannot be, the journal lives in
// memory only and each write tries the move again.
void IsDefteri::kenaraAlinacak(Sorun sorun, const Hata& neden) {
    kenar_ = Kenar{sorun, neden};
    yenidenYazilmali_ = true;
    if (Hata h = kenaraAl()) {
        gunluk_.yaz(kenarNedeni() + " ve kenara alinamadi (" + h.metin() +
                    "); kenara alinana dek uzerine yazilmayacak");
    }
}

// A file that has gone meanwhile has nothing left to keep.
Hata IsDefteri::kenaraAl() {
    const bool bozuk = kenar_->sorun == Sorun::bozuk;
    const std::string kenar = yol_ + (bozuk ? ".bozuk" : ".okunamadi");
    if (Hata h = dosyaTasi(yol_, kenar)) {
        if (!h.iceriyor(errDosyaYok)) return h;
    } else {
        gunluk_.yaz(kenarNedeni() + "; " + kenar + " olarak kenara alindi, " +
                    (bozuk ? "okunabilen kayitlarla yenisi baslatildi" : "yenisi bos baslatildi"));
    }
    kenar_.reset();
    return {};
}

std::string IsDefteri::kenarNedeni() const {
    return std::string("is defteri ") + (kenar_->sorun == Sorun::bozuk ? "bozuk" : "okunamadi") +
           " (" + kenar_->neden.metin() + ")";
}

Hata IsDefteri::yaz(const DefterKaydi& k, Kalicilik kalicilik) {
    return ekle(kayitSatiri(k, saat_.simdi(), saat_.duvar()), kalicilik);
}

Hata IsDefteri::ekle(const std::string& satir, Kalicilik kalicilik) {
    if (yenidenYazilmali_ || boy_ + satir.size() > sikistirmaSiniri_) return yenidenYaz();
    const std::string veri = boy_ == 0 ? baslikSatiri() + satir : satir;
    if (Hata h = dosyayaEkle(yol_, veri, kalicilik)) {
        // Part of it may have reached the file.
        yenidenYazilmali_ = true;
        return h;
    }
    boy_ += veri.size();
    return {};
}

// Always on the disk: the rename replaces the whole file at once.
Hata IsDefteri::yenidenYaz() {
    if (kenar_) {
        if (Hata h = kenaraAl()) return Hata::sar("is defteri kenara alinamadi: ", h);
    }
    const std::string metin = defterMetni(kayitlar_, saat_.simdi(), saat_.duvar());
    if (Hata h = dosyaDegistir(yol_, metin)) {
        yenidenYazilmali_ = true;
        return h;
    }
    yenidenYazilmali_ = false;
    boy_ = metin.size();
    sikistirmaSiniri_ = std::max(kEnKucukSikistirma, 2 * boy_);
    return {};
}

}  // namespace zentrik
