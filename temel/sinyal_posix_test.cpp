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

// The notifications stay claimed for the rest of the test process.
TEST(SinyalPosix, IlkBildirimIptalEderSonrakilerSonlandirmaz) {
    // As a shell leaves it for a background job: blocked, it still reaches the watcher.
    ::signal(SIGINT, SIG_IGN);
    Baglam kok = Baglam::kok();
    EXPECT_TRUE(bildirimleriYakala(kok).bos());
    std::thread sonra([] {});  // started after: inherits the blocked notifications
    sonra.join();
    EXPECT_FALSE(kok.bitti());

    ASSERT_EQ(::kill(::getpid(), SIGINT), 0);
    ASSERT_TRUE(iptalBekle(kok));
    EXPECT_TRUE(kok.hata().iceriyor(errIptalEdildi));

    for (int s : {SIGINT, SIGTERM, SIGHUP}) ASSERT_EQ(::kill(::getpid(), s), 0);
    std::this_thread::sleep_for(100ms);
    calismaBitti();
    SUCCEED() << "still running after three more notifications";
}

}  // namespace
}  // namespace zentrik
