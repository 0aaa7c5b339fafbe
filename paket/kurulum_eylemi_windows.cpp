// The installer's steps that run the installed agent: stopping a running
// agent before its files change (`Durdur`), writing the pairing's command
// line (`EslestirmeHazirla`), the pairing itself (`Eslestir`, deferred, given
// that command line as the action's data), and starting again, when the
// installation is rolled back, the agent that was stopped (`YenidenBaslat`).
// The agent runs without a window; every line it writes goes into the
// installer's log, so a failed pairing is read there in the agent's own
// words, and the installation fails with it. The command line itself holds
// the pairing code and never reaches the log.
//
// msiexec loads this DLL into its custom-action host, where msi.dll is
// already loaded: its functions are taken from there, not imported.
#include <windows.h>
// After windows.h, which it needs.
#include <msiquery.h>

#include <string>

#include "temel/komut_satiri_windows.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {
namespace {

// The agent's path, which the package's sequence puts in this property.
constexpr const wchar_t* kProgramOzelligi = L"ZENTRIK_PROGRAM";
// Set when `Durdur` stopped an agent; the package starts it again if the
// installation is rolled back.
constexpr const wchar_t* kDurduOzelligi = L"ZENTRIK_AJAN_DURDU";
// What the agent's -durdur prints when it has stopped a running agent.
constexpr std::string_view kDurduSatiri = "Ajan durdu";

template <class Imza>
Imza* msiIslevi(const char* ad) {
    const HMODULE msi = GetModuleHandleW(L"msi.dll");
    const FARPROC p = msi != nullptr ? GetProcAddress(msi, ad) : nullptr;
    // Through void(*)(): the one cast between function pointer types that
    // the compiler accepts without a warning.
    return reinterpret_cast<Imza*>(reinterpret_cast<void (*)()>(p));
}

std::wstring ozellik(MSIHANDLE kurulum, const wchar_t* ad) {
    auto* oku = msiIslevi<decltype(::MsiGetPropertyW)>("MsiGetPropertyW");
    if (oku == nullptr) return {};
    wchar_t bos[1] = L"";
    DWORD n = 0;
    if (oku(kurulum, ad, bos, &n) != ERROR_MORE_DATA) return {};
    std::wstring deger(static_cast<size_t>(n) + 1, L'\0');
    n += 1;
    if (oku(kurulum, ad, deger.data(), &n) != ERROR_SUCCESS) return {};
    deger.resize(n);
    return deger;
}

void ozellikYaz(MSIHANDLE kurulum, const wchar_t* ad, const std::wstring& deger) {
    auto* yaz = msiIslevi<decltype(::MsiSetPropertyW)>("MsiSetPropertyW");
    if (yaz != nullptr) yaz(kurulum, ad, deger.c_str());
}

// Field 0 is a template the installer formats; the text goes in field 1 so
// that brackets in it stay as they are.
void gunluge(MSIHANDLE kurulum, const std::string& satir) {
    auto* kayit = msiIslevi<decltype(::MsiCreateRecord)>("MsiCreateRecord");
    auto* alan = msiIslevi<decltype(::MsiRecordSetStringW)>("MsiRecordSetStringW");
    auto* ilet = msiIslevi<decltype(::MsiProcessMessage)>("MsiProcessMessage");
    auto* kapat = msiIslevi<decltype(::MsiCloseHandle)>("MsiCloseHandle");
    if (kayit == nullptr || alan == nullptr || ilet == nullptr || kapat == nullptr) return;
    const MSIHANDLE k = kayit(1);
    alan(k, 0, L"zentrik-ajan: [1]");
    alan(k, 1, genis(satir).c_str());
    ilet(kurulum, INSTALLMESSAGE_INFO, k);
    kapat(k);
}

void satirlariGunluge(MSIHANDLE kurulum, const std::string& cikti) {
    size_t bas = 0;
    while (bas < cikti.size()) {
        size_t son = cikti.find('\n', bas);
        if (son == std::string::npos) son = cikti.size();
        gunluge(kurulum, cikti.substr(bas, son - bas));
        bas = son + 1;
    }
}

// The program a command line starts: what the log may name of it.
std::wstring programi(const std::wstring& komut) { return komutSatiriniBol(komut).front(); }

// `komut` started without a window: 0, or the system's error.
DWORD surecBaslat(std::wstring komut, DWORD bayraklar, bool mirasla, STARTUPINFOW& si,
                  PROCESS_INFORMATION& pi) {
    const std::wstring program = programi(komut);
    if (CreateProcessW(program.c_str(), komut.data(), nullptr, nullptr, mirasla,
                       bayraklar | CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi)) {
        return 0;
    }
    return GetLastError();
}

// The program's path and the system's reason, never the command line.
void baslatilamadi(MSIHANDLE kurulum, const std::wstring& komut, DWORD hata) {
    gunluge(kurulum, dar(programi(komut)) + " baslatilamadi: " + winapiHataMetni(hata));
}

// Runs `komut` to its end, its output into the log and into `cikti`; its
// exit code, or nothing when it could not be started.
bool calistir(MSIHANDLE kurulum, const std::wstring& komut, DWORD& kod, std::string& cikti) {
    SECURITY_ATTRIBUTES miras{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE oku = nullptr;
    HANDLE yaz = nullptr;
    if (!CreatePipe(&oku, &yaz, &miras, 0)) {
        gunluge(kurulum, "boru acilamadi: " + winapiHataMetni(GetLastError()));
        return false;
    }
    SetHandleInformation(oku, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = yaz;
    si.hStdError = yaz;
    PROCESS_INFORMATION pi{};
    const DWORD hata = surecBaslat(komut, 0, true, si, pi);
    CloseHandle(yaz);
    if (hata != 0) {
        CloseHandle(oku);
        baslatilamadi(kurulum, komut, hata);
        return false;
    }
    char tampon[4096];
    DWORD n = 0;
    while (ReadFile(oku, tampon, sizeof(tampon), &n, nullptr) && n > 0) cikti.append(tampon, n);
    CloseHandle(oku);
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &kod);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    satirlariGunluge(kurulum, cikti);
    return true;
}

std::wstring tirnakla(const std::wstring& yol) { return L"\"" + yol + L"\""; }

}  // namespace
}  // namespace zentrik

