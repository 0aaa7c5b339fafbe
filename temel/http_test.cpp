#include "temel/http.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "testler/aktarim_hatasi.hpp"
#include "testler/http_istegi.hpp"
#include "testler/sanal_saat.hpp"
#include "testler/yerel_http.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;
using test::gecen;
using test::getIstegi;
using test::YerelHttp;
using Basliklar = std::vector<std::pair<std::string, std::string>>;

// The library's own connection handling and Accept header are its business.
Basliklar kutuphaneninkilerOlmadan(Basliklar h) {
    std::erase_if(h, [](const auto& b) { return b.first == "Accept" || b.first == "Connection"; });
    return h;
}

TEST(Http, AktarimHatasiYontemiVeAdresiSoyler) {
    int kapaliPort = 0;
    {
        YerelHttp<> gecici;
        kapaliPort = gecici.port();
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(kapaliPort) +
                            "/ajan/isler?bekle=25&bicimler=HAM,TERMAL";
    auto istemci = yeniHttpIstemci();
    auto y = istemci->gonder(Baglam::kok(), getIstegi(url));
    ASSERT_FALSE(y);
    EXPECT_THAT(y.error().metin(), test::baglanamadi("GET " + url + ": ", kapaliPort));
    EXPECT_FALSE(y.error().iceriyor(errIptalEdildi));
    EXPECT_FALSE(y.error().iceriyor(errSureDoldu));

    // Only the web's protocols are spoken.
    const std::string dosya = "file:///etc/passwd";
    auto d = istemci->gonder(Baglam::kok(), getIstegi(dosya));
    ASSERT_FALSE(d);
    EXPECT_THAT(d.error().metin(), test::protokolYok("GET " + dosya + ": "));
}

// The transport adds Host and Content-Length and nothing else of its own
// choosing: no Expect, no Accept-Encoding, no User-Agent.
TEST(Http, IstegiVerildigiGibiGonderir) {
    YerelHttp<> s;
    s.yanitla("/yol", 204, "");
    const std::string host = "127.0.0.1:" + std::to_string(s.port());
    const std::string buyuk(2 << 20, 'x');
    struct Durum {
        std::string yontem;
        std::optional<std::string> govde;
        Basliklar basliklar;
        Basliklar beklenen;
    };
    const Durum durumlar[] = {
        {"GET", std::nullopt, {}, {{"Host", host}}},
        {"POST",
         "{\"a\":1}",
         {{"Content-Type", "application/json"}, {"Authorization", "Bearer t"}},
         {{"Authorization", "Bearer t"},
          {"Content-Length", "7"},
          {"Content-Type", "application/json"},
          {"Host", host}}},
        {"PUT",
         buyuk,
         {{"Content-Type", "application/json"}},
         {{"Content-Length", "2097152"}, {"Content-Type", "application/json"}, {"Host", host}}},
    };
    auto istemci = yeniHttpIstemci();
    for (const Durum& d : durumlar) {
        HttpIstek i = getIstegi(s.adres() + "/yol?bekle=25&bicimler=HAM,TERMAL");
        i.yontem = d.yontem;
        i.govde = d.govde;
        i.basliklar = d.basliklar;
        auto y = istemci->gonder(Baglam::kok(), i);
        ASSERT_TRUE(y) << y.error().metin();
        EXPECT_EQ(y->durum, 204);
    }
    const auto alinan = s.istekler();
    ASSERT_EQ(alinan.size(), std::size(durumlar));
    for (size_t n = 0; n < alinan.size(); ++n) {
        EXPECT_EQ(alinan[n].yontem, durumlar[n].yontem);
        EXPECT_EQ(alinan[n].hedef, "/yol?bekle=25&bicimler=HAM,TERMAL");
        EXPECT_EQ(alinan[n].govde, durumlar[n].govde.value_or(""));
        EXPECT_EQ(kutuphaneninkilerOlmadan(alinan[n].basliklar), durumlar[n].beklenen)
            << durumlar[n].yontem;
    }
}

// The agent escapes its paths itself; the transport must not escape them again.
TEST(Http, YolDegistirilmedenGider) {
    YerelHttp<> s;
    s.yanitla("/ajan/isler/(.+)/sonuc", 204, "");
    auto y = yeniHttpIstemci()->gonder(
        Baglam::kok(), getIstegi(s.adres() + "/ajan/isler/a%2F%2E%2E%2Fb%3Fc%3D1%23d%20e/sonuc"));
    ASSERT_TRUE(y) << y.error().metin();
    ASSERT_EQ(s.istekler().size(), 1u);
    EXPECT_EQ(s.istekler()[0].hedef, "/ajan/isler/a%2F%2E%2E%2Fb%3Fc%3D1%23d%20e/sonuc");
}

TEST(Http, GovdeDurumaGoreSinirlanir) {
    YerelHttp<> s;
    s.yanitla("/tamam", 200, std::string(100000, 'a'));
    s.yanitla("/hata", 409, std::string(100000, 'b'));
    s.yanitla("/kisa", 409, "{\"hata\":\"x\"}");
    s.yanitla("/red", 401, "okunmamali");
    s.yanitla("/bos", 200, "");
    s.yanitla("/icerik-yok", 204, "");
    struct Durum {
        const char* yol;
        int durum;
        std::string govde;
        bool kesik;
    };
    const Durum durumlar[] = {
        {"/tamam", 200, std::string(100000, 'a'), false},
        {"/hata", 409, std::string(4096, 'b'), true},
        {"/kisa", 409, "{\"hata\":\"x\"}", false},
        {"/red", 401, "", true},
        {"/bos", 200, "", false},
        {"/icerik-yok", 204, "", false},
    };
    auto istemci = yeniHttpIstemci();
    for (const Durum& d : durumlar) {
        auto y = test::al(*istemci, Baglam::kok(), getIstegi(s.adres() + d.yol),
                          [](int durum) -> size_t {
                              if (durum == 401) return 0;
                              return durum == 200 ? 100000 : 4096;
                          });
        ASSERT_TRUE(y) << y.error().metin();
        EXPECT_EQ(y->durum, d.durum) << d.yol;
        EXPECT_EQ(y->govde, d.govde) << d.yol;
        EXPECT_EQ(y->kesik, d.kesik) << d.yol;
    }

    // One byte past the limit is cut as well.
    auto y = test::al(*istemci, Baglam::kok(), getIstegi(s.adres() + "/tamam"),
                      [](int) -> size_t { return 99999; });
    ASSERT_TRUE(y) << y.error().metin();
    EXPECT_EQ(y->govde, std::string(99999, 'a'));
    EXPECT_TRUE(y->kesik);
}

// The header is handed on as the service wrote it; reading it is the caller's business.
TEST(Http, YenidenDeneBasliginiVerir) {
    YerelHttp<> s;
    const std::pair<const char*, const char*> basliklar[] = {
        {"/saniye", "120"},
        {"/tarih", "Fri, 18 Dec 2026 11:30:00 GMT"},
        {"/anlamsiz", "yarin"},
        {"/yok", ""},
    };
    for (const auto& [yol, deger] : basliklar) {
        s.isle("GET", yol,
               [deger = std::string(deger)](const httplib::Request&, httplib::Response& y) {
                   y.status = 503;
                   if (!deger.empty()) y.set_header("Retry-After", deger);
               });
    }
    auto istemci = yeniHttpIstemci();
    for (const auto& [yol, deger] : basliklar) {
        auto y = istemci->gonder(Baglam::kok(), getIstegi(s.adres() + yol));
        ASSERT_TRUE(y) << y.error().metin();
        EXPECT_EQ(y->durum, 503) << yol;
        EXPECT_EQ(y->yenidenDene, deger) << yol;
    }
}

TEST(Http, BaglantiyiYenidenKullanir) {
    YerelHttp<> s;
    s.yanitla("/a", 200, "1");
    auto istemci = yeniHttpIstemci();
    for (int n = 0; n < 3; ++n) {
        auto y = test::al(*istemci, Baglam::kok(), getIstegi(s.adres() + "/a"));
        ASSERT_TRUE(y) << y.error().metin();
        EXPECT_EQ(y->govde, "1");
    }
    const auto alinan = s.istekler();
    ASSERT_EQ(alinan.size(), 3u);
    EXPECT_EQ(alinan[1].istemciPortu, alinan[0].istemciPortu);
    EXPECT_EQ(alinan[2].istemciPortu, alinan[0].istemciPortu);
}

// A redirect is a reply like any other: following it would carry the
// request's headers, the token among them, to wherever it points.
TEST(Http, YonlendirmeIzlenmez) {
    YerelHttp<> s;
    s.isle("POST", "/eski", [](const httplib::Request&, httplib::Response& y) {
        y.status = 302;
        y.set_header("Location", "/yeni");
    });
    s.yanitla("/yeni", 200, "{}");
    HttpIstek i = getIstegi(s.adres() + "/eski");
    i.yontem = "POST";
    i.govde = "{}";
    i.basliklar = {{"Authorization", "Bearer gizli"}};
    auto y = yeniHttpIstemci()->gonder(Baglam::kok(), i);
    ASSERT_TRUE(y) << y.error().metin();
    EXPECT_EQ(y->durum, 302);
    ASSERT_EQ(s.istekler().size(), 1u);
    EXPECT_EQ(s.istekler()[0].hedef, "/eski");
}

// The deadline is read with the context's clock, so a virtual clock that
// stands still still gives the request its full limit in real time.
TEST(Http, SonAnBeklemeyiVeYavasGovdeyiKeser) {
    YerelHttp<> s;
    s.tut("/bekle");
    s.damlat("/damla");
    auto istemci = yeniHttpIstemci();
    for (const char* yol : {"/bekle", "/damla"}) {
        auto saat = std::make_shared<test::SanalSaat>();
        const Baglam b = Baglam::kok(saat).sureyle(300ms);
        const auto bas = std::chrono::steady_clock::now();
        auto y = test::al(*istemci, b, getIstegi(s.adres() + yol));
        const Sure sure = gecen(bas);
        ASSERT_FALSE(y) << yol;
        EXPECT_EQ(y.error().metin(), "GET " + s.adres() + yol + ": baglam suresi doldu");
        EXPECT_TRUE(y.error().iceriyor(errSureDoldu));
        EXPECT_GE(sure, 250ms) << yol;
        EXPECT_LT(sure, 2s) << yol;
    }
    // The client is still usable afterwards.
    s.yanitla("/a", 200, "1");
    auto y = test::al(*istemci, Baglam::kok(), getIstegi(s.adres() + "/a"));
    ASSERT_TRUE(y) << y.error().metin();
    EXPECT_EQ(y->govde, "1");
}

TEST(Http, IptalBekleyenIstegiHemenBitirir) {
    YerelHttp<> s;
    // Cancelled once the server holds the request: a fixed pause could end
    // before a slow (sanitized, busy) run has even sent it.
    std::promise<void> geldi;
    s.tut("/bekle", [&] { geldi.set_value(); });
    s.yanitla("/a", 200, "1");
    auto istemci = yeniHttpIstemci();
    // On a connection already open, so that no timer of setting one up is left
    // to end the wait: nothing but the cancellation can.
    ASSERT_TRUE(test::al(*istemci, Baglam::kok(), getIstegi(s.adres() + "/a")));
    const Baglam b = Baglam::kok().sureyle(60s);
    std::chrono::steady_clock::time_point iptalAni;
    std::thread iptalci([&, geldiMi = geldi.get_future()] {
        geldiMi.wait_for(30s);
        iptalAni = std::chrono::steady_clock::now();
        b.iptal();
    });
    auto y = istemci->gonder(b, getIstegi(s.adres() + "/bekle"));
    const auto bitis = std::chrono::steady_clock::now();
    iptalci.join();
    ASSERT_FALSE(y);
    EXPECT_EQ(y.error().metin(), "GET " + s.adres() + "/bekle: baglam iptal edildi");
    EXPECT_TRUE(y.error().iceriyor(errIptalEdildi));
    EXPECT_LT(bitis - iptalAni, 500ms);

    // A context that already ended sends nothing.
    auto sonra = istemci->gonder(b, getIstegi(s.adres() + "/a"));
    ASSERT_FALSE(sonra);
    EXPECT_TRUE(sonra.error().iceriyor(errIptalEdildi));
    EXPECT_EQ(s.istekler().size(), 2u);
}

}  // namespace
}  // namespace zentrik
