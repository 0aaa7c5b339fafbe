#include "ajan/tepsi_windows.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "ajan/tepsi.hpp"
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
    DurumYayinciFn yayinci;
    {
        const Tepsi tepsi(gunluk, AjanKunyesi{});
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

}  // namespace
}  // namespace zentrik
