#include "temel/sinyal_windows.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <future>
#include <thread>

#include "temel/sinyal.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;

bool beklerkenBiter(const Baglam& b) {
    for (int i = 0; i < 500 && !b.bitti(); ++i) std::this_thread::sleep_for(10ms);
    return b.bitti();
}

// A console of the test's own, so that Ctrl+C travels the system's real path
// to the handler. Attaching a console resets the handler table, so the
// console comes first and the handler after it.
TEST(Bildirimler, CtrlCBaglamiIptalEderSonrakilerSurecBitirmez) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    const Baglam b = Baglam::kok();
    const Baglam cocuk = b.alt();
    bildirimleriYakala(b);

    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    ASSERT_TRUE(beklerkenBiter(cocuk));
    EXPECT_TRUE(b.hata().iceriyor(errIptalEdildi));

    // Without the claim the system's default handler would end this process here.
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    std::this_thread::sleep_for(300ms);
    FreeConsole();
}

// Close, logoff and shutdown end the process once the handler returns, so the
// handler holds on until the run sequence says it is done.
TEST(Bildirimler, KapanmaCalismaBitenedekBekletilir) {
    const Baglam b = Baglam::kok();
    bildirimleriYakala(b);
    EXPECT_EQ(konsolOlayi(CTRL_BREAK_EVENT), TRUE);
    EXPECT_TRUE(b.bitti());

    auto kapanma = std::async(std::launch::async, [] { return konsolOlayi(CTRL_CLOSE_EVENT); });
    auto oturumKapanmasi =
        std::async(std::launch::async, [] { return konsolOlayi(CTRL_LOGOFF_EVENT); });
    EXPECT_EQ(kapanma.wait_for(300ms), std::future_status::timeout);
    EXPECT_EQ(oturumKapanmasi.wait_for(0ms), std::future_status::timeout);

    calismaBitti();
    ASSERT_EQ(kapanma.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(kapanma.get(), TRUE);
    ASSERT_EQ(oturumKapanmasi.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(oturumKapanmasi.get(), TRUE);
    EXPECT_EQ(konsolOlayi(CTRL_SHUTDOWN_EVENT), TRUE);
}

}  // namespace
}  // namespace zentrik
