// The Windows calls behind autostart, as values, so that tests can put
// substitutes in their place.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

#include "temel/hata.hpp"

namespace zentrik {

struct KayitCagrilari {
    std::function<LSTATUS(HKEY, LPCWSTR, DWORD, LPWSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY,
                          LPDWORD)>
        regCreateKeyExW;
    std::function<LSTATUS(HKEY, LPCWSTR, DWORD, DWORD, const BYTE*, DWORD)> regSetValueExW;
    std::function<LSTATUS(HKEY, LPCWSTR)> regDeleteValueW;
    std::function<LSTATUS(HKEY)> regCloseKey;
};

// The calls bound to advapi32.dll.
const KayitCagrilari& sistemKayitCagrilari();

Hata otomatikBaslatKaydet(const KayitCagrilari& c, const std::string& exeYolu);

}  // namespace zentrik
