#include "temel/oturum_penceresi_windows.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "temel/sistem_windows.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;

Prosedur<decltype(::SendMessageW)> sendMessageW{user32, "SendMessageW"};
Prosedur<decltype(::FindWindowW)> findWindowW{user32, "FindWindowW"};
Prosedur<decltype(::GetWindowThreadProcessId)> getWindowThreadProcessId{user32,
                                                                        "GetWindowThreadProcessId"};

constexpr UINT kDeneme = WM_APP + 50;

std::unique_ptr<OturumPenceresi> pencereAc(const std::wstring& baslik) {
    Sonuc<std::unique_ptr<OturumPenceresi>> p = OturumPenceresi::ac();
    EXPECT_TRUE(p) << (p ? "" : p.error().metin());
    if (!p) return nullptr;
    const Hata h = (*p)->baslikKoy(baslik);
    EXPECT_FALSE(h) << h.metin();
    return std::move(*p);
}

// Another process finds the window by its class and title; each run has a
// window of its own, and subscribers are asked in their order until one answers.
TEST(OturumPenceresi, BaslikliBulunurAbonelerSirayla) {
    const auto p = pencereAc(L"deneme-1");
    const auto ikinci = pencereAc(L"deneme-2");
    ASSERT_TRUE(p && ikinci);
    EXPECT_EQ(findWindowW(oturumPenceresiSinifi, L"deneme-1"), p->tutamac());
    EXPECT_EQ(findWindowW(oturumPenceresiSinifi, L"deneme-2"), ikinci->tutamac());

    const int ilk = p->aboneOl([](UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == kDeneme) return 1;
        return std::nullopt;
    });
    p->aboneOl([](UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == kDeneme || m == kDeneme + 1) return 2;
        return std::nullopt;
    });
    EXPECT_EQ(sendMessageW(p->tutamac(), kDeneme, 0, 0), 1);
    EXPECT_EQ(sendMessageW(p->tutamac(), kDeneme + 1, 0, 0), 2);
    EXPECT_EQ(sendMessageW(ikinci->tutamac(), kDeneme, 0, 0), 0);  // nobody there answers
    p->aboneliktenCik(ilk);
    EXPECT_EQ(sendMessageW(p->tutamac(), kDeneme, 0, 0), 2);

    DWORD ipligi = 0;
    p->pencereIpliginde([&] { ipligi = GetCurrentThreadId(); });
    EXPECT_EQ(ipligi, getWindowThreadProcessId(p->tutamac(), nullptr));
}

// The session may yet go on: agreeing to end it stops nothing. Once it ends,
// every subscriber hears of it, and then the answer waits for the run; the
// run sequence may still reach the window's thread meanwhile (the icon
// leaving) without waiting for a window that waits for it.
TEST(OturumPenceresi, OturumSonuAbonelereGiderCevapCalismaBitinceyeDek) {
    const auto p = pencereAc(L"deneme-3");
    ASSERT_TRUE(p);
    std::atomic<int> ilkDuydu{-1}, ikinciDuydu{-1};
    p->aboneOl([&](UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_ENDSESSION) ilkDuydu = static_cast<int>(w);
        if (m == WM_QUERYENDSESSION) ADD_FAILURE() << "asked";
        return 0;
    });
    p->aboneOl([&](UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_ENDSESSION) ikinciDuydu = static_cast<int>(w);
        return std::nullopt;
    });
    EXPECT_EQ(sendMessageW(p->tutamac(), WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_EQ(sendMessageW(p->tutamac(), WM_ENDSESSION, FALSE, 0), 0);
    EXPECT_EQ(ilkDuydu, 0);
    EXPECT_EQ(ikinciDuydu, 0);

    auto son = std::async(std::launch::async, [&] {
        return sendMessageW(p->tutamac(), WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    });
    for (int i = 0; i < 500 && ikinciDuydu != 1; ++i) std::this_thread::sleep_for(10ms);
    EXPECT_EQ(ilkDuydu, 1);
    EXPECT_EQ(ikinciDuydu, 1);
    EXPECT_EQ(son.wait_for(200ms), std::future_status::timeout);
    bool calisti = false;
    p->pencereIpliginde([&] { calisti = true; });
    EXPECT_TRUE(calisti);
    EXPECT_EQ(son.wait_for(0ms), std::future_status::timeout);

    p->calismaBitti();
    ASSERT_EQ(son.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(son.get(), 0);
}

// A window closed while the session's end waits for the run: closing it is
// the run's end.
TEST(OturumPenceresi, KapanmakBekleyenOturumSonunuBitirir) {
    auto p = pencereAc(L"deneme-4");
    ASSERT_TRUE(p);
    const HWND h = p->tutamac();
    std::atomic<bool> duydu{false};
    p->aboneOl([&](UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (m == WM_ENDSESSION) duydu = true;
        return std::nullopt;
    });
    auto son =
        std::async(std::launch::async, [h] { return sendMessageW(h, WM_ENDSESSION, TRUE, 0); });
    for (int i = 0; i < 500 && !duydu; ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(duydu);
    p.reset();
    ASSERT_EQ(son.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(findWindowW(oturumPenceresiSinifi, L"deneme-4"), nullptr);
}

// Other processes find the window only once it has its title, which the run
// gives it once it listens; the session's end reaches every top-level window
// whatever its title, so a subscriber that comes after it still hears of it,
// and the answer still waits for the run.
TEST(OturumPenceresi, BasliksizBulunmazGecGelenAboneOturumSonunuDuyar) {
    Sonuc<std::unique_ptr<OturumPenceresi>> acilan = OturumPenceresi::ac();
    ASSERT_TRUE(acilan) << acilan.error().metin();
    const auto& p = *acilan;
    EXPECT_EQ(findWindowW(oturumPenceresiSinifi, L"deneme-5"), nullptr);

    auto son = std::async(std::launch::async, [h = p->tutamac()] {
        return sendMessageW(h, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    });
    EXPECT_EQ(son.wait_for(200ms), std::future_status::timeout);
    std::atomic<int> duydu{0};
    std::atomic<LPARAM> neden{0};
    DWORD ipligi = 0;
    p->aboneOl([&](UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
        if (m == WM_ENDSESSION && w != FALSE) {
            ++duydu;
            neden = l;
            ipligi = GetCurrentThreadId();
        }
        return std::nullopt;
    });
    EXPECT_EQ(duydu, 1);
    EXPECT_EQ(neden, static_cast<LPARAM>(ENDSESSION_LOGOFF));
    EXPECT_EQ(ipligi, getWindowThreadProcessId(p->tutamac(), nullptr));
    ASSERT_FALSE(p->baslikKoy(L"deneme-5"));
    EXPECT_EQ(findWindowW(oturumPenceresiSinifi, L"deneme-5"), p->tutamac());
    EXPECT_EQ(son.wait_for(100ms), std::future_status::timeout);

    p->calismaBitti();
    ASSERT_EQ(son.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(duydu, 1);
}

}  // namespace
}  // namespace zentrik
