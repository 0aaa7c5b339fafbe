#include "temel/baglam.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <string>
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

TEST(Baglam, BirakilanKayitCagrilmazTasinanKalir) {
    const Baglam kok = Baglam::kok();
    int birakilan = 0;
    int tasinan = 0;
    {
        const Baglam::Kayit k = kok.iptaldeCagir([&] { ++birakilan; });
    }
    std::optional<Baglam::Kayit> hedef;
    {
        Baglam::Kayit kaynak = kok.iptaldeCagir([&] { ++tasinan; });
        hedef.emplace(std::move(kaynak));
    }
    kok.iptal();
    EXPECT_EQ(birakilan, 0);
    EXPECT_EQ(tasinan, 1);
    hedef.reset();
}

// The callback writes what the dropping thread reads right after the drop, so
// a drop that did not wait for a running call shows as a half-done call here
// and as a data race under ThreadSanitizer.
TEST(Baglam, IptalleYarisanBirakmaCagrininBitmesiniBekler) {
    for (int tur = 0; tur < 200; ++tur) {
        const Baglam kok = Baglam::kok();
        std::atomic<bool> hazir{false};
        std::atomic<bool> basladi{false};
        std::atomic<bool> bitti{false};
        std::string iz;
        std::optional<Baglam::Kayit> kayit(kok.iptaldeCagir([&] {
            basladi = true;
            std::this_thread::sleep_for(50us);
            iz = "cagrildi";
            bitti = true;
        }));
        std::thread iptalci([&] {
            hazir = true;
            kok.iptal();
        });
        // Dropped at a varying distance from the cancellation's start.
        while (!hazir) std::this_thread::yield();
        for (int i = 0; i < tur % 20; ++i) std::this_thread::yield();
        kayit.reset();
        const bool bittiMi = bitti;
        EXPECT_EQ(basladi.load(), bittiMi);
        EXPECT_EQ(iz, bittiMi ? "cagrildi" : "");
        iptalci.join();
        // A call that had not started by the drop never comes.
        EXPECT_EQ(bitti.load(), bittiMi);
    }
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

// A clock whose wall time jumps by `adim` as every wait begins.
class KayanDuvarliSaat final : public Saat {
  public:
    explicit KayanDuvarliSaat(Sure adim) : adim_(adim) {}
    Zaman simdi() override { return sanal.simdi(); }
    DuvarZamani duvar() override { return sanal.duvar(); }
    void bekle(const Baglam& b, Zaman an) override {
        sanal.duvariKaydir(adim_);
        sanal.bekle(b, an);
    }
    test::SanalSaat sanal;

  private:
    Sure adim_;
};

TEST(Baglam, DuvarSaatiKaymasiBeklemeyiVeSonAniDegistirmez) {
    for (const Sure adim : {Sure(-1h), Sure(1h), Sure(-24h * 365)}) {
        auto saat = std::make_shared<KayanDuvarliSaat>(adim);
        const Baglam kok = Baglam::kok(saat);
        const Baglam sureli = kok.sureyle(5s);
        EXPECT_TRUE(uyu(kok, 1s));
        EXPECT_TRUE(uyu(sureli, 2s));
        EXPECT_FALSE(uyu(sureli, 10s));
        EXPECT_TRUE(sureli.hata().iceriyor(errSureDoldu));
        EXPECT_EQ(saat->sanal.beklemeler(), (std::vector<Sure>{1s, 2s, 2s}));
    }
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
