// The one client through which the agent talks to the print service.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ajan/is.hpp"
#include "ajan/yazici_turleri.hpp"
#include "temel/baglam.hpp"
#include "temel/hata.hpp"

namespace zentrik {

class HttpIstemci;
struct HttpYanit;

// Every 401 of every endpoint is this one value.
extern const Hata errBelirtecReddedildi;

struct EslestirmeYaniti {
    std::string AjanBelirteci;
    std::string AjanId;
};

class Sunucu {
  public:
    // `adres` loses its trailing slashes; an empty token sends no Authorization header.
    Sunucu(std::string adres, std::string belirtec, std::unique_ptr<HttpIstemci> istemci);
    Sunucu(Sunucu&&) noexcept;
    Sunucu& operator=(Sunucu&&) noexcept;
    ~Sunucu();

    Sonuc<EslestirmeYaniti> Eslestir(const Baglam& b, const std::string& kod,
                                     const std::string& makineAdi, const std::string& surum);
    Hata YazicilariBildir(const Baglam& b, const std::string& surum,
                          const std::vector<Yazici>& yazicilar);
    // No job (and no error) when the service had none within `bekle` seconds.
    Sonuc<std::optional<Is>> IsBekle(const Baglam& b, int64_t bekle);
    Hata SonucBildir(const Baglam& b, const std::string& id, const std::string& jeton, bool basildi,
                     const std::string& hataMetni);

    const std::string& adres() const { return adres_; }
    Sure zamanAsimi() const { return zamanAsimi_; }

  private:
    // The request frame: the base address plus `yol`, the JSON body, the
    // token, and a limit of `sinir` on top of the caller's context. The body
    // of `basariDurumu` is read whole; any other status's body at most 4096
    // bytes, and a 401's not at all.
    Sonuc<HttpYanit> istek(const Baglam& b, const char* yontem, const std::string& yol,
                           std::optional<std::string> govde, Sure sinir, int basariDurumu);

    std::string adres_;
    std::string belirtec_;
    Sure zamanAsimi_;
    std::unique_ptr<HttpIstemci> istemci_;
};

// A client on the platform's HTTPS transport, with the 15-second request limit.
Sunucu yeniSunucu(std::string adres, std::string belirtec);

}  // namespace zentrik
