// tepsi-gozcu ipucu            the texts of the visible tooltips, one a line
// tepsi-gozcu menu             exit 0 when a popup menu is open, 1 when not
// tepsi-gozcu tuslar TUS...    sends asagi, yukari or giris to the open popup menu
// tepsi-gozcu pencere BASLIK   the texts of the visible window titled BASLIK and its children
// tepsi-gozcu kapat BASLIK     asks the visible window titled BASLIK to close
//
// Texts go to standard output as UTF-8, whatever the console's code page.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "temel/metin.hpp"

namespace {

std::wstring sinifAdi(HWND p) {
    wchar_t ad[64] = {};
    GetClassNameW(p, ad, 64);
    return ad;
}

// WM_GETTEXT rather than GetWindowTextW: only the message reaches the text of
// a window that another process owns and draws itself, such as a tooltip.
std::string metni(HWND p) {
    wchar_t tampon[2048] = {};
    DWORD_PTR uzunluk = 0;
    if (SendMessageTimeoutW(p, WM_GETTEXT, 2048, reinterpret_cast<LPARAM>(tampon), SMTO_ABORTIFHUNG,
                            5000, &uzunluk) == 0) {
        return "";
    }
    std::u16string s(tampon, tampon + uzunluk);
    return zentrik::utf8e(s);
}

// The visible top-level windows for which `uyar` holds.
template <class F>
std::vector<HWND> gorunenPencereler(F uyar) {
    struct Arama {
        F& uyar;
        std::vector<HWND> bulunan;
    } arama{uyar, {}};
    EnumWindows(
        [](HWND p, LPARAM l) -> BOOL {
            auto& a = *reinterpret_cast<Arama*>(l);
            if (IsWindowVisible(p) && a.uyar(p)) a.bulunan.push_back(p);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&arama));
    return arama.bulunan;
}

std::vector<HWND> sinifin(const std::wstring& sinif) {
    return gorunenPencereler([&](HWND p) { return sinifAdi(p) == sinif; });
}

std::optional<HWND> basligin(const std::string& baslik) {
    const auto p = gorunenPencereler([&](HWND q) { return metni(q) == baslik; });
    if (p.empty()) return std::nullopt;
    return p.front();
}

void yaz(const std::string& satir) {
    std::fwrite(satir.data(), 1, satir.size(), stdout);
    std::fputc('\n', stdout);
}

std::optional<WPARAM> tusKodu(const std::string& ad) {
    if (ad == "asagi") return VK_DOWN;
    if (ad == "yukari") return VK_UP;
    if (ad == "giris") return VK_RETURN;
    return std::nullopt;
}

// The popup's menu loop reads keys from its thread's queue, so posted ones work.
int tuslar(const std::vector<std::string>& adlar) {
    const auto menuler = sinifin(L"#32768");
    if (menuler.empty()) return 1;
    for (const auto& ad : adlar) {
        const auto tus = tusKodu(ad);
        if (!tus) return 2;
        PostMessageW(menuler.front(), WM_KEYDOWN, *tus, 0);
        PostMessageW(menuler.front(), WM_KEYUP, *tus, 0);
    }
    return 0;
}

int pencere(const std::string& baslik) {
    const auto p = basligin(baslik);
    if (!p) return 1;
    yaz(metni(*p));
    EnumChildWindows(
        *p,
        [](HWND c, LPARAM) -> BOOL {
            yaz(metni(c));
            return TRUE;
        },
        0);
    return 0;
}

int kapat(const std::string& baslik) {
    const auto p = basligin(baslik);
    if (!p) return 1;
    PostMessageW(*p, WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    _setmode(_fileno(stdout), _O_BINARY);
    std::vector<std::string> arg;
    for (int i = 1; i < argc; ++i) {
        arg.push_back(zentrik::utf8e(reinterpret_cast<const char16_t*>(argv[i])));
    }
    if (arg.size() == 1 && arg[0] == "ipucu") {
        for (HWND p : sinifin(L"tooltips_class32")) yaz(metni(p));
        return 0;
    }
    if (arg.size() == 1 && arg[0] == "menu") return sinifin(L"#32768").empty() ? 1 : 0;
    if (arg.size() >= 2 && arg[0] == "tuslar") return tuslar({arg.begin() + 1, arg.end()});
    if (arg.size() == 2 && arg[0] == "pencere") return pencere(arg[1]);
    if (arg.size() == 2 && arg[0] == "kapat") return kapat(arg[1]);
    std::fputs(
        "kullanim: tepsi-gozcu ipucu | menu | tuslar TUS... | pencere BASLIK | kapat BASLIK\n",
        stderr);
    return 2;
}
