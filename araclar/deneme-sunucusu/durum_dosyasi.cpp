/*
 * Converts the whole state, a Veri, into one JSON document and back. Writing runs from veriYaz
 * through belge, which picks a yaz overload by element type. Reading runs from veriOku through
 * coz, which shares one Okuyucu among its nested readers and looks at the collected error once, at
 * the end. Member names are spelled separately on the two sides, so a rename has to be made in
 * both. Times are stored as whole milliseconds since the clock's epoch, job bodies as Base64.
 */
#include "araclar/deneme-sunucusu/durum_dosyasi.hpp"

#include "temel/dosya.hpp"
#include "temel/json_agac.hpp"
#include "temel/metin.hpp"

namespace zentrik::deneme {

namespace {

// Drops what is finer than a millisecond, so a time read back can differ slightly from the one in
// memory: 1.2349 s is stored as 1234.
int64_t milisaniye(DuvarZamani an) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(an.time_since_epoch()).count();
}

// The cast scales the count to the clock's own tick: 1500 ms becomes 1500000000 when that tick is
// a nanosecond.
DuvarZamani milisaniyeden(int64_t ms) {
    return DuvarZamani(
        std::chrono::duration_cast<DuvarZamani::duration>(std::chrono::milliseconds(ms)));
}

void yaz(JsonYazar& y, const Ajan& a) {
    y.nesne([&] {
        y.anahtar("id").metin(a.id);
        y.anahtar("belirtecOzeti").metin(a.belirtecOzeti);
        y.anahtar("makineAdi").metin(a.makineAdi);
        y.anahtar("surum").metin(a.surum);
        y.anahtar("eslesmeAn").tamsayi(milisaniye(a.eslesmeAn));
    });
}

// Fixes the time format of the shared raporYaz to a number, because coz reads "an" back through
// tamsayi; text here would make the file unreadable.
void yaz(JsonYazar& y, const YaziciRaporu& r) {
    raporYaz(y, r, [](JsonYazar& j, DuvarZamani an) { j.tamsayi(milisaniye(an)); });
}

void yaz(JsonYazar& y, const IsKaydi& is) {
    y.nesne([&] {
        y.anahtar("id").metin(is.id);
        y.anahtar("ajanId").metin(is.ajanId);
        y.anahtar("hedef").metin(is.hedef);
        y.anahtar("bicim").metin(is.bicim);
        // A body may hold arbitrary bytes, which a JSON string cannot carry as they are; isOku
        // decodes it again.
        y.anahtar("govde").metin(base64Kodla(is.govde));
        y.anahtar("jeton").metin(is.jeton);
        y.anahtar("eklenmeAn").tamsayi(milisaniye(is.eklenmeAn));
        y.anahtar("teslimSayisi").tamsayi(is.teslimSayisi);
        y.anahtar("kiraBitis").tamsayi(milisaniye(is.kiraBitis));
        // Left out rather than written as null while the job has no result; isOku turns the
        // absence back into an empty optional.
        if (is.sonuc) {
            y.anahtar("sonuc").nesne([&] {
                y.anahtar("basildi").mantiksal(is.sonuc->basildi);
                y.anahtar("hata").metin(is.sonuc->hata);
                y.anahtar("an").tamsayi(milisaniye(is.sonuc->an));
            });
        }
    });
}

// The yaz overload for T must be declared above this template: the overloads sit in an unnamed
// namespace, which argument-dependent lookup at instantiation does not search.
template <class T>
void diziYaz(JsonYazar& y, const char* ad, const std::vector<T>& ogeler) {
    y.anahtar(ad).dizi([&] {
        for (const auto& o : ogeler) yaz(y, o);
    });
}

// The counters are far below 2^63, so they go as signed integers.
std::string belge(const Veri& v) {
    JsonYazar y(true);
    y.nesne([&] {
        y.anahtar("sonAjanNo").tamsayi(static_cast<int64_t>(v.sonAjanNo));
        y.anahtar("sonIsNo").tamsayi(static_cast<int64_t>(v.sonIsNo));
        y.anahtar("kodOzetleri").dizi([&] {
            for (const auto& k : v.kodOzetleri) y.metin(k);
        });
        diziYaz(y, "ajanlar", v.ajanlar);
        diziYaz(y, "raporlar", v.raporlar);
        diziYaz(y, "isler", v.isler);
    });
    return y.cikti() + "\n";
}

// Reads members of a known shape; the first member of a wrong type is
// remembered and turns the whole file into an error.
class Okuyucu {
  public:
    // An absent or null member reads as "" without an error; one of another type also gives "",
    // but bul has then recorded the error.
    std::string metin(const JsonDeger& o, const char* ad) {
        return bul(o, ad, JsonTuru::metin).metin().value_or("");
    }
    int64_t tamsayi(const JsonDeger& o, const char* ad) {
        const JsonDeger& v = bul(o, ad, JsonTuru::sayi);
        // Covers both an absent member, which is simply 0, and a wrong type, which bul has already
        // reported.
        if (v.tur() != JsonTuru::sayi) return 0;
        const std::optional<int64_t> n = v.tamsayi();
        // Being a JSON number is not enough: one that cannot be delivered as int64_t is an error
        // too.
        if (!n) hatali(ad);
        return n.value_or(0);
    }
    uint64_t sayac(const JsonDeger& o, const char* ad) {
        const int64_t n = tamsayi(o, ad);
        // Without this check a stored -1 would become 18446744073709551615 in the cast, and the
        // numbering would go on from there.
        if (n < 0) hatali(ad);
        return n < 0 ? 0 : static_cast<uint64_t>(n);
    }
    bool mantik(const JsonDeger& o, const char* ad) {
        return bul(o, ad, JsonTuru::mantiksal).mantiksal().value_or(false);
    }
    // An absent time reads as 0 and so becomes the clock's epoch.
    DuvarZamani an(const JsonDeger& o, const char* ad) { return milisaniyeden(tamsayi(o, ad)); }
    // Each element of the array `ad` that is an object; anything else is an error.
    template <class F>
    void herNesne(const JsonDeger& o, const char* ad, F&& f) {
        for (const JsonDeger& e : bul(o, ad, JsonTuru::dizi).ogeler()) {
            if (e.tur() != JsonTuru::nesne) {
                // Elements before the bad one have already gone to f. That does no harm, since coz
                // drops the half-filled Veri once an error is recorded.
                hatali(ad);
                return;
            }
            f(e);
        }
    }
    std::vector<std::string> metinler(const JsonDeger& o, const char* ad) {
        std::vector<std::string> s;
        for (const JsonDeger& e : bul(o, ad, JsonTuru::dizi).ogeler()) {
            std::optional<std::string> m = e.metin();
            if (!m) {
                hatali(ad);
                break;
            }
            s.push_back(std::move(*m));
        }
        return s;
    }
    void hatali(const char* ad) {
        // Later errors do not replace the first, so the message names the earliest bad member in
        // reading order.
        if (hata.empty()) hata = std::string("uye gecersiz: ") + ad;
    }

