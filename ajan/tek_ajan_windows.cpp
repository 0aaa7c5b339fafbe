#include "ajan/tek_ajan_windows.hpp"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "ajan/tek_ajan.hpp"
#include "ajan/tepsi_windows.hpp"
#include "temel/metin.hpp"
#include "temel/oturum_penceresi_windows.hpp"
#include "temel/sinyal_windows.hpp"
#include "temel/sistem_windows.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {

using namespace std::chrono_literals;

namespace {

Prosedur<decltype(::FindWindowW)> findWindowW{user32, "FindWindowW"};
Prosedur<decltype(::GetWindowThreadProcessId)> getWindowThreadProcessId{user32,
                                                                        "GetWindowThreadProcessId"};
Prosedur<decltype(::PostMessageW)> postMessageW{user32, "PostMessageW"};
Prosedur<decltype(::RegisterWindowMessageW)> registerWindowMessageW{user32,
                                                                    "RegisterWindowMessageW"};
Prosedur<decltype(::AllowSetForegroundWindow)> allowSetForegroundWindow{user32,
                                                                        "AllowSetForegroundWindow"};
Prosedur<decltype(::CharUpperBuffW)> charUpperBuffW{user32, "CharUpperBuffW"};

// The running agent opens its session window right after it took the lock;
// a start that comes in between waits this long for it.
constexpr auto kPencereBeklemesi = 2s;
constexpr auto kYoklamaAraligi = 20ms;

Sonuc<std::wstring> tamYol(const std::string& dizin) {
    const std::wstring g = genis(dizin);
    std::wstring yol(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetFullPathNameW(g.c_str(), static_cast<DWORD>(yol.size()), yol.data(), nullptr);
        if (n == 0) return hataDon(winapiHatasi("GetFullPathNameW: ", GetLastError()));
        if (n < yol.size()) {
            yol.resize(n);
            break;
        }
        yol.resize(n);
    }
    // "C:\" keeps its separator; "C:\x\" is the folder "C:\x".
    while (yol.size() > 3 && (yol.back() == L'\\' || yol.back() == L'/')) yol.pop_back();
    charUpperBuffW(yol.data(), static_cast<DWORD>(yol.size()));
    return yol;
}

// FNV-1a over the UTF-16 units: stable across runs and builds, unlike std::hash.
uint64_t ozet(std::wstring_view s) {
    uint64_t h = 0xcbf29ce484222325u;
    for (const wchar_t c : s) {
        for (const auto bayt : {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>(c >> 8)}) {
            h ^= bayt;
            h *= 0x100000001b3u;
        }
    }
    return h;
}

std::wstring mutexAdi(const std::string& anahtar) { return L"Local\\" + genis(anahtar); }

HWND pencereBul(const std::string& anahtar) {
    const std::wstring baslik = genis(anahtar);
    const auto son = std::chrono::steady_clock::now() + kPencereBeklemesi;
    for (;;) {
        if (const HWND h = findWindowW(oturumPenceresiSinifi, baslik.c_str())) return h;
        if (std::chrono::steady_clock::now() >= son) return nullptr;
        std::this_thread::sleep_for(kYoklamaAraligi);
    }
}

uint64_t pencereninSureci(HWND h) {
    DWORD pid = 0;
    getWindowThreadProcessId(h, &pid);
    return pid;
}

// Whether the mutex exists, asked without waiting on it: waiting would take
// it for a moment, and a start at that moment would be refused. It exists
// while the agent runs, and for the moment that a refused start has it open.
Sonuc<bool> mutexVar(const std::string& anahtar) {
    const HANDLE m = OpenMutexW(SYNCHRONIZE, FALSE, mutexAdi(anahtar).c_str());
    if (m != nullptr) {
        CloseHandle(m);
        return true;
    }
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return false;
    return hataDon(winapiHatasi("ajan kilidi denetlenemedi: OpenMutexW: ", GetLastError()));
}

DWORD milisaniye(Sure s) {
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(s).count();
    return static_cast<DWORD>(std::clamp<int64_t>(ms, 0, INFINITE - 1));
}

}  // namespace

