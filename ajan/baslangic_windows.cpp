/*
 * Registers the agent under the current user's Run key and hides the console window. Registration
 * takes its registry calls from a KayitCagrilari table, and the one-argument form passes the real
 * ones. The key is opened, the new value written, the former value removed and the key closed, in
 * that order; a failed open or write is returned as an error.
 */
#include "ajan/baslangic_windows.hpp"

#include "ajan/baslangic.hpp"
#include "temel/sistem_windows.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {

namespace {

Prosedur<decltype(::GetConsoleWindow)> getConsoleWindow{kernel32, "GetConsoleWindow"};
Prosedur<decltype(::ShowWindow)> showWindow{user32, "ShowWindow"};
Prosedur<decltype(::RegCreateKeyExW)> regCreateKeyExW{advapi32, "RegCreateKeyExW"};
Prosedur<decltype(::RegSetValueExW)> regSetValueExW{advapi32, "RegSetValueExW"};
Prosedur<decltype(::RegDeleteValueW)> regDeleteValueW{advapi32, "RegDeleteValueW"};
Prosedur<decltype(::RegCloseKey)> regCloseKey{advapi32, "RegCloseKey"};

constexpr const wchar_t* kRunAnahtari = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr const wchar_t* kDegerAdi = L"ZentrikAjan";
constexpr const wchar_t* kEskiDegerAdi = L"HarvoldenAjan";

}  // namespace

const KayitCagrilari& sistemKayitCagrilari() {
    // std::ref makes the table refer to the objects above instead of copying them; they have
    // static storage, so the references stay valid.
    static const KayitCagrilari c{std::ref(regCreateKeyExW), std::ref(regSetValueExW),
                                  std::ref(regDeleteValueW), std::ref(regCloseKey)};
    return c;
}

Hata otomatikBaslatKaydet(const KayitCagrilari& c, const std::string& exeYolu) {
    HKEY anahtar = nullptr;
    const LSTATUS acildi =
        c.regCreateKeyExW(HKEY_CURRENT_USER, kRunAnahtari, 0, nullptr, REG_OPTION_NON_VOLATILE,
                          KEY_SET_VALUE, nullptr, &anahtar, nullptr);
    // Nothing was opened, so there is no key to close.
    if (acildi != ERROR_SUCCESS) {
        return Hata("Run anahtari acilamadi: " + winapiHataMetni(static_cast<DWORD>(acildi)));
    }
    // The steps run in a lambda so that each of its returns still reaches regCloseKey below.
    const Hata sonuc = [&]() -> Hata {
        // A zero character would cut the stored command short.
        if (exeYolu.find('\0') != std::string::npos) return Hata("yol sifir karakteri iceriyor");
        // The quotes keep a path with spaces in one piece, as in "C:\a b\ajan.exe" --sessiz.
        const std::wstring metin = L"\"" + genis(exeYolu) + L"\" --sessiz";
        // Twice the UTF-16 units, the terminating zero included.
        const auto boyut = static_cast<DWORD>((metin.size() + 1) * sizeof(wchar_t));
        const LSTATUS yazildi = c.regSetValueExW(
            anahtar, kDegerAdi, 0, REG_SZ, reinterpret_cast<const BYTE*>(metin.c_str()), boyut);
        if (yazildi != ERROR_SUCCESS) {
            return Hata("Run degeri yazilamadi: " + winapiHataMetni(static_cast<DWORD>(yazildi)));
        }
        // Comes after the successful write, so a failed one leaves the old entry in place. The
        // result is ignored because the value may be absent.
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
    // Null when the process has no console.
    const HWND pencere = getConsoleWindow();
    if (pencere != nullptr) showWindow(pencere, SW_HIDE);
}

}  // namespace zentrik
