// The installer's steps that run the installed agent: its pairing
// (`Eslestir`, deferred, given the agent's command line as the action's data)
// and stopping a running agent before its files go (`Durdur`, given the
// command line in ZENTRIK_DURDURMA_KOMUTU). The agent runs without a window;
// every line it writes goes into the installer's log, so a failed pairing is
// read there in the agent's own words, and the installation fails with it.
//
// msiexec loads this DLL into its custom-action host, where msi.dll is
// already loaded: its functions are taken from there, not imported.
#include <windows.h>
// After windows.h, which it needs.
#include <msiquery.h>

#include <string>

namespace {

template <class Imza>
Imza* msiIslevi(const char* ad) {
    const HMODULE msi = GetModuleHandleW(L"msi.dll");
    const FARPROC p = msi != nullptr ? GetProcAddress(msi, ad) : nullptr;
    // Through void(*)(): the one cast between function pointer types that
    // the compiler accepts without a warning.
    return reinterpret_cast<Imza*>(reinterpret_cast<void (*)()>(p));
}

std::wstring genis(const std::string& s) {
    if (s.empty()) return {};
    const int boy = static_cast<int>(s.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), boy, nullptr, 0);
    std::wstring g(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, s.data(), boy, g.data(), n);
    return g;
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

// Field 0 is a template the installer formats; the text goes in field 1 so
// that brackets in it stay as they are.
void gunluge(MSIHANDLE kurulum, const std::wstring& satir) {
    auto* kayit = msiIslevi<decltype(::MsiCreateRecord)>("MsiCreateRecord");
    auto* alan = msiIslevi<decltype(::MsiRecordSetStringW)>("MsiRecordSetStringW");
    auto* ilet = msiIslevi<decltype(::MsiProcessMessage)>("MsiProcessMessage");
    auto* kapat = msiIslevi<decltype(::MsiCloseHandle)>("MsiCloseHandle");
    if (kayit == nullptr || alan == nullptr || ilet == nullptr || kapat == nullptr) return;
    const MSIHANDLE k = kayit(1);
    alan(k, 0, L"zentrik-ajan: [1]");
    alan(k, 1, satir.c_str());
    ilet(kurulum, INSTALLMESSAGE_INFO, k);
    kapat(k);
}

void satirlariGunluge(MSIHANDLE kurulum, const std::string& cikti) {
    size_t bas = 0;
    while (bas < cikti.size()) {
        size_t son = cikti.find('\n', bas);
        if (son == std::string::npos) son = cikti.size();
        gunluge(kurulum, genis(cikti.substr(bas, son - bas)));
        bas = son + 1;
    }
}

// Runs `komut` without a window, its output into the log. `kod` is its exit
// code, or the system's error when it could not be started.
bool calistir(MSIHANDLE kurulum, std::wstring komut, DWORD& kod) {
    SECURITY_ATTRIBUTES miras{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE oku = nullptr;
    HANDLE yaz = nullptr;
    if (!CreatePipe(&oku, &yaz, &miras, 0)) return false;
    SetHandleInformation(oku, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = yaz;
    si.hStdError = yaz;
    PROCESS_INFORMATION pi{};
    const BOOL basladi = CreateProcessW(nullptr, komut.data(), nullptr, nullptr, TRUE,
                                        CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi);
    if (!basladi) kod = GetLastError();
    CloseHandle(yaz);
    if (!basladi) {
        CloseHandle(oku);
        return false;
    }
    std::string cikti;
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

UINT komutuCalistir(MSIHANDLE kurulum, const wchar_t* ozellikAdi, bool hatadaDur) {
    const std::wstring komut = ozellik(kurulum, ozellikAdi);
    DWORD kod = 0;
    if (!calistir(kurulum, komut, kod)) {
        gunluge(kurulum, L"baslatilamadi: " + komut + L" (hata " + std::to_wstring(kod) + L")");
        return hatadaDur ? ERROR_INSTALL_FAILURE : ERROR_SUCCESS;
    }
    if (kod != 0 && hatadaDur) return ERROR_INSTALL_FAILURE;
    return ERROR_SUCCESS;
}

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): the DLL entry zentrik-ajan.wxs names
extern "C" __declspec(dllexport) UINT __stdcall Eslestir(MSIHANDLE kurulum) {
    return komutuCalistir(kurulum, L"CustomActionData", true);
}

// An agent that cannot be stopped (or a program file gone missing) must not
// make the package impossible to remove.
// NOLINTNEXTLINE(readability-identifier-naming): the DLL entry zentrik-ajan.wxs names
extern "C" __declspec(dllexport) UINT __stdcall Durdur(MSIHANDLE kurulum) {
    return komutuCalistir(kurulum, L"ZENTRIK_DURDURMA_KOMUTU", false);
}
