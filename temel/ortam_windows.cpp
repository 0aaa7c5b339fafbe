#include <windows.h>

#include <string>

#include "temel/ortam.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {

std::string ortamDegiskeni(const std::string& ad) {
    const std::wstring genisAd = genis(ad);
    std::wstring tampon(256, L'\0');
    // The answer is the size needed when the buffer is short; the variable can
    // change between two calls, so ask until it fits.
    for (;;) {
        const DWORD n = GetEnvironmentVariableW(genisAd.c_str(), tampon.data(),
                                                static_cast<DWORD>(tampon.size()));
        if (n == 0) return {};
        if (n < tampon.size()) return dar(std::wstring_view(tampon.data(), n));
        tampon.resize(n);
    }
}

Sonuc<std::string> evDizini() {
    std::string ev = ortamDegiskeni("USERPROFILE");
    if (ev.empty()) return hataDon(Hata("USERPROFILE ortam degiskeni tanimli degil"));
    return ev;
}

Sonuc<std::string> makineAdi() {
    std::wstring tampon(64, L'\0');
    for (;;) {
        DWORD n = static_cast<DWORD>(tampon.size());
        if (GetComputerNameExW(ComputerNamePhysicalDnsHostname, tampon.data(), &n)) {
            return dar(std::wstring_view(tampon.data(), n));
        }
        // On ERROR_MORE_DATA `n` holds the size needed, terminating zero included.
        if (GetLastError() != ERROR_MORE_DATA || n <= tampon.size()) {
            return hataDon(winapiHatasi("GetComputerNameExW: ", GetLastError()));
        }
        tampon.resize(n);
    }
}

Sonuc<std::string> calistirilabilirYolu() {
    std::wstring tampon(MAX_PATH, L'\0');
    // A full buffer means the path may have been cut; long paths reach 32767 units.
    for (;;) {
        const DWORD n =
            GetModuleFileNameW(nullptr, tampon.data(), static_cast<DWORD>(tampon.size()));
        if (n == 0) return hataDon(winapiHatasi("GetModuleFileNameW: ", GetLastError()));
        if (n < tampon.size()) return dar(std::wstring_view(tampon.data(), n));
        if (tampon.size() >= 32768)
            return hataDon(winapiHatasi("GetModuleFileNameW: ", GetLastError()));
        tampon.resize(tampon.size() * 2);
    }
}

}  // namespace zentrik
