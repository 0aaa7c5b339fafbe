#include "ajan/baslangic_windows.hpp"

#include <cstdio>
#include <cstdlib>

#include "ajan/baslangic.hpp"
#include "ajan/sistem_windows.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {

namespace {

Prosedur<decltype(::GetSystemDirectoryW)> getSystemDirectoryW{kernel32, "GetSystemDirectoryW"};
Prosedur<decltype(::GetConsoleWindow)> getConsoleWindow{kernel32, "GetConsoleWindow"};
Prosedur<decltype(::ShowWindow)> showWindow{user32, "ShowWindow"};
Prosedur<decltype(::RegCreateKeyExW)> regCreateKeyExW{advapi32, "RegCreateKeyExW"};
Prosedur<decltype(::RegSetValueExW)> regSetValueExW{advapi32, "RegSetValueExW"};
Prosedur<decltype(::RegDeleteValueW)> regDeleteValueW{advapi32, "RegDeleteValueW"};
Prosedur<decltype(::RegCloseKey)> regCloseKey{advapi32, "RegCloseKey"};

constexpr UINT kSistemDiziniBoyu = 260;

constexpr const wchar_t* kRunAnahtari = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kDegerAdi = L"ZentrikAjan";
constexpr const wchar_t* kEskiDegerAdi = L"HarvoldenAjan";

struct TamYollar {
    std::wstring user32;
    std::wstring gdi32;
    std::wstring winspool;
};

// Braced initialisation runs left to right: user32, gdi32, winspool.
const TamYollar& tamYollar() {
    static const TamYollar yollar{sistemYolu(L"user32.dll"), sistemYolu(L"gdi32.dll"),
                                  sistemYolu(L"winspool.drv")};
    return yollar;
}

// The paths are computed at process start, before the run sequence begins, so
// a later change of the system directory cannot redirect a library load.
[[maybe_unused]] const TamYollar& baslangicYollari = tamYollar();

}  // namespace

std::wstring sistemYoluHesapla(std::wstring_view ad, const SistemDiziniFn& getSystemDirectoryW) {
    wchar_t tampon[kSistemDiziniBoyu];
    const UINT n = getSystemDirectoryW(tampon, kSistemDiziniBoyu);
    if (n == 0 || n >= kSistemDiziniBoyu) return std::wstring(ad);
    std::wstring yol(tampon, n);
    yol += L'\\';
    yol += ad;
    return yol;
}

std::wstring sistemYolu(std::wstring_view ad) {
    return sistemYoluHesapla(ad, std::ref(getSystemDirectoryW));
}

HMODULE SistemKutuphanesi::modul() {
    std::call_once(yuklendi_,
                   [this] { modul_ = LoadLibraryExW(ad_.c_str(), nullptr, bayraklar_); });
    return modul_;
}

FARPROC SistemKutuphanesi::prosedur(const char* ad) {
    const HMODULE m = modul();
    const FARPROC p = m != nullptr ? GetProcAddress(m, ad) : nullptr;
    if (p == nullptr) {
        std::fprintf(stderr, "sistem proseduru bulunamadi: %s %s\n", dar(ad_).c_str(), ad);
        std::abort();
    }
    return p;
}

SistemKutuphanesi& kernel32() {
    static SistemKutuphanesi k(L"kernel32.dll", LOAD_LIBRARY_SEARCH_SYSTEM32);
    return k;
}

SistemKutuphanesi& advapi32() {
    static SistemKutuphanesi k(L"advapi32.dll", LOAD_LIBRARY_SEARCH_SYSTEM32);
    return k;
}

SistemKutuphanesi& user32() {
    static SistemKutuphanesi k(tamYollar().user32, 0);
    return k;
}

SistemKutuphanesi& gdi32() {
    static SistemKutuphanesi k(tamYollar().gdi32, 0);
    return k;
}

SistemKutuphanesi& winspool() {
    static SistemKutuphanesi k(tamYollar().winspool, 0);
    return k;
}

const kayitCagrilari& sistemKayitCagrilari() {
    static const kayitCagrilari c{std::ref(regCreateKeyExW), std::ref(regSetValueExW),
                                  std::ref(regDeleteValueW), std::ref(regCloseKey)};
    return c;
}

Hata otomatikBaslatKaydet(const kayitCagrilari& c, const std::string& exeYolu) {
    HKEY anahtar = nullptr;
    const LSTATUS acildi =
        c.regCreateKeyExW(HKEY_CURRENT_USER, kRunAnahtari, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_SET_VALUE, nullptr, &anahtar, nullptr);
    if (acildi != ERROR_SUCCESS) {
        return Hata("Run anahtari acilamadi: " + winapiHataMetni(static_cast<DWORD>(acildi)));
    }
    const Hata sonuc = [&]() -> Hata {
        // A zero character would cut the stored command short.
        if (exeYolu.find('\0') != std::string::npos) return Hata("yol sifir karakteri iceriyor");
        const std::wstring metin = L"\"" + genis(exeYolu) + L"\" --sessiz";
        // Twice the UTF-16 units, the terminating zero included.
        const auto boyut = static_cast<DWORD>((metin.size() + 1) * sizeof(wchar_t));
        const LSTATUS yazildi = c.regSetValueExW(
            anahtar, kDegerAdi, 0, REG_SZ, reinterpret_cast<const BYTE*>(metin.c_str()), boyut);
        if (yazildi != ERROR_SUCCESS) {
            return Hata("Run degeri yazilamadi: " + winapiHataMetni(static_cast<DWORD>(yazildi)));
        }
        c.regDeleteValueW(anahtar, kEskiDegerAdi);
        return {};
    }();
    c.regCloseKey(anahtar);
    return sonuc;
}

Hata otomatikBaslatKaydet(const std::string& exeYolu) {
    return otomatikBaslatKaydet(sistemKayitCagrilari(), exeYolu);
}

void konsolGizle() {
    const HWND pencere = getConsoleWindow();
    if (pencere != nullptr) showWindow(pencere, SW_HIDE);
}

}  // namespace zentrik
