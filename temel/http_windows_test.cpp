#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "temel/http.hpp"
#include "testler/http_istegi.hpp"
#include "testler/yerel_http.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;
using test::getIstegi;
using test::YerelHttp;

// The abandoned request outlives its client; it ends when its reply comes
// and releases the session then. Meanwhile the session serves other requests.
TEST(HttpWindows, BirakilanIstekIstemcidenUzunYasar) {
    YerelHttp<> s;
    std::promise<void> birak;
    std::shared_future<void> birakildi = birak.get_future().share();
    std::promise<void> yanitlandi;
    s.isle("GET", "/gec", [&](const httplib::Request&, httplib::Response& y) {
        birakildi.wait();
        y.set_content("sonunda", "text/plain");
        yanitlandi.set_value();
    });
    s.yanitla("/a", 200, "1");
    {
        auto istemci = yeniHttpIstemci();
        const Baglam b = Baglam::kok();
        std::thread iptalci([&] {
            std::this_thread::sleep_for(100ms);
            b.iptal();
        });
        auto y = istemci->gonder(b, getIstegi(s.adres() + "/gec"));
        iptalci.join();
        ASSERT_FALSE(y);
        EXPECT_TRUE(y.error().iceriyor(errIptalEdildi));

        std::string govde;
        HttpIstek a = getIstegi(s.adres() + "/a");
        a.govdeAlici = [&](int, std::string_view p) {
            govde += p;
            return true;
        };
        auto sonraki = istemci->gonder(Baglam::kok().sureyle(10s), a);
        ASSERT_TRUE(sonraki) << sonraki.error().metin();
        EXPECT_EQ(sonraki->durum, 200);
        EXPECT_EQ(govde, "1");
    }
    birak.set_value();
    ASSERT_EQ(yanitlandi.get_future().wait_for(5s), std::future_status::ready);
    // WinHTTP reads the reply, reports the request's handle gone, and the
    // request's record and the session go with it.
    std::this_thread::sleep_for(200ms);
}

// The body reaches its receiver on the thread that sends the request, and
// cancelling in the middle of it ends the request at once: the receiver is
// not called again.
TEST(HttpWindows, GovdeGonderenIpligeAkarVeIptalleKesilir) {
    YerelHttp<> s;
    // A megabyte announced, 64 KiB sent, the rest held back. (Under Wine a
    // chunked body that stops between chunks holds the caller inside WinHTTP
    // until its time limit.)
    s.isle("GET", "/yarim", [&s](const httplib::Request&, httplib::Response& y) {
        y.set_content_provider(1 << 20, "application/octet-stream",
                               [&s](size_t kayma, size_t, httplib::DataSink& d) {
                                   if (kayma < 64 * 1024) {
                                       const std::string parca(16 * 1024, 'x');
                                       return d.write(parca.data(), parca.size());
                                   }
                                   s.bekleTestSonuna();
                                   return false;
                               });
    });
    const Baglam b = Baglam::kok().sureyle(60s);
    std::promise<void> geldi;
    int parca = 0;
    bool baskaIplik = false;
    HttpIstek i = getIstegi(s.adres() + "/yarim");
    i.govdeAlici = [&, gonderen = std::this_thread::get_id()](int, std::string_view) {
        baskaIplik = baskaIplik || std::this_thread::get_id() != gonderen;
        if (++parca == 3) geldi.set_value();
        return true;
    };
    std::chrono::steady_clock::time_point iptalAni;
    std::thread iptalci([&, geldiMi = geldi.get_future()] {
        geldiMi.wait_for(30s);
        iptalAni = std::chrono::steady_clock::now();
        b.iptal();
    });
    auto y = yeniHttpIstemci()->gonder(b, i);
    const auto bitis = std::chrono::steady_clock::now();
    iptalci.join();
    ASSERT_FALSE(y);
    EXPECT_EQ(y.error().metin(), "GET " + s.adres() + "/yarim: baglam iptal edildi");
    EXPECT_LT(bitis - iptalAni, 500ms);
    EXPECT_FALSE(baskaIplik);
    const int sonParca = parca;
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(parca, sonParca);
}

}  // namespace
}  // namespace zentrik
