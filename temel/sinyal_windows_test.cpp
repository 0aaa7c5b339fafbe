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
Prosedur<decltype(::PostMessageW)> postMessageW{user32, "PostMessageW"};
Prosedur<decltype(::RegisterWindowMessageW)> registerWindowMessageW{user32,
                                                                    "RegisterWindowMessageW"};

bool beklerkenBiter(const Baglam& b) {
    for (int i = 0; i < 500 && !b.bitti(); ++i) std::this_thread::sleep_for(10ms);
    return b.bitti();
}

HWND pencere(const YakalananBildirimler& y) {
    EXPECT_TRUE(y.eksik.bos()) << y.eksik.metin();
    return y.talep && y.talep->pencere() ? y.talep->pencere()->tutamac() : nullptr;
}

// A console of the test's own, so that Ctrl+C travels the system's real path
// to the handler. Attaching a console resets the handler table, so the
// console comes first and the claim after it.
TEST(Bildirimler, CtrlCBaglamiIptalEderSonrakilerSurecBitirmez) {
    FreeConsole();
    ASSERT_TRUE(AllocConsole());
    const Baglam b = Baglam::kok();
    const Baglam cocuk = b.alt();
    {
        const YakalananBildirimler y = bildirimleriYakala(b, "deneme-ctrlc");
        ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
        ASSERT_TRUE(beklerkenBiter(cocuk));
        EXPECT_TRUE(b.hata().iceriyor(errIptalEdildi));
    }
    // Without the claim the system's default handler would end this process
    // here, though the run is over.
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    std::this_thread::sleep_for(300ms);
    FreeConsole();
}

// The registered message of -durdur, and the agent's own request, stop the
// run as Ctrl+C does; each run has a claim of its own, so the next one is
// not stopped by what stopped the last.
TEST(Bildirimler, DurdurmaIstegiYalnizcaKendiCalismasiniIptalEder) {
    const UINT istek = registerWindowMessageW(durdurmaIletisiAdi);
    ASSERT_NE(istek, 0u);
    const Baglam ilk = Baglam::kok();
    {
        const YakalananBildirimler y = bildirimleriYakala(ilk, "deneme-durdur");
        ASSERT_NE(pencere(y), nullptr);
        ASSERT_TRUE(postMessageW(pencere(y), istek, 0, 0));
        EXPECT_TRUE(beklerkenBiter(ilk));
    }
    const Baglam ikinci = Baglam::kok();
    const YakalananBildirimler y = bildirimleriYakala(ikinci, "deneme-durdur");
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(ikinci.bitti());
    y.talep->durdur();
    EXPECT_TRUE(ikinci.bitti());
}

// A logoff that another program refuses leaves the run alone; one that
// happens stops it, and its answer waits until the claim goes with the run.
TEST(Bildirimler, OturumYalnizcaGercektenBitinceDurdururVeCalismayiBekler) {
    const Baglam b = Baglam::kok();
    YakalananBildirimler y = bildirimleriYakala(b, "deneme-oturum");
    const HWND h = pencere(y);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(sendMessageW(h, WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(sendMessageW(h, WM_ENDSESSION, FALSE, 0), 0);
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(b.bitti());

    auto son = std::async(std::launch::async,
                          [h] { return sendMessageW(h, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF); });
    EXPECT_TRUE(beklerkenBiter(b));
    EXPECT_EQ(son.wait_for(300ms), std::future_status::timeout);
    y.talep.reset();
    ASSERT_EQ(son.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(son.get(), 0);
}

// Close, logoff and shutdown end the process once the handler returns, so
// each holds on until the run's claim is gone.
TEST(Bildirimler, KapanmaCalismaBitenedekBekletilir) {
    const Baglam b = Baglam::kok();
    YakalananBildirimler y = bildirimleriYakala(b, "deneme-kapanma");
    EXPECT_EQ(konsolOlayi(CTRL_BREAK_EVENT), TRUE);
    EXPECT_TRUE(b.bitti());

    auto kapanma = std::async(std::launch::async, [] { return konsolOlayi(CTRL_CLOSE_EVENT); });
    auto oturumKapanmasi =
        std::async(std::launch::async, [] { return konsolOlayi(CTRL_LOGOFF_EVENT); });
    EXPECT_EQ(kapanma.wait_for(300ms), std::future_status::timeout);
    EXPECT_EQ(oturumKapanmasi.wait_for(0ms), std::future_status::timeout);

    y.talep.reset();
    ASSERT_EQ(kapanma.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(kapanma.get(), TRUE);
    ASSERT_EQ(oturumKapanmasi.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(oturumKapanmasi.get(), TRUE);
    // With no run left, nothing holds the process.
    EXPECT_EQ(konsolOlayi(CTRL_SHUTDOWN_EVENT), TRUE);
}

}  // namespace
}  // namespace zentrik
