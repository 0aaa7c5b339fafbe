// The system libraries that the agent calls directly. A library is loaded when
// one of its procedures is first called (kernel32.dll and advapi32.dll by name
// from the system directory, the others by their full path there); a procedure
// is looked up at its first call and kept. Both are safe from any thread.
//
// Each unit declares the procedures that it calls, typed by the SDK's own
// prototype, for example:
//     Prosedur<decltype(::ShowWindow)> showWindow{user32, "ShowWindow"};
#pragma once

#include <windows.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace zentrik {

// The full path of the library file `ad` in the system directory, or `ad`
// itself when the directory cannot be determined.
std::wstring sistemYolu(std::wstring_view ad);

// GetSystemDirectoryW as a value, so that tests can put a substitute in its
// place: units written into a buffer of the given size, without the
// terminating zero; 0 on failure; the size needed when the buffer is short.
using SistemDiziniFn = std::function<UINT(LPWSTR tampon, UINT boyut)>;
std::wstring sistemYoluHesapla(std::wstring_view ad, const SistemDiziniFn& getSystemDirectoryW);

class SistemKutuphanesi {
  public:
    SistemKutuphanesi(std::wstring ad, DWORD bayraklar)
        : ad_(std::move(ad)), bayraklar_(bayraklar) {}
    SistemKutuphanesi(const SistemKutuphanesi&) = delete;
    SistemKutuphanesi& operator=(const SistemKutuphanesi&) = delete;

    // The agent treats its system libraries and their procedures as always
    // present: a missing one ends the process with a message naming it.
    FARPROC prosedur(const char* ad);

  private:
    HMODULE modul();

    std::wstring ad_;
    DWORD bayraklar_;
    std::once_flag yuklendi_;
    HMODULE modul_ = nullptr;
};

SistemKutuphanesi& kernel32();
SistemKutuphanesi& advapi32();
SistemKutuphanesi& user32();
SistemKutuphanesi& gdi32();
SistemKutuphanesi& winspool();
SistemKutuphanesi& winhttp();

template <class Imza>
class Prosedur;

template <class R, class... A>
class Prosedur<R(A...)> {
  public:
    constexpr Prosedur(SistemKutuphanesi& (*kutuphane)(), const char* ad)
        : kutuphane_(kutuphane), ad_(ad) {}
    Prosedur(const Prosedur&) = delete;
    Prosedur& operator=(const Prosedur&) = delete;

    R operator()(A... a) { return gosterici()(a...); }

  private:
    // x86-64 Windows has one calling convention, so the SDK's WINAPI adds nothing here.
    using Gosterici = R (*)(A...);

    Gosterici gosterici() {
        std::call_once(bulundu_, [this] {
            // Through void(*)(): the one cast between function pointer types that
            // the compiler accepts without a warning.
            gosterici_ = reinterpret_cast<Gosterici>(
                reinterpret_cast<void (*)()>(kutuphane_().prosedur(ad_)));
        });
        return gosterici_;
    }

    SistemKutuphanesi& (*kutuphane_)();
    const char* ad_;
    std::once_flag bulundu_;
    Gosterici gosterici_ = nullptr;
};

}  // namespace zentrik
