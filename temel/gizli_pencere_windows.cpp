/*
 * Opens a window on a detached thread and hands its handle, or the error, back to the waiting
 * caller. gizliPencereAc moves the handler and a promise into pencereIsi, which registers the
 * class, creates the window, answers through the promise and then pumps messages. The handler
 * lives in pencereIsi's own parameter and the window's user data points at it, so it stays valid
 * while the loop runs.
 */
#include "temel/gizli_pencere_windows.hpp"

#include <future>
#include <system_error>
#include <thread>

#include "temel/sistem_windows.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {

namespace {

Prosedur<decltype(::RegisterClassExW)> registerClassExW{user32, "RegisterClassExW"};
Prosedur<decltype(::CreateWindowExW)> createWindowExW{user32, "CreateWindowExW"};
Prosedur<decltype(::DefWindowProcW)> defWindowProcW{user32, "DefWindowProcW"};
Prosedur<decltype(::GetMessageW)> getMessageW{user32, "GetMessageW"};
Prosedur<decltype(::DispatchMessageW)> dispatchMessageW{user32, "DispatchMessageW"};
Prosedur<decltype(::SetWindowLongPtrW)> setWindowLongPtrW{user32, "SetWindowLongPtrW"};
Prosedur<decltype(::GetWindowLongPtrW)> getWindowLongPtrW{user32, "GetWindowLongPtrW"};

// The handler travels with the window's creation and is kept in its user data
// from the first message that carries it on.
LRESULT CALLBACK pencereYordami(HWND h, UINT mesaj, WPARAM w, LPARAM l) {
    if (mesaj == WM_NCCREATE) {
        const auto* c = reinterpret_cast<const CREATESTRUCTW*>(l);
        setWindowLongPtrW(h, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(c->lpCreateParams));
    }
    auto* isleyici = reinterpret_cast<PencereIsleyici*>(getWindowLongPtrW(h, GWLP_USERDATA));
    // Windows can send messages such as WM_GETMINMAXINFO before WM_NCCREATE; the user data is
    // still zero then, and they fall through to the default handling.
    if (isleyici != nullptr) {
        if (const std::optional<LRESULT> sonuc = (*isleyici)(h, mesaj, w, l)) return *sonuc;
    }
    return defWindowProcW(h, mesaj, w, l);
}

Sonuc<HWND> pencereOlustur(const wchar_t* sinifAdi, PencereIsleyici& isleyici) {
    WNDCLASSEXW sinif{};
    sinif.cbSize = sizeof sinif;
    sinif.lpfnWndProc = pencereYordami;
    sinif.hInstance = GetModuleHandleW(nullptr);
    sinif.lpszClassName = sinifAdi;
    // A class name can be registered once per module, so a second call with the same sinifAdi ends
    // here with an error.
    if (registerClassExW(&sinif) == 0) {
        return hataDon(winapiHatasi("RegisterClassExW: ", GetLastError()));
    }
    const HWND h = createWindowExW(0, sinifAdi, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                                   sinif.hInstance, &isleyici);
    if (h == nullptr) return hataDon(winapiHatasi("CreateWindowExW: ", GetLastError()));
    return h;
}

// A window belongs to the thread that created it: this thread creates it and
// then serves its messages until the process ends.
void pencereIsi(const wchar_t* sinifAdi, PencereIsleyici isleyici,
                std::promise<Sonuc<HWND>> acildi) {
    const Sonuc<HWND> h = pencereOlustur(sinifAdi, isleyici);
    const bool var = h.has_value();
    // Creation has already sent messages to the handler, so it can run before gizliPencereAc
    // returns. sinifAdi is not read past this point, so it need only last for that call.
    acildi.set_value(h);
    if (!var) return;
    MSG m;
    while (getMessageW(&m, nullptr, 0, 0) > 0) dispatchMessageW(&m);
}

}  // namespace

Sonuc<HWND> gizliPencereAc(const wchar_t* sinifAdi, PencereIsleyici isleyici) {
    std::promise<Sonuc<HWND>> acildi;
    std::future<Sonuc<HWND>> sonuc = acildi.get_future();
    try {
        std::thread(pencereIsi, sinifAdi, std::move(isleyici), std::move(acildi)).detach();
    } catch (const std::system_error& e) {
        // Without a thread nothing would fulfil the promise, so this returns before the wait
        // below.
        return hataDon(Hata(std::string("pencere iparcigi baslatilamadi: ") + e.what()));
    }
    return sonuc.get();
}

}  // namespace zentrik
