// The development service's HTTP side: the agent API exactly as the agent
// speaks it, and the "/yonetim/" endpoints through which people and tests
// drive the service. It listens on 127.0.0.1 only.
#pragma once

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "araclar/deneme-sunucusu/ariza.hpp"
#include "araclar/deneme-sunucusu/durum.hpp"
#include "araclar/deneme-sunucusu/istek_kaydi.hpp"
#include "temel/json.hpp"

namespace zentrik::deneme {

// The longest long poll the service holds open, whatever `bekle` asks for.
inline constexpr int64_t enUzunBekleme = 120;
// Long polls hold a worker each, so there are more workers than agents a
// developer runs at once; a fleet run asks for more.
inline constexpr size_t varsayilanIsciSayisi = 32;

class Servis {
  public:
    // `ariza`, when given, puts its faults on the agent API.
    explicit Servis(Durum& durum, ArizaKatmani* ariza = nullptr,
                    size_t isciSayisi = varsayilanIsciSayisi);
    ~Servis();
    Servis(const Servis&) = delete;
    Servis& operator=(const Servis&) = delete;

    // Starts listening on 127.0.0.1:`port` (0 picks a free port) and returns
    // the port in use.
    Sonuc<int> baslat(int port);
    // Ends the long polls, stops listening and waits for the requests in flight.
    void durdur();

    // The ways to take the service down on purpose, as a restart or an
    // overload would. For `sure` the agent API answers 503, with
    // `yenidenDene` as its Retry-After unless that is empty.
    void bakimaAl(Sure sure, std::string yenidenDene);
    // Cuts every long poll open now and then takes no connection for
    // `sure`; then listens on the same port again. False when it is already
    // down.
    bool kapan(Sure sure);
    // How many requests were answered 503 for maintenance so far.
    int64_t bakimYanitlari() const { return bakimYanitlari_; }
    // Every request to the agent API as it arrived.
    IstekKaydi& istekKaydi() { return istekKaydi_; }

  private:
    using AjanIsleyici =
        std::function<void(const std::string& ajanId, const httplib::Request&, httplib::Response&)>;
    void kancalariKur();
    // Answers a request to the agent API with 503 while the service is down for maintenance.
    bool bakimda(const httplib::Request& r, httplib::Response& y);
    void istegiKaydet(const httplib::Request& r, bool bakim);
    // A burst of a whole fleet's connections in the same millisecond finds
    // room in the queue of the socket that listens.
    void kuyruguBuyut();
    void dinle();
    // Listens again on the port in use once the refusal is over, unless the service stops first.
    void kapanmayiBitir(Sure sure);
    // Answers 401 unless the request carries the token of a paired agent.
    httplib::Server::Handler yetkili(AjanIsleyici f);
    void ajanYollariniKur();
    void yonetimYollariniKur();

    Durum& durum_;
    ArizaKatmani* ariza_;
    httplib::Server http_;
    int port_ = 0;
    std::thread dinleyici_;
    std::atomic<bool> dinlemeBitti_{false};

    std::mutex mu_;
    std::condition_variable durduruldu_;
    bool durdu_ = false;
    Zaman bakimSonu_{};
    std::string yenidenDene_;
    std::atomic<int64_t> bakimYanitlari_{0};
    IstekKaydi istekKaydi_;
    std::atomic<int> dinleyenSoket_{-1};
    std::thread kapanma_;
    bool kapali_ = false;
};

// The status code that answers `h`, and the answer itself: {"hata":"..."}.
int durumKodu(const Hata& h);
void hataYanitla(httplib::Response& y, int durum, const std::string& metin);
void hataYanitla(httplib::Response& y, const Hata& h);
void jsonYanitla(httplib::Response& y, std::string govde);
// Reads the request body, a JSON object, into the fields `alanlar`
// declares; an error for 400.
Hata govdeOku(const httplib::Request& r, const std::function<void(JsonAlanlar&)>& alanlar);

}  // namespace zentrik::deneme
