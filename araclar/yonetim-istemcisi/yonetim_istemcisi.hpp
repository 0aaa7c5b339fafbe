// A client of a running service's "/yonetim/" endpoints on 127.0.0.1: the
// tool's own commands and the end-to-end tests drive the service through it.
// A failed request reads "sunucu 404: <the reply's hata>" or
// "127.0.0.1:8765 ulasilamadi: <why>".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "temel/hata.hpp"

namespace zentrik::deneme {

// What the service counted since it started ("/yonetim/sayaclar").
struct SunucuSayaclari {
    int64_t yaziciRaporlari = 0;     // printer reports stored
    int64_t kaydedilenSonuclar = 0;  // results stored
    int64_t dusurulenSonuclar = 0;   // valid results answered 500 on purpose
    int64_t kiraDisiSonuclar = 0;    // results stored after their job's lease had run out
    int64_t bakimYanitlari = 0;      // agent API requests answered 503 for maintenance
    // The faults put on the agent API: {"isler/500", 3}, in the service's order.
    std::vector<std::pair<std::string, int64_t>> arizalar;
};

// A request to the agent API as the service recorded its arrival.
struct KayitliIstek {
    int64_t ms = 0;  // on the service's monotonic clock
    std::string ajanId;
    std::string yol;
    bool bakim = false;  // answered 503 for maintenance
};

class YonetimIstemcisi {
  public:
    explicit YonetimIstemcisi(int port) : port_(port) {}

    // One of the lists, as JSON: "ajanlar", "yazicilar", "isler", "sonuclar".
    Sonuc<std::string> liste(const std::string& ne) const;
    // A new pairing code.
    Sonuc<std::string> kod() const;
    // Queues a job with `govde` as its bytes; the new job's id.
    Sonuc<std::string> isEkle(const std::string& ajanId, const std::string& hedef,
                              const std::string& bicim, const std::string& govde) const;
    // The next `adet` valid results are answered 500.
    Hata sonuclariDusur(int64_t adet) const;
    Sonuc<SunucuSayaclari> sayaclar() const;
    // The requests to the agent API that arrived at `sonraMs` or later.
    Sonuc<std::vector<KayitliIstek>> istekler(int64_t sonraMs) const;
    // Cancels the agent's token.
    Hata iptalEt(const std::string& ajanId) const;

    // For `sureMs` the agent API answers 503, with `yenidenDene` as its
    // Retry-After unless that is empty.
    Hata bakim(int64_t sureMs, const std::string& yenidenDene) const;
    // Cuts the open long polls and takes no connection for `sureMs`.
    Hata kapan(int64_t sureMs) const;
    // Cuts every open long poll; how many there were.
    Sonuc<int64_t> kes() const;

  private:
    // A GET, or a POST of `govde` when one is given; the reply body of a success.
    Sonuc<std::string> istek(const std::string& yol,
                             const std::optional<std::string>& govde = std::nullopt) const;

    int port_;
};

}  // namespace zentrik::deneme