    // Empty as long as nothing has failed; the readers return defaults and go on, so the caller
    // has to test this before using what they returned.
    std::string hata;

  private:
    // The member, or null when it is absent, null or of another type (the
    // last an error).
    const JsonDeger& bul(const JsonDeger& o, const char* ad, JsonTuru tur) {
        // Static because bul returns a reference, which to a local value would dangle. Handing out
        // a null value lets the callers fall back to their defaults.
        static const JsonDeger yok;
        const JsonDeger& v = o[ad];
        // Tested before the type, so a file without some member still loads, with the default in
        // its place.
        if (v.tur() == JsonTuru::bos) return v;
        if (v.tur() != tur) {
            hatali(ad);
            return yok;
        }
        return v;
    }
};

// Returns a job even when members are bad; the failure travels in `o`, which the caller checks.
IsKaydi isOku(Okuyucu& o, const JsonDeger& e) {
    IsKaydi is;
    is.id = o.metin(e, "id");
    is.ajanId = o.metin(e, "ajanId");
    is.hedef = o.metin(e, "hedef");
    is.bicim = o.metin(e, "bicim");
    is.jeton = o.metin(e, "jeton");
    is.eklenmeAn = o.an(e, "eklenmeAn");
    is.teslimSayisi = o.tamsayi(e, "teslimSayisi");
    is.kiraBitis = o.an(e, "kiraBitis");
    // The text can be a valid JSON string and still not be Base64, so decoding has its own error
    // path into the same reader.
    auto govde = base64Coz(o.metin(e, "govde"));
    if (govde) {
        is.govde = std::move(*govde);
    } else {
        o.hatali("govde");
    }
    if (const JsonDeger& s = e["sonuc"]; s.tur() == JsonTuru::nesne) {
        is.sonuc = IsSonucu{o.mantik(s, "basildi"), o.metin(s, "hata"), o.an(s, "an")};
    }
    return is;
}

Sonuc<Veri> coz(const std::string& icerik) {
    const JsonDeger d = DENE(JsonDeger::coz(icerik));
    // The readers look members up by name, so the top level must be an object before any of them
    // runs.
    if (d.tur() != JsonTuru::nesne) return hataDon(Hata("json nesnesi degil"));
    Okuyucu o;
    Veri v;
    v.sonAjanNo = o.sayac(d, "sonAjanNo");
    v.sonIsNo = o.sayac(d, "sonIsNo");
    v.kodOzetleri = o.metinler(d, "kodOzetleri");
    o.herNesne(d, "ajanlar", [&](const JsonDeger& e) {
        // The values are positional and must follow the field order of Ajan. Four of them are
        // strings, so swapping two would still compile.
        v.ajanlar.push_back(Ajan{o.metin(e, "id"), o.metin(e, "belirtecOzeti"),
                                 o.metin(e, "makineAdi"), o.metin(e, "surum"),
                                 o.an(e, "eslesmeAn")});
    });
    o.herNesne(d, "raporlar", [&](const JsonDeger& e) {
        YaziciRaporu r{o.metin(e, "ajanId"), o.metin(e, "surum"), o.an(e, "an"), {}};
        // The nested array goes through the same reader, so a bad printer entry fails the whole
        // file just as a bad report does.
        o.herNesne(e, "yazicilar", [&](const JsonDeger& y) {
            r.yazicilar.push_back(YaziciDurumu{o.metin(y, "ad"), o.metin(y, "durum")});
        });
        v.raporlar.push_back(std::move(r));
    });
    o.herNesne(d, "isler", [&](const JsonDeger& e) { v.isler.push_back(isOku(o, e)); });
    // The one place where collected errors take effect; returning v before this test could pass
    // off a partly read state as complete.
    if (!o.hata.empty()) return hataDon(Hata(o.hata));
    return v;
}

}  // namespace

