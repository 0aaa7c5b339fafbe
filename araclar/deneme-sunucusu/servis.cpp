/*
 * Answers the agent API over HTTP. An agent request first meets the pre-routing hook, which logs
 * it and may answer it for a maintenance window or a fault; then a handler checks the token,
 * parses the body and hands the work to Durum, whose errors become status codes. baslat binds the
 * port and starts one listening thread, while pool workers run the handlers. kapan takes the
 * server down and up again on a thread of its own, and durdur ends both. mu_ guards the window and
 * the shutdown flags those paths share.
 */
#include "araclar/deneme-sunucusu/servis.hpp"

#include "temel/metin.hpp"

namespace zentrik::deneme {

namespace {

using httplib::Request;
using httplib::Response;

constexpr size_t enBuyukGovde = 64 << 20;

// An empty result stands for no header, another scheme or no token. "Bearer abc" is 10 characters
// against the 7 of the scheme with its space, so "abc" is left.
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
        // With no comma left, find returns npos, which min turns into the end of the string; bas
        // then passes it and the loop stops. Empty pieces are skipped, so "HAM,,TERMAL," gives HAM
        // and TERMAL.
        size_t son = std::min(s.find(',', bas), s.size());
        if (son > bas) parcalar.push_back(s.substr(bas, son - bas));
        bas = son + 1;
    }
    return parcalar;
}

Sonuc<std::vector<YaziciDurumu>> yazicilariOku(const Request& r, std::string& surum) {
    struct Gelen {
        YaziciDurumu yazici;
        // The flags tell a field that was left out or null from one sent empty; only the first is
        // refused.
        bool adGeldi = false, durumGeldi = false;
    };
    std::vector<Gelen> gelenler;
    DENE(govdeOku(r, [&](JsonAlanlar& f) {
        f.metin("surum", surum);
        f.nesneDizisi("yazicilar", gelenler, [](JsonAlanlar& g, Gelen& y) {
            g.metin("ad", y.yazici.ad, y.adGeldi);
            g.metin("durum", y.yazici.durum, y.durumGeldi);
        });
    }));
    std::vector<YaziciDurumu> liste;
    for (Gelen& g : gelenler) {
        if (!g.adGeldi || !g.durumGeldi) {
            return hataDon(Hata("yazici ad ve durum tasimali", errGecersizIstek));
        }
        liste.push_back(std::move(g.yazici));
    }
    return liste;
}

// The job goes out as a list of one. Its body is base64 since JSON cannot carry arbitrary bytes,
// and a 60 s lease is written as 60000.
std::string isYanitiYaz(const IsKaydi& is, Sure kira) {
    const auto kiraMs = std::chrono::duration_cast<std::chrono::milliseconds>(kira).count();
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("isler").dizi([&] {
            y.nesne([&] {
                y.anahtar("id").metin(is.id);
                y.anahtar("tur").metin("baski");
                y.anahtar("hedef").metin(is.hedef);
                y.anahtar("govde").metin(base64Kodla(is.govde));
                y.anahtar("jeton").metin(is.jeton);
                y.anahtar("kiraMs").tamsayi(kiraMs);
                y.anahtar("bicim").metin(is.bicim);
            });
        });
    });
    return y.cikti();
}

}  // namespace

// Errors are matched by containment, so one wrapped by govdeOku still maps to 400. What the table
// does not list becomes 500.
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
    JsonYazar govde;
    govde.nesne([&] { govde.anahtar("hata").metin(metin); });
    y.set_content(govde.cikti(), "application/json");
}

void hataYanitla(Response& y, const Hata& h) { hataYanitla(y, durumKodu(h), h.metin()); }

void jsonYanitla(Response& y, std::string govde) {
    y.status = 200;
    y.set_content(std::move(govde), "application/json");
}

// The parser's message is kept but rebuilt as errGecersizIstek, which durumKodu maps to 400.
// Callers test the result before they use the fields.
Hata govdeOku(const Request& r, const std::function<void(JsonAlanlar&)>& alanlar) {
    if (Hata h = jsonCoz(r.body, JsonKipi::kati, alanlar)) {
        return Hata::sar("govde cozulemedi: ", Hata(h.metin(), errGecersizIstek));
    }
    return {};
}

