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
// and releases the session then.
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
    }
    birak.set_value();
    ASSERT_EQ(yanitlandi.get_future().wait_for(5s), std::future_status::ready);
    // The worker reads the reply into its own record and goes.
    std::this_thread::sleep_for(200ms);
}

}  // namespace
}  // namespace zentrik
