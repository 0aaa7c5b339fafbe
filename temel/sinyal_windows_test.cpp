#include "temel/sinyal_windows.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <future>
#include <thread>

#include "temel/sinyal.hpp"
#include "temel/sistem_windows.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;

Prosedur<decltype(::SendMessageW)> sendMessageW{user32, "SendMessageW"};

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
    ASSERT_TRUE(bildirimleriYakala(b).bos());

    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    ASSERT_TRUE(beklerkenBiter(cocuk));
    EXPECT_TRUE(b.hata().iceriyor(errIptalEdildi));

    // Without the claim the system's default handler would end this process here.
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    std::this_thread::sleep_for(300ms);
    FreeConsole();
}

// The agent's own stop request takes the same path as Ctrl+C.
TEST(Bildirimler, DurdurmaIstegiBaglamiIptalEder) {
    const Baglam b = Baglam::kok();
    ASSERT_TRUE(bildirimleriYakala(b).bos());
    calismayiDurdur();
    EXPECT_TRUE(b.hata().iceriyor(errIptalEdildi));
}

// The system asks the hidden window whether the session may end; agreeing
// stops the run. An end that was called off changes nothing more.
TEST(Bildirimler, OturumSonuSorusuBaglamiIptalEder) {
    const Baglam b = Baglam::kok();
    ASSERT_TRUE(bildirimleriYakala(b).bos());
    const HWND pencere = oturumPenceresi();
    ASSERT_NE(pencere, nullptr);
    EXPECT_EQ(sendMessageW(pencere, WM_ENDSESSION, FALSE, 0), 0);
    EXPECT_FALSE(b.bitti());
    // Agreed first, cancelled right after.
    EXPECT_EQ(sendMessageW(pencere, WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_TRUE(beklerkenBiter(b));
}

// Close, logoff and shutdown end the process once the handler (or the end
// message) returns, so each holds on until the run sequence says it is done.
TEST(Bildirimler, KapanmaCalismaBitenedekBekletilir) {
    const Baglam b = Baglam::kok();
    ASSERT_TRUE(bildirimleriYakala(b).bos());
    EXPECT_EQ(konsolOlayi(CTRL_BREAK_EVENT), TRUE);
    EXPECT_TRUE(b.bitti());

    const Baglam oturum = Baglam::kok();
    ASSERT_TRUE(bildirimleriYakala(oturum).bos());
    auto oturumSonu = std::async(std::launch::async, [] {
        return sendMessageW(oturumPenceresi(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    });

    auto kapanma = std::async(std::launch::async, [] { return konsolOlayi(CTRL_CLOSE_EVENT); });
    auto oturumKapanmasi =
        std::async(std::launch::async, [] { return konsolOlayi(CTRL_LOGOFF_EVENT); });
    EXPECT_EQ(kapanma.wait_for(300ms), std::future_status::timeout);
    EXPECT_EQ(oturumKapanmasi.wait_for(0ms), std::future_status::timeout);
    EXPECT_EQ(oturumSonu.wait_for(0ms), std::future_status::timeout);
    EXPECT_TRUE(oturum.bitti());

    calismaBitti();
    ASSERT_EQ(kapanma.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(kapanma.get(), TRUE);
    ASSERT_EQ(oturumKapanmasi.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(oturumKapanmasi.get(), TRUE);
    ASSERT_EQ(oturumSonu.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(oturumSonu.get(), 0);
    EXPECT_EQ(konsolOlayi(CTRL_SHUTDOWN_EVENT), TRUE);
}

}  // namespace
}  // namespace zentrik
