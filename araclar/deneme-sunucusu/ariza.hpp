// Faults the development service puts on the agent API, drawn per endpoint
// by rate from a seed, so a run that went wrong can be replayed.
#pragma once

#include <httplib.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "temel/oran_secici.hpp"

namespace zentrik::deneme {

enum class Uc { eslestir, yazicilar, isler, sonuc };
inline constexpr size_t ucSayisi = 4;
const char* ucAdi(Uc uc);

enum class SunucuArizasi {
    hata500,     // answered 500, nothing done
    onceKes,     // the connection cut before anything is done
    ortadaKes,   // done, and the reply cut after half its body (before it when it has none)
    beklet,      // the reply held for bekletmeSuresi, then done as usual
    yarimJson,   // done, and a JSON body sent cut to half as if it were whole
    yanitKaybi,  // done, and the connection cut before the reply
    yok,
};
inline constexpr size_t arizaTuruSayisi = 6;
const char* arizaAdi(SunucuArizasi a);

inline constexpr std::chrono::milliseconds bekletmeSuresi{1000};

// Drops the request's connection without a reply.
void baglantiyiKes(const httplib::Request& r);

class ArizaKatmani {
  public:
    // `oranlar[uc]` as "500=0.01,kes-once=0.01,..." (empty: no faults there).
    static Sonuc<std::unique_ptr<ArizaKatmani>> olustur(
        const std::array<std::string, ucSayisi>& oranlar, uint64_t tohum);

    // The hooks that put the faults on the agent API endpoints, one before
    // and one after the handler; the first says whether the reply is made.
    httplib::Server::HandlerResponse oncesi(const httplib::Request& r, httplib::Response& y);
    void sonrasi(const httplib::Request& r, httplib::Response& y);

    // The faults put on replies so far, each kind that came up once at least
    // with its count, in a fixed order: {"isler/500", 3}, {"sonuc/yanit-kaybi", 1}.
    std::vector<std::pair<std::string, int64_t>> sayilar() const;
    // "ariza sayilari: isler/500=3 sonuc/yanit-kaybi=1"; empty when there were none.
    std::string ozet() const;

  private:
    struct UcDurumu {
        std::mutex mu;
        OranSecici secici;
        std::array<std::atomic<int64_t>, arizaTuruSayisi> sayilar{};
        explicit UcDurumu(OranSecici s) : secici(std::move(s)) {}
    };

    ArizaKatmani() = default;
    SunucuArizasi sec(Uc uc);
    void say(Uc uc, SunucuArizasi a);

    std::array<std::unique_ptr<UcDurumu>, ucSayisi> uclar_;
};

}  // namespace zentrik::deneme
