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
class JsonCozucu;

// Every 401 of every endpoint is this one value.
extern const Hata errBelirtecReddedildi;
// The cause of a result's refusal that no retry can change: the service took
// a result for the job already (409) or does not know the job (404).
extern const Hata errSonucReddedildi;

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

    // A reply as the request frame leaves it.
    struct Yanit {
        int durum = 0;
        // At most 4096 bytes of a body that is neither the success's nor a 401's.
        std::string hataGovdesi;
        // Why the success body did not decode.
        Hata cozmeHatasi;
        // What a 503's or 429's Retry-After asks for, when it could be read.
        std::optional<Sure> yenidenDene;
    };

  private:
    // The request frame: the base address plus `yol`, the JSON body, the
    // token, and a limit of `sinir` on top of the caller's context. The body
    // of `basariDurumu` goes to `cozucu` as it arrives (unread without one),
    // up to the end of its first value; any other status's body is kept up
    // to 4096 bytes, and a 401's is not read.
    Sonuc<Yanit> istek(const Baglam& b, const char* yontem, const std::string& yol,
                       std::optional<std::string> govde, Sure sinir, int basariDurumu,
                       JsonCozucu* cozucu = nullptr);

    std::string adres_;
    std::string belirtec_;
    Sure zamanAsimi_;
    std::unique_ptr<HttpIstemci> istemci_;
};

// The failure of a job whose body passed the size a job may have; it names
// the size, from the length of the body's base64 text.
Hata govdeSiniriHatasi(const Is& is);

// The failure of a job one of whose texts passed the length a job's text may
// have; it names the first such text (id and token first) and its length.
// Empty when every text was kept.
Hata metinSiniriHatasi(const Is& is);

// A client on the platform's HTTPS transport, with the 15-second request limit.
Sunucu yeniSunucu(std::string adres, std::string belirtec);

}  // namespace zentrik
