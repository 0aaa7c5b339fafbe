// oturum-reddedici: answers FALSE when the system asks whether the session may
// end, so the logoff or shutdown does not happen. Writes "hazir" once its
// window exists, and runs until Ctrl+C.
#include <windows.h>

#include <cstdio>

namespace {

LRESULT CALLBACK yordam(HWND h, UINT mesaj, WPARAM w, LPARAM l) {
    if (mesaj == WM_QUERYENDSESSION) return FALSE;
    return DefWindowProcW(h, mesaj, w, l);
}

}  // namespace

int main() {
    WNDCLASSEXW sinif{};
    sinif.cbSize = sizeof sinif;
    sinif.lpfnWndProc = yordam;
    sinif.hInstance = GetModuleHandleW(nullptr);
    sinif.lpszClassName = L"ZentrikOturumReddedici";
    if (RegisterClassExW(&sinif) == 0) return 1;
    // A top-level window: only those are asked; never shown.
    if (CreateWindowExW(0, sinif.lpszClassName, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr, nullptr,
                        sinif.hInstance, nullptr) == nullptr) {
        return 1;
    }
    std::fputs("hazir\n", stdout);
    std::fflush(stdout);
    MSG m;
    while (GetMessageW(&m, nullptr, 0, 0) > 0) DispatchMessageW(&m);
    return 0;
}
