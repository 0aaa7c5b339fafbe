#include "ajan/tepsi_windows.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "ajan/tepsi.hpp"
#include "temel/sinyal_windows.hpp"
#include "temel/sistem_windows.hpp"
#include "testler/bellek_akis.hpp"
#include "testler/gunluk_mesajlari.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;

Prosedur<decltype(::GetMenuItemCount)> getMenuItemCount{user32, "GetMenuItemCount"};
Prosedur<decltype(::GetMenuItemID)> getMenuItemID{user32, "GetMenuItemID"};
Prosedur<decltype(::GetMenuStringW)> getMenuStringW{user32, "GetMenuStringW"};
Prosedur<decltype(::DestroyMenu)> destroyMenu{user32, "DestroyMenu"};
Prosedur<decltype(::FindWindowW)> findWindowW{user32, "FindWindowW"};
Prosedur<decltype(::GetDlgItem)> getDlgItem{user32, "GetDlgItem"};
Prosedur<decltype(::SendMessageW)> sendMessageW{user32, "SendMessageW"};
Prosedur<decltype(::IsWindow)> isWindow{user32, "IsWindow"};
Prosedur<decltype(::PostMessageW)> postMessageW{user32, "PostMessageW"};
Prosedur<decltype(::RegisterWindowMessageW)> registerWindowMessageW{user32,
                                                                    "RegisterWindowMessageW"};

TEST(TepsiMenusu, DurumGunlukCikisSirasiyla) {
    const HMENU menu = tepsiMenusu();
    ASSERT_NE(menu, nullptr);
    const std::pair<TepsiKomutu, std::wstring> beklenen[] = {
        {TepsiKomutu::durum, L"Durum"},
        {TepsiKomutu::gunlukAc, L"Günlüğü aç"},
        {TepsiKomutu::cikis, L"Çıkış"},
    };
    ASSERT_EQ(getMenuItemCount(menu), 3);
    for (int i = 0; i < 3; ++i) {
        const auto& [komut, metin] = beklenen[i];
        wchar_t tampon[64] = {};
        getMenuStringW(menu, static_cast<UINT>(i), tampon, 64, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(tampon), metin) << i;
        EXPECT_EQ(getMenuItemID(menu, i), static_cast<UINT>(komut)) << i;
    }
    destroyMenu(menu);
}

HWND durumPenceresiniBekle() {
    for (int i = 0; i < 500; ++i) {
        if (const HWND h = findWindowW(L"#32770", durumPenceresiBasligi)) return h;
        std::this_thread::sleep_for(10ms);
    }
    return nullptr;
}

// What another process sees: the box by its class and title, the text in its
// static control, line breaks and Turkish letters as given.
TEST(DurumPenceresi, MetinBasligiylaBulunupOkunur) {
    ASSERT_TRUE(durumPenceresiAc("Durum: hazır, 1 yazıcı\nSon iş: yok"));
    const HWND kutu = durumPenceresiniBekle();
    ASSERT_NE(kutu, nullptr);
    wchar_t tampon[256] = {};
    sendMessageW(getDlgItem(kutu, 0xFFFF), WM_GETTEXT, 256, reinterpret_cast<LPARAM>(tampon));
    EXPECT_EQ(std::wstring(tampon), L"Durum: hazır, 1 yazıcı\nSon iş: yok");
    sendMessageW(kutu, WM_COMMAND, IDOK, 0);
    for (int i = 0; i < 500 && isWindow(kutu); ++i) std::this_thread::sleep_for(10ms);
    EXPECT_FALSE(isWindow(kutu));
}

// The tests' display has no notification area: the agent goes on without the
// icon, says so once however often the state changes, and says nothing once
// the icon's owner is gone, though the publisher may outlive it.
TEST(Tepsi, AlanYoksaBirKezGunluklerKapandiktanSonraSusar) {
    const auto hedef = std::make_shared<test::BellekYazar>();
    Gunluk gunluk(hedef);
    const YakalananBildirimler bildirimler = bildirimleriYakala(Baglam::kok(), "deneme-tepsi-1");
    ASSERT_TRUE(bildirimler.eksik.bos()) << bildirimler.eksik.metin();
    DurumYayinciFn yayinci;
    {
        const Tepsi tepsi(gunluk, AjanKunyesi{}, bildirimler.talep.get());
        yayinci = tepsi.yayinci();
        ASSERT_TRUE(yayinci);
        yayinci({AjanDurumu::basliyor, {}, "", {}});
        for (int i = 0; i < 500 && hedef->metin().empty(); ++i) std::this_thread::sleep_for(10ms);
        yayinci({AjanDurumu::ulasilamiyor, {}, "sunucu 503", {}});
        std::this_thread::sleep_for(200ms);
    }
    yayinci({AjanDurumu::duruyor, {}, "", {}});
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(test::zamansiz(hedef->metin()),
              "bildirim alanina simge eklenemedi; simgesiz devam ediliyor\n");
}

// Without a session window there is no icon, and the claim has already told
// why: nothing more is logged.
TEST(Tepsi, PencereYoksaSessizceYok) {
    const auto hedef = std::make_shared<test::BellekYazar>();
    Gunluk gunluk(hedef);
    const Tepsi tepsi(gunluk, AjanKunyesi{}, nullptr);
    EXPECT_FALSE(tepsi.yayinci());
    EXPECT_EQ(hedef->metin(), "");
}

// Another start of the agent asks for the status window, as the menu's
// "Durum" does; the session's end takes the icon away before the window
// waits for the run, and the icon's owner may still leave on the window's
// thread while it waits.
TEST(Tepsi, DurumIstegiPencereyiAcarOturumSonundaKilitlenmez) {
    const auto hedef = std::make_shared<test::BellekYazar>();
    Gunluk gunluk(hedef);
    const Baglam b = Baglam::kok();
    YakalananBildirimler bildirimler = bildirimleriYakala(b, "deneme-tepsi-2");
    ASSERT_TRUE(bildirimler.eksik.bos()) << bildirimler.eksik.metin();
    const HWND h = bildirimler.talep->pencere()->tutamac();
    auto tepsi = std::make_unique<Tepsi>(
        gunluk, AjanKunyesi{"https://a.test", "ajan-9", "", "", ""}, bildirimler.talep.get());

    ASSERT_TRUE(postMessageW(h, registerWindowMessageW(durumGosterIletisiAdi), 0, 0));
    const HWND kutu = durumPenceresiniBekle();
    ASSERT_NE(kutu, nullptr);
    wchar_t tampon[512] = {};
    sendMessageW(getDlgItem(kutu, 0xFFFF), WM_GETTEXT, 512, reinterpret_cast<LPARAM>(tampon));
    EXPECT_NE(std::wstring(tampon).find(L"ajan-9"), std::wstring::npos);
    sendMessageW(kutu, WM_COMMAND, IDOK, 0);

    auto son = std::async(std::launch::async,
                          [h] { return sendMessageW(h, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF); });
    for (int i = 0; i < 500 && !b.bitti(); ++i) std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(b.bitti());
    tepsi.reset();
    EXPECT_EQ(son.wait_for(200ms), std::future_status::timeout);
    bildirimler.talep.reset();
    ASSERT_EQ(son.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(son.get(), 0);
}

}  // namespace
}  // namespace zentrik
