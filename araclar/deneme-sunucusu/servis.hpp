// The development service's HTTP side: the agent API exactly as the agent
// speaks it, and the "/yonetim/" endpoints through which people and tests
// drive the service. It listens on 127.0.0.1 only.
#pragma once

#include <httplib.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "araclar/deneme-sunucusu/ariza.hpp"
#include "araclar/deneme-sunucusu/durum.hpp"
#include "temel/json.hpp"

namespace zentrik::deneme {

// The longest long poll the service holds open, whatever `bekle` asks for.
inline constexpr int64_t enUzunBekleme = 120;

class Servis {
  public:
    // `ariza`, when given, puts its faults on the agent API.
    explicit Servis(Durum& durum, ArizaKatmani* ariza = nullptr);
    ~Servis();
    Servis(const Servis&) = delete;
    Servis& operator=(const Servis&) = delete;

    // Starts listening on 127.0.0.1:`port` (0 picks a free port) and returns
    // the port in use.
    Sonuc<int> baslat(int port);
    // Ends the long polls, stops listening and waits for the requests in flight.
    void durdur();

  private:
    using AjanIsleyici =
        std::function<void(const std::string& ajanId, const httplib::Request&, httplib::Response&)>;
    // Answers 401 unless the request carries the token of a paired agent.
    httplib::Server::Handler yetkili(AjanIsleyici f);
    void ajanYollariniKur();
    void yonetimYollariniKur();

    Durum& durum_;
    const ArizaKatmani* ariza_;
    httplib::Server http_;
    std::thread dinleyici_;
    std::atomic<bool> dinlemeBitti_{false};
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
