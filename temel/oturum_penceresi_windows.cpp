#include "temel/oturum_penceresi_windows.hpp"

#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "temel/sistem_windows.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {

namespace {

Prosedur<decltype(::RegisterClassExW)> registerClassExW{user32, "RegisterClassExW"};
Prosedur<decltype(::CreateWindowExW)> createWindowExW{user32, "CreateWindowExW"};
Prosedur<decltype(::DestroyWindow)> destroyWindow{user32, "DestroyWindow"};
Prosedur<decltype(::DefWindowProcW)> defWindowProcW{user32, "DefWindowProcW"};
Prosedur<decltype(::GetMessageW)> getMessageW{user32, "GetMessageW"};
Prosedur<decltype(::PeekMessageW)> peekMessageW{user32, "PeekMessageW"};
Prosedur<decltype(::DispatchMessageW)> dispatchMessageW{user32, "DispatchMessageW"};
Prosedur<decltype(::SendMessageW)> sendMessageW{user32, "SendMessageW"};
Prosedur<decltype(::PostQuitMessage)> postQuitMessage{user32, "PostQuitMessage"};
Prosedur<decltype(::SetWindowTextW)> setWindowTextW{user32, "SetWindowTextW"};
Prosedur<decltype(::MsgWaitForMultipleObjectsEx)> msgWaitForMultipleObjectsEx{
    user32, "MsgWaitForMultipleObjectsEx"};

// The window's own requests, in the range a window class keeps for itself.
constexpr UINT calistirIletisi = WM_USER + 1;  // lParam: the function to run
constexpr UINT kapatIletisi = WM_USER + 2;

}  // namespace

class OturumPenceresi::Ic {
  public:
    Ic() : bitti_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    Ic(const Ic&) = delete;
    Ic& operator=(const Ic&) = delete;
    ~Ic() {
        if (bitti_ != nullptr) CloseHandle(bitti_);
    }

    Hata ac() {
        if (bitti_ == nullptr) return winapiHatasi("CreateEventW: ", GetLastError());
        std::promise<Hata> acildi;
        std::future<Hata> sonuc = acildi.get_future();
        try {
            is_ = std::thread(&Ic::calis, this, std::move(acildi));
        } catch (const std::system_error& e) {
            return Hata(std::string("pencere iparcigi baslatilamadi: ") + e.what());
        }
        Hata h = sonuc.get();
        if (h) is_.join();
        return h;
    }

    void kapat() {
        calismaBitti();
        sendMessageW(h_, kapatIletisi, 0, 0);
        is_.join();
    }

    HWND tutamac() const { return h_; }

    Hata baslikKoy(const std::wstring& baslik) {
        // A failure may leave the code untouched, as in creation.
        SetLastError(0);
        if (setWindowTextW(h_, baslik.c_str())) return {};
        return winapiHatasi("SetWindowTextW: ", GetLastError());
    }

    int aboneOl(Abone abone) {
        auto yeni = std::make_shared<const Abone>(std::move(abone));
        std::optional<std::pair<WPARAM, LPARAM>> son;
        int no;
        {
            std::lock_guard kilit(mu_);
            aboneler_.emplace_back(++sonNo_, yeni);
            no = sonNo_;
            son = oturumSonu_;
        }
        if (son) pencereIpliginde([&] { (*yeni)(WM_ENDSESSION, son->first, son->second); });
        return no;
    }

    void aboneliktenCik(int no) {
        std::lock_guard kilit(mu_);
        std::erase_if(aboneler_, [no](const auto& a) { return a.first == no; });
    }

    void pencereIpliginde(const std::function<void()>& is) {
        if (std::this_thread::get_id() == is_.get_id()) {
            is();
            return;
        }
        sendMessageW(h_, calistirIletisi, 0, reinterpret_cast<LPARAM>(&is));
    }

    void calismaBitti() { SetEvent(bitti_); }

  private:
    // Messages reach a window on the thread that created it, so each thread
    // knows its window without a lookup that could fail during creation.
    static thread_local Ic* iplikteki;

    static LRESULT CALLBACK yordam(HWND h, UINT mesaj, WPARAM w, LPARAM l) {
        if (iplikteki != nullptr) {
            if (const std::optional<LRESULT> sonuc = iplikteki->ileti(mesaj, w, l)) return *sonuc;
        }
        return defWindowProcW(h, mesaj, w, l);
    }

    // A window belongs to the thread that created it: this thread creates it
    // and then serves its messages until it is closed.
    void calis(std::promise<Hata> acildi) {
        iplikteki = this;
        const Hata h = olustur();
        acildi.set_value(h);
        if (h) return;
        MSG m;
        while (getMessageW(&m, nullptr, 0, 0) > 0) dispatchMessageW(&m);
        destroyWindow(h_);
    }