Sonuc<Veri> veriOku(const std::filesystem::path& dosya) {
    const Sonuc<std::string> icerik = dosyaOku(dosya.string());
    // Just the missing file counts as empty. Were other read failures treated alike, the next
    // veriYaz could replace a file that still holds data.
    if (!icerik && icerik.error().iceriyor(errDosyaYok)) return Veri{};
    Sonuc<Veri> v = icerik ? coz(*icerik) : hataDon(icerik.error());
    if (!v) {
        return hataDon(
            Hata::sar("durum dosyasi " + tirnakla(dosya.string()) + " okunamadi: ", v.error()));
    }
    return v;
}

// Shared by the state file and the list of reports, so a member added here appears in both.
void raporYaz(JsonYazar& y, const YaziciRaporu& r,
              const std::function<void(JsonYazar&, DuvarZamani)>& an) {
    y.nesne([&] {
        y.anahtar("ajanId").metin(r.ajanId);
        y.anahtar("surum").metin(r.surum);
        // The callback gets the writer right after the key and must write exactly one value, or
        // the object is malformed.
        an(y.anahtar("an"), r.an);
        y.anahtar("yazicilar").dizi([&] {
            for (const auto& yazici : r.yazicilar) {
                y.nesne([&] {
                    y.anahtar("ad").metin(yazici.ad);
                    y.anahtar("durum").metin(yazici.durum);
                });
            }
        });
    });
}

Hata veriYaz(const std::filesystem::path& dosya, const Veri& veri) {
    // Hata tests true when it holds an error, so the body is the failure path. The document is
    // built in full before the file is touched.
    if (Hata h = dosyaDegistir(dosya.string(), belge(veri))) {
        return Hata::sar("durum dosyasi " + tirnakla(dosya.string()) + " yazilamadi: ", h);
    }
    return {};
}

}  // namespace zentrik::deneme