Servis::Servis(Durum& durum, ArizaKatmani* ariza, size_t isciSayisi)
    : durum_(durum), ariza_(ariza) {
    // The library owns the pool and makes a new one each time it listens, also after kapan, so the
    // count is captured by value.
    http_.new_task_queue = [isciSayisi] { return new httplib::ThreadPool(isciSayisi); };
    // The library listens with a queue of 5; the socket it made is noted
    // here so kuyruguBuyut can give it more.
    http_.set_socket_options([this](socket_t s) {
        httplib::default_socket_options(s);
        dinleyenSoket_ = s;
    });
    http_.set_payload_max_length(enBuyukGovde);
    // An idle kept-alive connection holds stop() up for this long.
    http_.set_keep_alive_timeout(1);
    // A reply goes out as its head and then its body; with Nagle on, the
    // body waits for the client's delayed acknowledgement, 40 ms a reply.
    http_.set_tcp_nodelay(true);
    ajanYollariniKur();
    yonetimYollariniKur();
    kancalariKur();
}

// The log comes after the maintenance check so that it can say whether the request got a 503;
// faults are applied only to requests outside the window.
void Servis::kancalariKur() {
    http_.set_pre_routing_handler([this](const Request& r, Response& y) {
        const bool bakim = bakimda(r, y);
        istegiKaydet(r, bakim);
        if (bakim) return httplib::Server::HandlerResponse::Handled;
        if (ariza_ != nullptr) return ariza_->oncesi(r, y);
        return httplib::Server::HandlerResponse::Unhandled;
    });
    if (ariza_ != nullptr) {
        http_.set_post_routing_handler(
            [this](const Request& r, Response& y) { ariza_->sonrasi(r, y); });
    }
}

// The window ends at bakimSonu_ itself: 5 s opened at 0 still refuses at 4.999 s and lets through
// at 5 s.
bool Servis::bakimda(const Request& r, Response& y) {
    if (!r.path.starts_with("/ajan/")) return false;
    std::lock_guard kilit(mu_);
    if (durum_.saat().simdi() >= bakimSonu_) return false;
    ++bakimYanitlari_;
    hataYanitla(y, 503, "bakim");
    if (!yenidenDene_.empty()) y.set_header("Retry-After", yenidenDene_);
    return true;
}

void Servis::istegiKaydet(const Request& r, bool bakim) {
    if (!r.path.starts_with("/ajan/")) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        durum_.saat().simdi().time_since_epoch());
    istekKaydi_.ekle(
        {ms.count(), durum_.belirtecSahibi(belirtecAl(r)).value_or(""), r.path, bakim});
}

void Servis::kuyruguBuyut() {
    // Listening again on a socket that listens only changes its queue.
    if (const int s = dinleyenSoket_.exchange(-1); s >= 0) ::listen(s, SOMAXCONN);
}

// A new window replaces the one running, so a `sure` of zero ends it at once.
void Servis::bakimaAl(Sure sure, std::string yenidenDene) {
    std::lock_guard kilit(mu_);
    bakimSonu_ = durum_.saat().simdi() + sure;
    yenidenDene_ = std::move(yenidenDene);
}

bool Servis::kapan(Sure sure) {
    std::lock_guard kilit(mu_);
    if (kapali_ || durdu_) return false;
    kapali_ = true;
    // Joined here, not when it ends: the one before has long finished.
    if (kapanma_.joinable()) kapanma_.join();
    // The caller may be a request handler, and stopping waits for requests in flight, so the work
    // needs another thread.
    kapanma_ = std::thread([this, sure] { kapanmayiBitir(sure); });
    return true;
}

void Servis::kapanmayiBitir(Sure sure) {
    // The long polls end first: stopping waits for every request in flight.
    durum_.beklemeleriKapat(true);
    http_.stop();
    dinleyici_.join();
    // Waiting is allowed again only once no request is left; earlier, a new poll could hold up the
    // stop.
    durum_.beklemeleriKapat(false);
    std::unique_lock kilit(mu_);
    // The refusal is timed on the real clock, from the moment the last request ended. The wait
    // releases mu_, so durdur can set durdu_ and cut it short.
    const auto son = std::chrono::steady_clock::now() + sure;
    if (durduruldu_.wait_until(kilit, son, [this] { return durdu_; })) return;
    // mu_ is held until the server runs again, so durdur either ends the wait or finds a listening
    // server to stop.
    if (http_.bind_to_port("127.0.0.1", port_)) {
        kuyruguBuyut();
        dinle();
    }
    kapali_ = false;
}

Servis::~Servis() { durdur(); }

Sonuc<int> Servis::baslat(int port) {
    const std::string adres = "127.0.0.1";
    int kullanilan =
        port == 0 ? http_.bind_to_any_port(adres) : (http_.bind_to_port(adres, port) ? port : -1);
    if (kullanilan <= 0) {
        return hataDon(Hata(adres + ":" + std::to_string(port) + " dinlenemiyor"));
    }
    port_ = kullanilan;
    kuyruguBuyut();
    dinle();
    return kullanilan;
}

