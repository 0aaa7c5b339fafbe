#include "temel/baglam.hpp"

#include <gtest/gtest.h>

#include <thread>

#include "testler/sanal_saat.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;

TEST(Baglam, IptalCocuklaraGecerIptalsizeGecmez) {
    const Baglam kok = Baglam::kok();
    const Baglam cocuk = kok.alt().sureyle(1h);
    const Baglam bagimsiz = kok.iptalsiz();
    int cagri = 0;
    auto kayit = cocuk.iptaldeCagir([&] { ++cagri; });
    kok.iptal();
    kok.iptal();
    EXPECT_TRUE(cocuk.hata().iceriyor(errIptalEdildi));
    EXPECT_EQ(cagri, 1);
    EXPECT_TRUE(bagimsiz.hata().bos());
    // Children made after the cancellation start out cancelled.
    EXPECT_TRUE(kok.alt().bitti());
}

TEST(Baglam, SonAnSanalSaatle) {
    auto saat = std::make_shared<test::SanalSaat>();
    const Baglam kok = Baglam::kok(saat);
    const Baglam sureli = kok.sureyle(5s);
    EXPECT_TRUE(uyu(sureli, 2s));
    EXPECT_FALSE(uyu(sureli, 10s));
    EXPECT_TRUE(sureli.hata().iceriyor(errSureDoldu));
    EXPECT_EQ(saat->beklemeler(), (std::vector<Sure>{2s, 3s}));
    // A deadline child cannot outlive its parent's deadline.
    EXPECT_EQ(sureli.sureyle(1h).sonAn(), sureli.sonAn());
}

TEST(Baglam, UyuBaskaIparcikIptalEdinceHemenBiter) {
    const Baglam kok = Baglam::kok();
    std::thread iptalci([&] {
        std::this_thread::sleep_for(50ms);
        kok.iptal();
    });
    const auto bas = std::chrono::steady_clock::now();
    EXPECT_FALSE(uyu(kok.alt(), 30s));
    EXPECT_LT(std::chrono::steady_clock::now() - bas, 5s);
    iptalci.join();
    EXPECT_TRUE(uyu(Baglam::kok(), 10ms));
}

}  // namespace
}  // namespace zentrik
