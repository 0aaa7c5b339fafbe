#include "araclar/deneme-sunucusu/servis.hpp"

#include "araclar/deneme-sunucusu/json.hpp"
#include "temel/metin.hpp"

namespace zentrik::deneme {

namespace {

using httplib::Request;
using httplib::Response;

// Long polls hold a worker each, so there are more workers than agents a
// developer runs at once.
constexpr size_t isciSayisi = 32;
constexpr size_t enBuyukGovde = 64 << 20;

std::string belirtecAl(const Request& r) {
    const std::string baslik = r.get_header_value("Authorization");
    constexpr std::string_view sema = "bearer ";
    if (baslik.size() <= sema.size()) return {};
    if (!asciiHarfDuyarsizEsit(std::string_view(baslik).substr(0, sema.size()), sema)) return {};
    return baslik.substr(sema.size());
}

std::vector<std::string> virgulleBol(const std::string& s) {
    std::vector<std::string> parcalar;
    size_t bas = 0;
    while (bas < s.size()) {
        size_t son = std::min(s.find(',', bas), s.size());
        if (son > bas) parcalar.push_back(s.substr(bas, son - bas));
        bas = son + 1;
    }
    return parcalar;
}

Sonuc<std::vector<YaziciDurumu>> yazicilariOku(const rapidjson::Value& govde) {
    std::vector<YaziciDurumu> liste;
    const auto* dizi = uye(govde, "yazicilar");
    if (dizi == nullptr || dizi->IsNull()) return liste;
    if (!dizi->IsArray()) return hataDon(Hata("yazicilar dizi degil", errGecersizIstek));
    for (const auto& y : dizi->GetArray()) {
        auto ad = metinUye(y, "ad");
        auto durum = metinUye(y, "durum");
        if (!ad || !durum) return hataDon(Hata("yazici ad ve durum tasimali", errGecersizIstek));
        liste.push_back(YaziciDurumu{*ad, *durum});
    }
    return liste;
}

std::string isYanitiYaz(const IsKaydi& is, Sure kira) {
    const auto kiraMs = std::chrono::duration_cast<std::chrono::milliseconds>(kira).count();
    return jsonYaz([&](JsonYazici& w) {
        w.StartObject();
        w.Key("isler"), w.StartArray(), w.StartObject();
        w.Key("id"), w.String(is.id);
        w.Key("tur"), w.String("baski");
        w.Key("hedef"), w.String(is.hedef);
        w.Key("govde"), w.String(base64Kodla(is.govde));
        w.Key("jeton"), w.String(is.jeton);
        w.Key("kiraMs"), w.Int64(kiraMs);
        w.Key("bicim"), w.String(is.bicim);
        w.EndObject(), w.EndArray();
        w.EndObject();
    });
}

}  // namespace

int durumKodu(const Hata& h) {
    static const std::pair<const Hata*, int> tablo[] = {
        {&errGecersizIstek, 400}, {&errKodGecersiz, 403},    {&errAjanYok, 404},
        {&errIsYok, 404},         {&errAjanIptal, 409},      {&errJetonGecersiz, 409},
        {&errSonucVar, 409},      {&errSonucDusuruldu, 500},
    };
    for (const auto& [hata, kod] : tablo) {
        if (h.iceriyor(*hata)) return kod;
    }
    return 500;
}

void hataYanitla(Response& y, int durum, const std::string& metin) {
    y.status = durum;
    y.set_content(jsonYaz([&](JsonYazici& w) {
                      w.StartObject();
                      w.Key("hata"), w.String(metin);
                      w.EndObject();
                  }),
                  "application/json");
}

void hataYanitla(Response& y, const Hata& h) { hataYanitla(y, durumKodu(h), h.metin()); }

void jsonYanitla(Response& y, std::string govde) {
    y.status = 200;
    y.set_content(std::move(govde), "application/json");
}

Sonuc<rapidjson::Document> nesneGovde(const Request& r) {
    auto d = jsonCoz(r.body);
    if (!d)
        return hataDon(Hata::sar("govde cozulemedi: ", Hata(d.error().metin(), errGecersizIstek)));
    if (!d->IsObject()) return hataDon(Hata("govde json nesnesi degil", errGecersizIstek));
    return d;
}

Servis::Servis(Durum& durum, ArizaKatmani* ariza) : durum_(durum) {
    http_.new_task_queue = [] { return new httplib::ThreadPool(isciSayisi); };
    http_.set_payload_max_length(enBuyukGovde);
    // An idle kept-alive connection holds stop() up for this long.
    http_.set_keep_alive_timeout(1);
    // A reply goes out as its head and then its body; with Nagle on, the
    // body waits for the client's delayed acknowledgement, 40 ms a reply.
    http_.set_tcp_nodelay(true);
    ajanYollariniKur();
    yonetimYollariniKur();
    if (ariza != nullptr) ariza->kur(http_);
}

Servis::~Servis() { durdur(); }

Sonuc<int> Servis::baslat(int port) {
    const std::string adres = "127.0.0.1";
    int kullanilan =
        port == 0 ? http_.bind_to_any_port(adres) : (http_.bind_to_port(adres, port) ? port : -1);
    if (kullanilan <= 0) {
        return hataDon(Hata(adres + ":" + std::to_string(port) + " dinlenemiyor"));
    }
    dinleyici_ = std::thread([this] {
        http_.listen_after_bind();
        dinlemeBitti_ = true;
    });
    // stop() only takes effect once the server runs.
    while (!http_.is_running() && !dinlemeBitti_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return kullanilan;
}

void Servis::durdur() {
    durum_.kapat();
    http_.stop();
    if (dinleyici_.joinable()) dinleyici_.join();
}

httplib::Server::Handler Servis::yetkili(AjanIsleyici f) {
    return [this, f = std::move(f)](const Request& r, Response& y) {
        auto ajanId = durum_.belirtecSahibi(belirtecAl(r));
        if (!ajanId) return hataYanitla(y, 401, "belirtec gecersiz");
        f(*ajanId, r, y);
    };
}

void Servis::ajanYollariniKur() {
    http_.Post("/ajan/eslestir", [this](const Request& r, Response& y) {
        auto d = nesneGovde(r);
        if (!d) return hataYanitla(y, d.error());
        auto kod = metinUye(*d, "kod");
        if (!kod) return hataYanitla(y, 400, "kod gerekli");
        auto e = durum_.eslestir(*kod, metinUye(*d, "makineAdi").value_or(""),
                                 metinUye(*d, "surum").value_or(""));
        if (!e) return hataYanitla(y, e.error());
        jsonYanitla(y, jsonYaz([&](JsonYazici& w) {
                        w.StartObject();
                        w.Key("ajanBelirteci"), w.String(e->belirtec);
                        w.Key("ajanId"), w.String(e->ajanId);
                        w.EndObject();
                    }));
    });

    http_.Put("/ajan/yazicilar",
              yetkili([this](const std::string& ajanId, const Request& r, Response& y) {
                  auto d = nesneGovde(r);
                  if (!d) return hataYanitla(y, d.error());
                  auto yazicilar = yazicilariOku(*d);
                  if (!yazicilar) return hataYanitla(y, yazicilar.error());
                  Hata h = durum_.yazicilariKaydet(ajanId, metinUye(*d, "surum").value_or(""),
                                                   std::move(*yazicilar));
                  if (h) return hataYanitla(y, h);
                  y.status = 204;
              }));

    http_.Get("/ajan/isler",
              yetkili([this](const std::string& ajanId, const Request& r, Response& y) {
                  int64_t bekle = 0;
                  if (r.has_param("bekle")) {
                      const Sonuc<int64_t> n = tamsayiOku(r.get_param_value("bekle"), 10);
                      if (!n) return hataYanitla(y, 400, "bekle gecersiz");
                      bekle = *n;
                  }
                  bekle = std::clamp<int64_t>(bekle, 0, enUzunBekleme);
                  auto is = durum_.isBekle(ajanId, virgulleBol(r.get_param_value("bicimler")),
                                           std::chrono::seconds(bekle));
                  if (!is) return hataYanitla(y, is.error());
                  if (!*is) {
                      y.status = 204;
                      return;
                  }
                  jsonYanitla(y, isYanitiYaz(**is, durum_.kira()));
              }));

    http_.Post(R"(/ajan/isler/([^/]+)/sonuc)",
               yetkili([this](const std::string& ajanId, const Request& r, Response& y) {
                   auto d = nesneGovde(r);
                   if (!d) return hataYanitla(y, d.error());
                   const auto* basildi = uye(*d, "basildi");
                   auto jeton = metinUye(*d, "jeton");
                   if (basildi == nullptr || !basildi->IsBool() || !jeton) {
                       return hataYanitla(y, 400, "basildi ve jeton gerekli");
                   }
                   Hata h = durum_.sonucKaydet(ajanId, r.matches[1], *jeton, basildi->GetBool(),
                                               metinUye(*d, "hata").value_or(""));
                   if (h) return hataYanitla(y, h);
                   y.status = 204;
               }));
}

}  // namespace zentrik::deneme
