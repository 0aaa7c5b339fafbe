#include "temel/sinyal_windows.hpp"

#include <windows.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "temel/sinyal.hpp"
#include "temel/sistem_windows.hpp"
#include "temel/urun.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {

namespace {

Prosedur<decltype(::ShutdownBlockReasonCreate)> shutdownBlockReasonCreate{
    user32, "ShutdownBlockReasonCreate"};
Prosedur<decltype(::RegisterWindowMessageW)> registerWindowMessageW{user32,
                                                                    "RegisterWindowMessageW"};

// What Windows shows while the session's end waits for the job in hand.
constexpr wchar_t bitirmeNedeni[] = L"" ZENTRIK_URUN_ADI L" elindeki isi bitiriyor";

}  // namespace

// What the console handler needs of a run: whom to cancel, and when the run is over.
struct Bildirimler::Calisma {
    explicit Calisma(const Baglam& izlenen)
        : b(izlenen), bitti(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    Calisma(const Calisma&) = delete;
    Calisma& operator=(const Calisma&) = delete;
    ~Calisma() {
        if (bitti != nullptr) CloseHandle(bitti);
    }

    const Baglam b;
    const HANDLE bitti;  // manual reset; null when it could not be made
};

namespace {

// The console handler is one for the process; the runs that hold a claim
// now are listed here. Never destroyed: the system's handler threads may
// read it until the process ends.
struct Calismalar {
    std::mutex mu;
    std::vector<std::shared_ptr<Bildirimler::Calisma>> liste;
};

Calismalar& calismalar() {
    static auto* c = new Calismalar;
    return *c;
}

}  // namespace

// Runs on a thread that the system starts for each notification. Returning
// TRUE claims the notification, so later ones do not end the process. After
// close, logoff and shutdown the system ends the process as soon as the
// handler returns (or after its own grace period), so the handler waits until
// the runs have finished their job and its result delivery.
BOOL WINAPI konsolOlayi(DWORD tur) {
    std::vector<std::shared_ptr<Bildirimler::Calisma>> simdiki;
    {
        Calismalar& c = calismalar();
        std::lock_guard kilit(c.mu);
        simdiki = c.liste;
    }
    for (const auto& c : simdiki) c->b.iptal();
    if (tur == CTRL_CLOSE_EVENT || tur == CTRL_LOGOFF_EVENT || tur == CTRL_SHUTDOWN_EVENT) {
        for (const auto& c : simdiki) {
            if (c->bitti != nullptr) WaitForSingleObject(c->bitti, INFINITE);
        }
    }
    return TRUE;
}

// The session's end reaches only top-level windows once user32 or gdi32 is
// loaded, never the console handler. When it is certain, the run stops as
// Ctrl+C does, and the window holds its answer until the run is over.
Bildirimler::Bildirimler(const Baglam& b, std::unique_ptr<OturumPenceresi> pencere)
    : calisma_(std::make_shared<Calisma>(b)), pencere_(std::move(pencere)) {
    {
        Calismalar& c = calismalar();
        std::lock_guard kilit(c.mu);
        c.liste.push_back(calisma_);
    }
    if (pencere_ == nullptr) return;
    const UINT durdurmaIletisi = registerWindowMessageW(durdurmaIletisiAdi);
    const HWND h = pencere_->tutamac();
    pencere_->aboneOl(
        [this, h, durdurmaIletisi](UINT mesaj, WPARAM w, LPARAM) -> std::optional<LRESULT> {
            if (mesaj == WM_ENDSESSION && w != FALSE) {
                durdur();
                // Asks Windows not to end the process after its few seconds of
                // grace. Without it (Wine has none) the wait is the same, only
                // unannounced.
                static_cast<void>(shutdownBlockReasonCreate(h, bitirmeNedeni));
                return 0;
            }
            if (durdurmaIletisi != 0 && mesaj == durdurmaIletisi) {
                durdur();
                return 0;
            }
            return std::nullopt;
        });
}

Bildirimler::~Bildirimler() {
    {
        Calismalar& c = calismalar();
        std::lock_guard kilit(c.mu);
        std::erase(c.liste, calisma_);
    }
    if (calisma_->bitti != nullptr) SetEvent(calisma_->bitti);
    pencere_.reset();
}

// Cancelling is idempotent: the first request cancels, later ones change nothing.
void Bildirimler::durdur() const { calisma_->b.iptal(); }

void BildirimlerSilici::operator()(Bildirimler* b) const { delete b; }

YakalananBildirimler bildirimleriYakala(const Baglam& b, const std::string& ad) {
    // Attaching a console resets the handler table, so every claim sets it
    // anew; the first one that answers ends the table's round.
    SetConsoleCtrlHandler(konsolOlayi, TRUE);
    Sonuc<std::unique_ptr<OturumPenceresi>> pencere = OturumPenceresi::ac();
    Hata eksik;
    if (!pencere) {
        eksik = Hata::sar(
            "oturum penceresi acilamadi (oturum sonu, -durdur ve bildirim alani simgesi "
            "olmayacak): ",
            pencere.error());
    }
    BildirimTalebi talep(new Bildirimler(b, pencere ? std::move(*pencere) : nullptr));
    // Named once the run hears its messages: another process finds it by the name.
    if (OturumPenceresi* p = talep->pencere()) {
        if (Hata h = p->baslikKoy(genis(ad))) {
            eksik = Hata::sar("oturum penceresine ad verilemedi (-durdur olmayacak): ", h);
        }
    }
    return {std::move(talep), std::move(eksik)};
}

void surecBitir(int kod) {
    TerminateProcess(GetCurrentProcess(), static_cast<UINT>(kod));
    // Only a process without the right to end itself gets here.
    ExitProcess(static_cast<UINT>(kod));
}

}  // namespace zentrik
