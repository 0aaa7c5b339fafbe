/*
 * Checks with tables how CUPS states and reason keywords map to the program's own statuses, then
 * how the printer list fails when the scheduler is silent or answers with an error. The mapping
 * tests need no scheduler, since cupsDurumu and cupsIsHali take plain numbers and text. The list
 * test points CUPS at local addresses through a scoped object and runs the real yaziciListesi
 * against each of them.
 */
#include "ajan/yazici_cups.hpp"

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <atomic>

#include "ajan/yazici.hpp"
#include "testler/gecici_dizin.hpp"
#include "testler/yerel_http.hpp"

namespace zentrik {
namespace {

struct DurumOrnegi {
    int durum;
    bool kabul;
    const char* nedenler;
    YaziciDurumu beklenen;
};

TEST(CupsDurumu, KagitSonraCevrimdisiSonraHata) {
    using enum YaziciDurumu;
    // Rows that meet several conditions pin the order of the checks. State 5, not accepting, with
    // offline, jam and empty-paper reasons must give kagitYok, because paper is looked for first.
    // "paused" with state 5 gives cevrimdisi when jobs are refused and hata when they are
    // accepted, so refusal outranks the stopped state. ",," splits into empty keywords, which
    // match nothing.
    const DurumOrnegi ornekler[] = {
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
    for (const DurumOrnegi& o : ornekler) {
        EXPECT_EQ(cupsDurumu(o.durum, o.kabul, o.nedenler), o.beklenen)
            << o.durum << " " << o.kabul << " " << o.nedenler;
    }
}

TEST(CupsIsHali, IsDurumundanAsama) {
    struct Ornek {
        int durum;
        IsAsamasi asama;
        std::string aciklama;
    };
    using enum IsAsamasi;
    // The same text goes in for every state, so the last column shows which stages keep it: the
    // stuck and the dropped ones do, while waiting and printed jobs come back with an empty
    // description.
    const Ornek ornekler[] = {
        {IPP_JSTATE_PENDING, bekliyor, ""},
        {IPP_JSTATE_HELD, bekliyor, ""},
        {IPP_JSTATE_PROCESSING, bekliyor, ""},
        {IPP_JSTATE_STOPPED, takildi, "kagit yok"},
        {IPP_JSTATE_CANCELED, dustu, "kagit yok"},
        {IPP_JSTATE_ABORTED, dustu, "kagit yok"},
        {IPP_JSTATE_COMPLETED, basildi, ""},
        // An answer without a state says nothing is wrong yet.
        {0, bekliyor, ""},
    };
    for (const Ornek& o : ornekler) {
        const IsHali h = cupsIsHali(o.durum, "kagit yok");
        EXPECT_EQ(h.asama, o.asama) << o.durum;
        EXPECT_EQ(h.aciklama, o.aciklama) << o.durum;
    }
}

// Points this thread's CUPS calls at `adres` for one test.
class CupsSunucusu {
  public:
    explicit CupsSunucusu(const std::string& adres) { cupsSetServer(adres.c_str()); }
    // Null puts the default server back, also when an ASSERT leaves the test early, so a later
    // test does not inherit this address.
    ~CupsSunucusu() { cupsSetServer(nullptr); }
    CupsSunucusu(const CupsSunucusu&) = delete;
    CupsSunucusu& operator=(const CupsSunucusu&) = delete;
};

// A scheduler that cannot be reached at all has no printers; one that
// answers with an error fails the list, although CUPS gives both the same
// status.
TEST(CupsYaziciListesi, UlasilamayanSunucuYokSayilirYanitlayanHataVerir) {
    test::GeciciDizin d;
    // Atomic because the handler answers on another thread while this one waits inside
    // yaziciListesi.
    std::atomic<int> durum{500};
    test::YerelHttp<> yanitlayan;
    yanitlayan.isle("POST", "/",
                    [&](const httplib::Request&, httplib::Response& y) { y.status = durum; });
    // The temporary server lends its port number and is destroyed when the lambda returns, which
    // leaves an address where nothing listens.
    const std::string kapaliPort = [] {
        test::YerelHttp<> gecici;
        return "127.0.0.1:" + std::to_string(gecici.port());
    }();
    const std::string acik = "127.0.0.1:" + std::to_string(yanitlayan.port());
    // Nothing creates this socket, so connecting to the path fails.
    const std::string soket = d.yol("cups.sock");

    struct Satir {
        std::string sunucu;
        int durum;
        std::string metin;
        bool sistemYok;
    };
    // The 503 row is the delicate one: its status looks like that of a dead scheduler, and only
    // the extra connection in listeHatasi, which succeeds here, keeps it an ordinary error. The 0
    // in the first two rows is never sent, since no server answers there.
    const Satir satirlar[] = {
        {soket, 0, "cups " + soket + ": yazdirma sistemine ulasilamiyor", true},
        {kapaliPort, 0, "cups " + kapaliPort + ": yazdirma sistemine ulasilamiyor", true},
        {acik, 500, "cupsGetDests2: Internal Server Error", false},
        {acik, 503, "cupsGetDests2: Service Unavailable", false},
    };
    for (const Satir& s : satirlar) {
        // Lives for one row, and has to be set before the list is asked for.
        const CupsSunucusu sunucu(s.sunucu);
        durum = s.durum;
        const Sonuc<std::vector<Yazici>> liste = yaziciListesi();
        ASSERT_FALSE(liste) << s.sunucu;
        EXPECT_EQ(liste.error().metin(), s.metin);
        EXPECT_EQ(liste.error().iceriyor(errYaziciSistemiYok), s.sistemYok) << s.metin;
    }
}

}  // namespace
}  // namespace zentrik
