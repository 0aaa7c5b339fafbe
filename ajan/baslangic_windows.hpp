// The Windows calls behind autostart and the system path, as values, so that
// tests can put substitutes in their place.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

#include "temel/hata.hpp"

namespace zentrik {

// GetSystemDirectoryW: units written into a buffer of the given size, without
// the terminating zero; 0 on failure; the size needed when the buffer is short.
using SistemDiziniFn = std::function<UINT(LPWSTR tampon, UINT boyut)>;
std::wstring sistemYoluHesapla(std::wstring_view ad, const SistemDiziniFn& getSystemDirectoryW);

struct kayitCagrilari {
    std::function<LSTATUS(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY,
                          LPDWORD)>
        regCreateKeyExW;
    std::function<LSTATUS(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD)> regSetValueExW;
    std::function<LSTATUS(HKEY, LPCWSTR)> regDeleteValueW;
    std::function<LSTATUS(HKEY)> regCloseKey;
};

// The calls bound to advapi32.dll.
const kayitCagrilari& sistemKayitCagrilari();

Hata otomatikBaslatKaydet(const kayitCagrilari& c, const std::string& exeYolu);

}  // namespace zentrik
