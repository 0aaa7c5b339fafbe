// The "/yonetim/" endpoints: what a developer or a test does to the service
// from outside the agent API. The service listens on loopback only, so they
// carry no token of their own.
#include <ctime>

#include "araclar/deneme-sunucusu/json.hpp"
#include "araclar/deneme-sunucusu/servis.hpp"
#include "temel/metin.hpp"

namespace zentrik::deneme {

namespace {

using httplib::Request;
using httplib::Response;

std::string anMetni(DuvarZamani an) {
    std::time_t t = std::chrono::system_clock::to_time_t(an);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char tampon[32];
    std::strftime(tampon, sizeof tampon, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return tampon;
}

std::string ajanlarListesi(const Veri& v) {
    return jsonYaz([&](JsonYazici& w) {
        w.StartObject();
        w.Key("ajanlar"), w.StartArray();
        for (const auto& a : v.ajanlar) {
            w.StartObject();
            w.Key("id"), w.String(a.id);
            w.Key("makineAdi"), w.String(a.makineAdi);
            w.Key("surum"), w.String(a.surum);
            w.Key("eslesmeAn"), w.String(anMetni(a.eslesmeAn));
            w.Key("iptal"), w.Bool(a.belirtecOzeti.empty());
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    });
}

std::string yazicilarListesi(const Veri& v) {
    return jsonYaz([&](JsonYazici& w) {
        w.StartObject();
        w.Key("raporlar"), w.StartArray();
        for (const auto& r : v.raporlar) {
            w.StartObject();
            w.Key("ajanId"), w.String(r.ajanId);
            w.Key("surum"), w.String(r.surum);
            w.Key("an"), w.String(anMetni(r.an));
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
        w.EndArray();
        w.EndObject();
    });
}

std::string islerListesi(const Veri& v, DuvarZamani simdi) {
    return jsonYaz([&](JsonYazici& w) {
        w.StartObject();
        w.Key("isler"), w.StartArray();
        for (const auto& is : v.isler) {
            w.StartObject();
            w.Key("id"), w.String(is.id);
            w.Key("ajanId"), w.String(is.ajanId);
            w.Key("hedef"), w.String(is.hedef);
            w.Key("bicim"), w.String(is.bicim);
            w.Key("boyut"), w.Uint64(is.govde.size());
            w.Key("durum"), w.String(isDurumu(is, simdi));
            w.Key("teslimSayisi"), w.Int64(is.teslimSayisi);
            w.Key("eklenmeAn"), w.String(anMetni(is.eklenmeAn));
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    });
}

std::string sonuclarListesi(const Veri& v) {
    std::vector<const IsKaydi*> bitenler;
    for (const auto& is : v.isler) {
        if (is.sonuc) bitenler.push_back(&is);
    }
    std::stable_sort(bitenler.begin(), bitenler.end(), [](const IsKaydi* a, const IsKaydi* b) {
        return a->sonuc->an < b->sonuc->an;
    });
    return jsonYaz([&](JsonYazici& w) {
        w.StartObject();
        w.Key("sonuclar"), w.StartArray();
        for (const IsKaydi* is : bitenler) {
            w.StartObject();
            w.Key("isId"), w.String(is->id);
            w.Key("ajanId"), w.String(is->ajanId);
            w.Key("basildi"), w.Bool(is->sonuc->basildi);
            w.Key("hata"), w.String(is->sonuc->hata);
            w.Key("an"), w.String(anMetni(is->sonuc->an));
            w.EndObject();
        }
        w.EndArray();
        w.EndObject();
    });
}

std::string tekUye(const char* ad, const std::string& deger) {
    return jsonYaz([&](JsonYazici& w) {
        w.StartObject();
        w.Key(ad), w.String(deger);
        w.EndObject();
    });
}

}  // namespace

void Servis::yonetimYollariniKur() {
    http_.Post("/yonetim/kod", [this](const Request&, Response& y) {
        auto kod = durum_.kodUret();
        if (!kod) return hataYanitla(y, kod.error());
        jsonYanitla(y, tekUye("kod", *kod));
    });

    http_.Post("/yonetim/isler", [this](const Request& r, Response& y) {
        auto d = nesneGovde(r);
        if (!d) return hataYanitla(y, d.error());
        auto govde = base64Coz(metinUye(*d, "govde").value_or(""));
        if (!govde) return hataYanitla(y, 400, "govde base64 degil");
        auto id =
            durum_.isEkle(metinUye(*d, "ajanId").value_or(""), metinUye(*d, "hedef").value_or(""),
                          metinUye(*d, "bicim").value_or(""), std::move(*govde));
        if (!id) return hataYanitla(y, id.error());
        jsonYanitla(y, tekUye("id", *id));
    });

    http_.Post(R"(/yonetim/ajanlar/([^/]+)/iptal)", [this](const Request& r, Response& y) {
        if (Hata h = durum_.iptalEt(r.matches[1])) return hataYanitla(y, h);
        y.status = 204;
    });

    http_.Post("/yonetim/sonuc-dusur", [this](const Request& r, Response& y) {
        auto d = nesneGovde(r);
        if (!d) return hataYanitla(y, d.error());
        const auto* adet = uye(*d, "adet");
        if (adet == nullptr || !adet->IsInt64()) return hataYanitla(y, 400, "adet gerekli");
        durum_.sonuclariDusur(adet->GetInt64());
        y.status = 204;
    });

    http_.Get("/yonetim/ajanlar", [this](const Request&, Response& y) {
        jsonYanitla(y, ajanlarListesi(durum_.anlikGoruntu()));
    });
    http_.Get("/yonetim/yazicilar", [this](const Request&, Response& y) {
        jsonYanitla(y, yazicilarListesi(durum_.anlikGoruntu()));
    });
    http_.Get("/yonetim/isler", [this](const Request&, Response& y) {
        jsonYanitla(y, islerListesi(durum_.anlikGoruntu(), durum_.simdi()));
    });
    http_.Get("/yonetim/sonuclar", [this](const Request&, Response& y) {
        jsonYanitla(y, sonuclarListesi(durum_.anlikGoruntu()));
    });
}

}  // namespace zentrik::deneme
