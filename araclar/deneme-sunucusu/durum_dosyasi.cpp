#include "araclar/deneme-sunucusu/durum_dosyasi.hpp"

#include <rapidjson/prettywriter.h>

#include "araclar/deneme-sunucusu/json.hpp"
#include "temel/dosya.hpp"
#include "temel/metin.hpp"

namespace zentrik::deneme {

namespace {

using rapidjson::Value;
using DosyaYazici = rapidjson::PrettyWriter<rapidjson::StringBuffer>;

int64_t milisaniye(DuvarZamani an) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(an.time_since_epoch()).count();
}

DuvarZamani milisaniyeden(int64_t ms) {
    return DuvarZamani(
        std::chrono::duration_cast<DuvarZamani::duration>(std::chrono::milliseconds(ms)));
}

void yaz(DosyaYazici& w, const Ajan& a) {
    w.StartObject();
    w.Key("id"), w.String(a.id);
    w.Key("belirtecOzeti"), w.String(a.belirtecOzeti);
    w.Key("makineAdi"), w.String(a.makineAdi);
    w.Key("surum"), w.String(a.surum);
    w.Key("eslesmeAn"), w.Int64(milisaniye(a.eslesmeAn));
    w.EndObject();
}

void yaz(DosyaYazici& w, const YaziciRaporu& r) {
    w.StartObject();
    w.Key("ajanId"), w.String(r.ajanId);
    w.Key("surum"), w.String(r.surum);
    w.Key("an"), w.Int64(milisaniye(r.an));
    w.Key("yazicilar"), w.StartArray();
    for (const auto& y : r.yazicilar) {
        w.StartObject();
        w.Key("ad"), w.String(y.ad);
        w.Key("durum"), w.String(y.durum);
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
}

void yaz(DosyaYazici& w, const IsKaydi& is) {
    w.StartObject();
    w.Key("id"), w.String(is.id);
    w.Key("ajanId"), w.String(is.ajanId);
    w.Key("hedef"), w.String(is.hedef);
    w.Key("bicim"), w.String(is.bicim);
    w.Key("govde"), w.String(base64Kodla(is.govde));
    w.Key("jeton"), w.String(is.jeton);
    w.Key("eklenmeAn"), w.Int64(milisaniye(is.eklenmeAn));
    w.Key("teslimSayisi"), w.Int64(is.teslimSayisi);
    w.Key("kiraBitis"), w.Int64(milisaniye(is.kiraBitis));
    if (is.sonuc) {
        w.Key("sonuc"), w.StartObject();
        w.Key("basildi"), w.Bool(is.sonuc->basildi);
        w.Key("hata"), w.String(is.sonuc->hata);
        w.Key("an"), w.Int64(milisaniye(is.sonuc->an));
        w.EndObject();
    }
    w.EndObject();
}

template <class T>
void diziYaz(DosyaYazici& w, const char* ad, const std::vector<T>& ogeler) {
    w.Key(ad), w.StartArray();
    for (const auto& o : ogeler) yaz(w, o);
    w.EndArray();
}

std::string belge(const Veri& v) {
    rapidjson::StringBuffer tampon;
    DosyaYazici w(tampon);
    w.StartObject();
    w.Key("sonAjanNo"), w.Uint64(v.sonAjanNo);
    w.Key("sonIsNo"), w.Uint64(v.sonIsNo);
    w.Key("kodOzetleri"), w.StartArray();
    for (const auto& k : v.kodOzetleri) w.String(k);
    w.EndArray();
    diziYaz(w, "ajanlar", v.ajanlar);
    diziYaz(w, "raporlar", v.raporlar);
    diziYaz(w, "isler", v.isler);
    w.EndObject();
    return std::string(tampon.GetString(), tampon.GetSize()) + "\n";
}

// Reads members of a known shape; the first member of a wrong type is
// remembered and turns the whole file into an error.
class Okuyucu {
  public:
    std::string metin(const Value& o, const char* ad) {
        const Value* v = bul(o, ad, &Value::IsString);
        return v ? std::string(v->GetString(), v->GetStringLength()) : std::string();
    }
    int64_t tamsayi(const Value& o, const char* ad) {
        const Value* v = bul(o, ad, &Value::IsInt64);
        return v ? v->GetInt64() : 0;
    }
    uint64_t sayac(const Value& o, const char* ad) {
        const Value* v = bul(o, ad, &Value::IsUint64);
        return v ? v->GetUint64() : 0;
    }
    bool mantik(const Value& o, const char* ad) {
        const Value* v = bul(o, ad, &Value::IsBool);
        return v && v->GetBool();
    }
    DuvarZamani an(const Value& o, const char* ad) { return milisaniyeden(tamsayi(o, ad)); }
    // Each element of the array `ad` that is an object; anything else is an error.
    template <class F>
    void herNesne(const Value& o, const char* ad, F&& f) {
        const Value* v = bul(o, ad, &Value::IsArray);
        if (!v) return;
        for (const auto& e : v->GetArray()) {
            if (!e.IsObject()) {
                hatali(ad);
                return;
            }
            f(e);
        }
    }
    std::vector<std::string> metinler(const Value& o, const char* ad) {
        std::vector<std::string> s;
        const Value* v = bul(o, ad, &Value::IsArray);
        if (!v) return s;
        for (const auto& e : v->GetArray()) {
            if (!e.IsString()) {
                hatali(ad);
                break;
            }
            s.emplace_back(e.GetString(), e.GetStringLength());
        }
        return s;
    }
    void hatali(const char* ad) {
        if (hata.empty()) hata = std::string("uye gecersiz: ") + ad;
    }

    std::string hata;

  private:
    const Value* bul(const Value& o, const char* ad, bool (Value::*tur)() const) {
        const Value* v = uye(o, ad);
        if (v == nullptr || v->IsNull()) return nullptr;
        if (!(v->*tur)()) {
            hatali(ad);
            return nullptr;
        }
        return v;
    }
};

IsKaydi isOku(Okuyucu& o, const Value& e) {
    IsKaydi is;
    is.id = o.metin(e, "id");
    is.ajanId = o.metin(e, "ajanId");
    is.hedef = o.metin(e, "hedef");
    is.bicim = o.metin(e, "bicim");
    is.jeton = o.metin(e, "jeton");
    is.eklenmeAn = o.an(e, "eklenmeAn");
    is.teslimSayisi = o.tamsayi(e, "teslimSayisi");
    is.kiraBitis = o.an(e, "kiraBitis");
    auto govde = base64Coz(o.metin(e, "govde"));
    if (govde) {
        is.govde = std::move(*govde);
    } else {
        o.hatali("govde");
    }
    if (const Value* s = uye(e, "sonuc"); s && s->IsObject()) {
        is.sonuc = IsSonucu{o.mantik(*s, "basildi"), o.metin(*s, "hata"), o.an(*s, "an")};
    }
    return is;
}

Sonuc<Veri> coz(const std::string& icerik) {
    const rapidjson::Document d = DENE(jsonCoz(icerik));
    if (!d.IsObject()) return hataDon(Hata("json nesnesi degil"));
    Okuyucu o;
    Veri v;
    v.sonAjanNo = o.sayac(d, "sonAjanNo");
    v.sonIsNo = o.sayac(d, "sonIsNo");
    v.kodOzetleri = o.metinler(d, "kodOzetleri");
    o.herNesne(d, "ajanlar", [&](const Value& e) {
        v.ajanlar.push_back(Ajan{o.metin(e, "id"), o.metin(e, "belirtecOzeti"),
                                 o.metin(e, "makineAdi"), o.metin(e, "surum"),
                                 o.an(e, "eslesmeAn")});
    });
    o.herNesne(d, "raporlar", [&](const Value& e) {
        YaziciRaporu r{o.metin(e, "ajanId"), o.metin(e, "surum"), o.an(e, "an"), {}};
        o.herNesne(e, "yazicilar", [&](const Value& y) {
            r.yazicilar.push_back(YaziciDurumu{o.metin(y, "ad"), o.metin(y, "durum")});
        });
        v.raporlar.push_back(std::move(r));
    });
    o.herNesne(d, "isler", [&](const Value& e) { v.isler.push_back(isOku(o, e)); });
    if (!o.hata.empty()) return hataDon(Hata(o.hata));
    return v;
}

}  // namespace

Sonuc<Veri> veriOku(const std::filesystem::path& dosya) {
    const Sonuc<std::string> icerik = dosyaOku(dosya.string());
    if (!icerik && icerik.error().iceriyor(errDosyaYok)) return Veri{};
    Sonuc<Veri> v = icerik ? coz(*icerik) : hataDon(icerik.error());
    if (!v) {
        return hataDon(
            Hata::sar("durum dosyasi " + tirnakla(dosya.string()) + " okunamadi: ", v.error()));
    }
    return v;
}

Hata veriYaz(const std::filesystem::path& dosya, const Veri& veri) {
    if (Hata h = dosyaDegistir(dosya.string(), belge(veri))) {
        return Hata::sar("durum dosyasi " + tirnakla(dosya.string()) + " yazilamadi: ", h);
    }
    return {};
}

}  // namespace zentrik::deneme