using namespace zentrik;

// An agent that cannot be stopped (or a program file gone missing) must not
// make the package impossible to remove.
// NOLINTNEXTLINE(readability-identifier-naming): the DLL entry zentrik-ajan.wxs names
extern "C" __declspec(dllexport) UINT __stdcall Durdur(MSIHANDLE kurulum) {
    DWORD kod = 0;
    std::string cikti;
    const std::wstring komut = tirnakla(ozellik(kurulum, kProgramOzelligi)) + L" -durdur";
    if (calistir(kurulum, komut, kod, cikti) && cikti.starts_with(kDurduSatiri)) {
        ozellikYaz(kurulum, kDurduOzelligi, L"1");
    }
    return ERROR_SUCCESS;
}

// Each value quoted by the rules the agent reads its command line with, so
// that it arrives as given.
// NOLINTNEXTLINE(readability-identifier-naming): the DLL entry zentrik-ajan.wxs names
extern "C" __declspec(dllexport) UINT __stdcall EslestirmeHazirla(MSIHANDLE kurulum) {
    const std::wstring komut = tirnakla(ozellik(kurulum, kProgramOzelligi)) + L" -kur -sunucu " +
                               komutSatiriArgumani(ozellik(kurulum, L"SUNUCU")) + L" -kod " +
                               komutSatiriArgumani(ozellik(kurulum, L"KOD"));
    ozellikYaz(kurulum, L"AjaniEslestir", komut);
    return ERROR_SUCCESS;
}

// NOLINTNEXTLINE(readability-identifier-naming): the DLL entry zentrik-ajan.wxs names
extern "C" __declspec(dllexport) UINT __stdcall Eslestir(MSIHANDLE kurulum) {
    DWORD kod = 0;
    std::string cikti;
    if (!calistir(kurulum, ozellik(kurulum, L"CustomActionData"), kod, cikti) || kod != 0) {
        return ERROR_INSTALL_FAILURE;
    }
    return ERROR_SUCCESS;
}

// Started as autostart starts it, and left running. A custom action's host
// may run in a job that ends its processes with it: the agent leaves that job
// unless the job forbids it.
// NOLINTNEXTLINE(readability-identifier-naming): the DLL entry zentrik-ajan.wxs names
extern "C" __declspec(dllexport) UINT __stdcall YenidenBaslat(MSIHANDLE kurulum) {
    const std::wstring komut = tirnakla(ozellik(kurulum, L"CustomActionData")) + L" --sessiz";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    DWORD hata = surecBaslat(komut, CREATE_BREAKAWAY_FROM_JOB, false, si, pi);
    if (hata == ERROR_ACCESS_DENIED) hata = surecBaslat(komut, 0, false, si, pi);
    if (hata != 0) {
        baslatilamadi(kurulum, komut, hata);
        return ERROR_SUCCESS;
    }
    gunluge(kurulum, "ajan yeniden baslatildi");
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return ERROR_SUCCESS;
}
