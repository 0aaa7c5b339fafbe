#include "temel/sistem_windows.hpp"

#include <cstdio>
#include <cstdlib>

#include "temel/winapi_windows.hpp"

namespace zentrik {

namespace {

Prosedur<decltype(::GetSystemDirectoryW)> getSystemDirectoryW{kernel32, "GetSystemDirectoryW"};

constexpr UINT kSistemDiziniBoyu = 260;

struct TamYollar {
    std::wstring user32;
    std::wstring gdi32;
    std::wstring winspool;
    std::wstring winhttp;
};

// Braced initialisation runs left to right: user32, gdi32, winspool, winhttp.
const TamYollar& tamYollar() {
    static const TamYollar yollar{sistemYolu(L"user32.dll"), sistemYolu(L"gdi32.dll"),
                                  sistemYolu(L"winspool.drv"), sistemYolu(L"winhttp.dll")};
    return yollar;
}

// Libraries that the system itself loads later (those that the system
// libraries depend on) come from the system directory too, never from the
// .exe's folder or the current one. Windows 7 without its loader update lacks
// the call and keeps the old search order.
bool yalnizSistemDizini() {
    using Imza = BOOL(WINAPI*)(DWORD);
    const FARPROC p = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "SetDefaultDllDirectories");
    if (p == nullptr) return false;
    return reinterpret_cast<Imza>(reinterpret_cast<void (*)()>(p))(LOAD_LIBRARY_SEARCH_SYSTEM32) !=
           FALSE;
}

// Both happen at process start, before the run sequence begins: the search
// order is set before anything could load a library, and the paths are fixed
// so that a later change of the system directory cannot redirect a load.
[[maybe_unused]] const bool aramaSirasi = yalnizSistemDizini();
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

SistemKutuphanesi& winhttp() {
    static SistemKutuphanesi k(tamYollar().winhttp, 0);
    return k;
}

}  // namespace zentrik