    Hata olustur() {
        WNDCLASSEXW sinif{};
        sinif.cbSize = sizeof sinif;
        sinif.lpfnWndProc = yordam;
        sinif.hInstance = GetModuleHandleW(nullptr);
        sinif.lpszClassName = oturumPenceresiSinifi;
        // Every run registers it; the process's first registration serves them all.
        if (registerClassExW(&sinif) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
            return winapiHatasi("RegisterClassExW: ", GetLastError());
        }
        // A failure may leave the code untouched (Wine without a display sets
        // none), so a code that was there before is never read as its reason.
        SetLastError(0);
        h_ = createWindowExW(0, oturumPenceresiSinifi, L"", WS_OVERLAPPED, 0, 0, 0, 0, nullptr,
                             nullptr, sinif.hInstance, nullptr);
        if (h_ != nullptr) return {};
        const DWORD kod = GetLastError();
        if (kod == 0) return Hata("CreateWindowExW basarisiz; sistem bir neden bildirmedi");
        return winapiHatasi("CreateWindowExW: ", kod);
    }

    std::optional<LRESULT> ileti(UINT mesaj, WPARAM w, LPARAM l) {
        switch (mesaj) {
            case calistirIletisi:
                (*reinterpret_cast<const std::function<void()>*>(l))();
                return 0;
            case kapatIletisi:
                postQuitMessage(0);
                return 0;
            // A session that another program keeps from ending goes on, and
            // so does the run: nothing stops before the end is certain.
            case WM_QUERYENDSESSION:
                return TRUE;
            case WM_ENDSESSION:
                for (const auto& a :
                     aboneler(w != FALSE ? std::optional(std::pair(w, l)) : std::nullopt)) {
                    (*a)(mesaj, w, l);
                }
                if (w != FALSE) bitmesiniBekle();
                return 0;
            default:
                for (const auto& a : aboneler()) {
                    if (const std::optional<LRESULT> sonuc = (*a)(mesaj, w, l)) return sonuc;
                }
                return std::nullopt;
        }
    }

    // Called without the lock held: a subscriber may call into the shell or
    // anything else that dispatches sent messages, which may subscribe or
    // leave in turn.
    // With the session's end: from here on, a new subscriber is told of it
    // when it comes, and every older one is in the list.
    std::vector<std::shared_ptr<const Abone>> aboneler(
        std::optional<std::pair<WPARAM, LPARAM>> oturumSonu = std::nullopt) {
        std::lock_guard kilit(mu_);
        if (oturumSonu) oturumSonu_ = oturumSonu;
        std::vector<std::shared_ptr<const Abone>> kopya;
        for (const auto& a : aboneler_) kopya.push_back(a.second);
        return kopya;
    }

    // The messages sent to the window meanwhile are served (a subscriber
    // leaving on the window's thread, the window closing), so that the run
    // sequence never waits for a window that waits for it; posted ones wait.
    void bitmesiniBekle() {
        for (;;) {
            const DWORD r = msgWaitForMultipleObjectsEx(1, &bitti_, INFINITE, QS_SENDMESSAGE, 0);
            if (r != WAIT_OBJECT_0 + 1) return;
            MSG m;
            peekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
        }
    }

    HANDLE bitti_;  // manual reset: the run is over
    HWND h_ = nullptr;
    std::thread is_;
    std::mutex mu_;  // the subscribers
    int sonNo_ = 0;
    std::vector<std::pair<int, std::shared_ptr<const Abone>>> aboneler_;
    std::optional<std::pair<WPARAM, LPARAM>> oturumSonu_;  // the session's end, once it came
};

thread_local OturumPenceresi::Ic* OturumPenceresi::Ic::iplikteki = nullptr;

OturumPenceresi::OturumPenceresi(std::unique_ptr<Ic> ic) : ic_(std::move(ic)) {}

OturumPenceresi::~OturumPenceresi() { ic_->kapat(); }

Sonuc<std::unique_ptr<OturumPenceresi>> OturumPenceresi::ac() {
    auto ic = std::make_unique<Ic>();
    DENE(ic->ac());
    return std::unique_ptr<OturumPenceresi>(new OturumPenceresi(std::move(ic)));
}

HWND OturumPenceresi::tutamac() const { return ic_->tutamac(); }

Hata OturumPenceresi::baslikKoy(const std::wstring& baslik) { return ic_->baslikKoy(baslik); }

int OturumPenceresi::aboneOl(Abone abone) { return ic_->aboneOl(std::move(abone)); }

void OturumPenceresi::aboneliktenCik(int no) { ic_->aboneliktenCik(no); }

void OturumPenceresi::pencereIpliginde(const std::function<void()>& is) {
    ic_->pencereIpliginde(is);
}

void OturumPenceresi::calismaBitti() { ic_->calismaBitti(); }

}  // namespace zentrik
