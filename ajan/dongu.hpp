// The job loop and result delivery.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ajan/gunluk.hpp"
#include "ajan/sunucu.hpp"
#include "temel/baglam.hpp"

namespace zentrik {

class termalCizici;

// Takes a target text and the bytes to print.
using BasmaFn = std::function<Hata(const std::string& hedef, const std::string& govde)>;
using YaziciListesiFn = std::function<Sonuc<std::vector<Yazici>>()>;
using CiziciUretFn = std::function<std::unique_ptr<termalCizici>()>;

struct donguSecenekleri {
    int64_t bekle = 25;  // whole seconds, at least 1
    Sure bildirimAraligi = std::chrono::minutes(5);
    std::string surum;
    CiziciUretFn ciziciUret;  // empty in production: receipts use the platform's surface
};

// Runs until the context is cancelled (its error) or the service rejects the
// token (errBelirtecReddedildi).
Hata calistir(const Baglam& b, Sunucu& sunucu, donguSecenekleri secenekler, const BasmaFn& bas,
              const YaziciListesiFn& yaziciListesi, Gunluk& gunluk);

// 1s, 2s, 4s, 8s, 16s, then 30s.
Sure geriCekilme(int64_t n);

Zaman sonucSonAni(const Is& is, Sure limit, Zaman simdi);
std::string hataMetni(const Hata& h);

// Whether the service acknowledged, and an error that is only ever errBelirtecReddedildi.
std::pair<bool, Hata> sonucBildirIsrarla(const Baglam& b, Sunucu& sunucu, const Is& is,
                                        const Hata& baskiHatasi, Gunluk& gunluk);

}  // namespace zentrik
