#include "ajan/yazici_cups.hpp"

#include <gtest/gtest.h>

namespace zentrik {
namespace {

struct durumOrnegi {
    int durum;
    bool kabul;
    const char* nedenler;
    YaziciDurumu beklenen;
};

TEST(CupsDurumu, KagitSonraCevrimdisiSonraHata) {
    using enum YaziciDurumu;
    const durumOrnegi ornekler[] = {
        {3, true, "none", hazir},
        {3, true, "", hazir},
        {4, true, "none", hazir},
        {3, true, "media-empty", kagitYok},
        {3, true, "media-empty-error", kagitYok},
        {3, true, "toner-low-warning,media-needed-warning", kagitYok},
        {5, false, "offline-report,media-jam-error,media-empty-error", kagitYok},
        {3, true, "offline-report", cevrimdisi},
        {3, true, "connecting-to-device", cevrimdisi},
        {3, false, "none", cevrimdisi},
        {5, true, "paused,offline-report", cevrimdisi},
        {5, false, "paused", cevrimdisi},
        {5, true, "paused", hata},
        {3, true, "media-jam", hata},
        {3, true, "media-jam-warning", hata},
        {3, true, "door-open-report", hata},
        {3, true, "cover-open", hata},
        {3, true, "toner-empty-error", hata},
        {4, true, "none,other-error", hata},
        // Near misses: a suffix other than "-error", and keywords that only
        // contain a listed one.
        {3, true, "toner-low-warning,media-low-report", hazir},
        {3, true, "offline-warning", hazir},
        {3, true, "x-media-empty,error-report", hazir},
        {3, true, ",,", hazir},
    };
    for (const durumOrnegi& o : ornekler) {
        EXPECT_EQ(cupsDurumu(o.durum, o.kabul, o.nedenler), o.beklenen)
            << o.durum << " " << o.kabul << " " << o.nedenler;
    }
}

}  // namespace
}  // namespace zentrik
