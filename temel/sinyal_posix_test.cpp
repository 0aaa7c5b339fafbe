#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "temel/sinyal.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;

bool iptalBekle(const Baglam& b) {
    for (int i = 0; i < 500 && !b.bitti(); ++i) std::this_thread::sleep_for(10ms);
    return b.bitti();
}

// The notifications stay claimed for the rest of the test process; each run
// has a claim of its own, and one that has ended is not cancelled again.
TEST(SinyalPosix, HerCalismaKendiTalebiyleIptalEdilirAradakilerSonlandirmaz) {
    // As a shell leaves it for a background job: blocked, it still reaches the watcher.
    ::signal(SIGINT, SIG_IGN);
    const Baglam ilk = Baglam::kok();
    {
        const YakalananBildirimler y = bildirimleriYakala(ilk, "");
        ASSERT_NE(y.talep, nullptr);
        EXPECT_TRUE(y.eksik.bos());
        std::thread sonra([] {});  // started after: inherits the blocked notifications
        sonra.join();
        EXPECT_FALSE(ilk.bitti());

        ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
        ASSERT_TRUE(iptalBekle(ilk));
        EXPECT_TRUE(ilk.hata().iceriyor(errIptalEdildi));
        for (int s : {SIGINT, SIGTERM, SIGHUP}) ASSERT_EQ(::kill(::getpid(), s), 0);
    }
    // Between runs nothing is cancelled and the process goes on.
    ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
    std::this_thread::sleep_for(100ms);

    const Baglam ikinci = Baglam::kok();
    const YakalananBildirimler y = bildirimleriYakala(ikinci, "");
    EXPECT_FALSE(ikinci.bitti());
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
    EXPECT_TRUE(iptalBekle(ikinci));
}

}  // namespace
}  // namespace zentrik