struct AjanKilidi::Ic {
    explicit Ic(HANDLE m) : mutex(m) {}
    Ic(const Ic&) = delete;
    Ic& operator=(const Ic&) = delete;
    ~Ic() {
        ReleaseMutex(mutex);
        CloseHandle(mutex);
    }

    const HANDLE mutex;
};

void AjanKilidi::IcSilici::operator()(Ic* ic) const { delete ic; }

Sonuc<std::string> ajanAnahtari(const std::string& dizin) {
    const std::wstring yol = DENE(tamYol(dizin));
    std::string anahtar = "ZentrikAjan-";
    const uint64_t h = ozet(yol);
    hexEkle(anahtar, static_cast<uint32_t>(h >> 32), 8);
    hexEkle(anahtar, static_cast<uint32_t>(h), 8);
    return anahtar;
}

// A mutex of the session rather than a file: it needs no folder, and dies
// with its process. An agent that ended without letting it go leaves it
// abandoned, which the next one takes like a free one.
Sonuc<std::variant<AjanKilidi, CalisanAjan>> ajanKilidiAl(const std::string& dizin) {
    std::string anahtar = DENE(ajanAnahtari(dizin));
    const HANDLE m = CreateMutexW(nullptr, FALSE, mutexAdi(anahtar).c_str());
    if (m == nullptr) {
        return hataDon(winapiHatasi("ajan kilidi alinamadi: CreateMutexW: ", GetLastError()));
    }
    const DWORD r = WaitForSingleObject(m, 0);
    if (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) {
        return AjanKilidi(
            std::unique_ptr<AjanKilidi::Ic, AjanKilidi::IcSilici>(new AjanKilidi::Ic(m)),
            std::move(anahtar));
    }
    const DWORD kod = GetLastError();
    CloseHandle(m);
    if (r != WAIT_TIMEOUT) {
        return hataDon(winapiHatasi("ajan kilidi alinamadi: WaitForSingleObject: ", kod));
    }
    const HWND h = pencereBul(anahtar);
    return CalisanAjan{h != nullptr ? pencereninSureci(h) : 0};
}

// The box may take the foreground: this start is the user's own doing.
void durumunuGoster(const std::string& dizin) {
    const Sonuc<std::string> anahtar = ajanAnahtari(dizin);
    if (!anahtar) return;
    const HWND h = pencereBul(*anahtar);
    const UINT istek = registerWindowMessageW(durumGosterIletisiAdi);
    if (h == nullptr || istek == 0) return;
    allowSetForegroundWindow(static_cast<DWORD>(pencereninSureci(h)));
    postMessageW(h, istek, 0, 0);
}

Sonuc<Durdurma> ajaniDurdur(const std::string& dizin, Sure sinir) {
    const std::string anahtar = DENE(ajanAnahtari(dizin));
    if (!DENE(mutexVar(anahtar))) return Durdurma{DurdurmaSonucu::calismiyordu, 0};
    const HWND h = pencereBul(anahtar);
    if (h == nullptr) {
        if (!DENE(mutexVar(anahtar))) return Durdurma{DurdurmaSonucu::calismiyordu, 0};
        return hataDon(Hata("calisan ajanin oturum penceresi bulunamadi"));
    }
    const uint64_t pid = pencereninSureci(h);
    const HANDLE surec = OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(pid));
    if (surec == nullptr) {
        return hataDon(winapiHatasi("calisan ajan acilamadi: OpenProcess: ", GetLastError()));
    }
    const UINT istek = registerWindowMessageW(durdurmaIletisiAdi);
    if (istek == 0 || postMessageW(h, istek, 0, 0) == FALSE) {
        const DWORD kod = GetLastError();
        CloseHandle(surec);
        return hataDon(winapiHatasi("ajana durdurma istegi gonderilemedi: ", kod));
    }
    const DWORD r = WaitForSingleObject(surec, milisaniye(sinir));
    const DWORD kod = GetLastError();
    CloseHandle(surec);
    if (r == WAIT_OBJECT_0) return Durdurma{DurdurmaSonucu::durdu, pid};
    if (r == WAIT_TIMEOUT) return Durdurma{DurdurmaSonucu::durmadi, pid};
    return hataDon(winapiHatasi("calisan ajan beklenemedi: WaitForSingleObject: ", kod));
}

}  // namespace zentrik
