// The job loop and result delivery.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ajan/dongu_secenekleri.hpp"
#include "ajan/gunluk.hpp"
#include "ajan/is.hpp"
#include "ajan/sunucu.hpp"
#include "ajan/yazici_turleri.hpp"
#include "temel/baglam.hpp"
#include "temel/yeniden_deneme.hpp"

namespace zentrik {

// Runs until the context is cancelled (its error) or the service rejects the
// token (errBelirtecReddedildi).
Hata calistir(const Baglam& b, Sunucu& sunucu, donguSecenekleri secenekler, const BasmaFn& bas,
              const YaziciListesiFn& yaziciListesi, Gunluk& gunluk);

// 1s, 2s, 4s, 8s, 16s, then 30s: the longest wait after the n-th failure in a row.
Sure geriCekilme(int64_t n);

// The wait after the n-th failure in a row: geriCekilme(n) drawn down to as
// little as half, so that agents which failed together do not come back
// together; and at least what the service asked for (`istenen`), drawn up to
// half as long again, when it asked.
Sure yenidenDenemeBeklemesi(int64_t n, std::optional<Sure> istenen, Zar& zar);

Zaman sonucSonAni(const Is& is, Sure limit, Zaman simdi);
std::string hataMetni(const Hata& h);

// How result delivery ended: the service acknowledged; the deadline passed or
// the attempts were spent first; the service refused the result for good (it
// has one for the job already, or does not know the job); or it rejected the
// token.
enum class TeslimSonucu { onaylandi, onaylanmadi, reddedildi, belirtecReddedildi };

// Whose result is delivered. This run's own: an interrupt does not cut the
// delivery short, and a refusal is tried again as any failure. One left over
// from an earlier run waits in the job journal, so the delivery ends with
// the context as any wait does. It is refused when that run's delivery
// reached the service after all, or the service has let the job go; trying
// again would hold the start up for the whole deadline of each such entry,
// so it gives up at once.
enum class SonucKaynagi { buCalisma, oncekiCalisma };

TeslimSonucu sonucBildirIsrarla(const Baglam& b, Sunucu& sunucu, const Is& is,
                                const Hata& baskiHatasi, Gunluk& gunluk, Zar& zar,
                                SonucKaynagi kaynak = SonucKaynagi::buCalisma);

}  // namespace zentrik