void Servis::dinle() {
    // Reset before the thread starts; a true left from an earlier run would end the wait below too
    // soon.
    dinlemeBitti_ = false;
    dinleyici_ = std::thread([this] {
        http_.listen_after_bind();
        // Lets the wait below end if listening fails before the server is ever seen running.
        dinlemeBitti_ = true;
    });
    // stop() only takes effect once the server runs.
    while (!http_.is_running() && !dinlemeBitti_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// kapanma_ is joined before dinleyici_, since it may still restart that thread, and outside mu_,
// which it needs to finish.
void Servis::durdur() {
    {
        std::lock_guard kilit(mu_);
        durdu_ = true;
    }
    durduruldu_.notify_all();
    if (kapanma_.joinable()) kapanma_.join();
    // Ends the long polls first; otherwise the stop could wait out a poll of up to 120 s.
    durum_.kapat();
    http_.stop();
    if (dinleyici_.joinable()) dinleyici_.join();
}

// Checks the token before `f` runs, so a bad token gives 401 whatever the body holds.
httplib::Server::Handler Servis::yetkili(AjanIsleyici f) {
    return [this, f = std::move(f)](const Request& r, Response& y) {
        auto ajanId = durum_.belirtecSahibi(belirtecAl(r));
        if (!ajanId) return hataYanitla(y, 401, "belirtec gecersiz");
        f(*ajanId, r, y);
    };
}

void Servis::ajanYollariniKur() {
    // Pairing is the one agent route without yetkili: the agent has no token until this answer.
    http_.Post("/ajan/eslestir", [this](const Request& r, Response& y) {
        std::string kod, makineAdi, surum;
        bool kodGeldi = false;
        Hata h = govdeOku(r, [&](JsonAlanlar& f) {
            f.metin("kod", kod, kodGeldi);
            f.metin("makineAdi", makineAdi);
            f.metin("surum", surum);
        });
        if (h) return hataYanitla(y, h);
        // An empty code that was sent passes here and is left to eslestir to refuse.
        if (!kodGeldi) return hataYanitla(y, 400, "kod gerekli");
        auto e = durum_.eslestir(kod, std::move(makineAdi), std::move(surum));
        if (!e) return hataYanitla(y, e.error());
        JsonYazar govde;
        govde.nesne([&] {
            govde.anahtar("ajanBelirteci").metin(e->belirtec);
            govde.anahtar("ajanId").metin(e->ajanId);
        });
        jsonYanitla(y, govde.cikti());
    });

    http_.Put("/ajan/yazicilar",
              yetkili([this](const std::string& ajanId, const Request& r, Response& y) {
                  std::string surum;
                  auto yazicilar = yazicilariOku(r, surum);
                  if (!yazicilar) return hataYanitla(y, yazicilar.error());
                  Hata h = durum_.yazicilariKaydet(ajanId, std::move(surum), std::move(*yazicilar));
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
                  // A negative wait becomes 0 and 500 becomes 120, which bounds how long a poll
                  // holds its worker.
                  bekle = std::clamp<int64_t>(bekle, 0, enUzunBekleme);
                  auto is = durum_.isBekle(ajanId, virgulleBol(r.get_param_value("bicimler")),
                                           std::chrono::seconds(bekle));
                  // Tested before the general error, which would send a reply; a cut poll loses
                  // its connection instead.
                  if (!is && is.error().iceriyor(errBeklemeKesildi)) return baglantiyiKes(r);
                  if (!is) return hataYanitla(y, is.error());
                  if (!*is) {
                      y.status = 204;
                      return;
                  }
                  jsonYanitla(y, isYanitiYaz(**is, durum_.kira()));
              }));

    http_.Post(R"(/ajan/isler/([^/]+)/sonuc)",
               yetkili([this](const std::string& ajanId, const Request& r, Response& y) {
                   bool basildi = false, basildiGeldi = false, jetonGeldi = false;
                   std::string jeton, hata;
                   if (Hata h = govdeOku(r, [&](JsonAlanlar& f) {
                           f.mantiksal("basildi", basildi, basildiGeldi);
                           f.metin("jeton", jeton, jetonGeldi);
                           f.metin("hata", hata);
                       })) {
                       return hataYanitla(y, h);
                   }
                   // `basildi` false is a valid report, so presence is tested and not the value.
                   if (!basildiGeldi || !jetonGeldi) {
                       return hataYanitla(y, 400, "basildi ve jeton gerekli");
                   }
                   Hata h =
                       durum_.sonucKaydet(ajanId, r.matches[1], jeton, basildi, std::move(hata));
                   if (h) return hataYanitla(y, h);
                   y.status = 204;
               }));
}

}  // namespace zentrik::deneme
