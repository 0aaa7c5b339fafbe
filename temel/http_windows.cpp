// The transport on WinHTTP. One session per client: WinHTTP keeps the
// session's connections open between requests, so consecutive requests to the
// service reuse their connection.
//
// WinHTTP cannot be relied on to end a request that is waiting for its reply:
// under Wine neither closing the request handle from another thread nor the
// asynchronous mode does it (asynchronous requests there never report that
// sending finished). So each request runs in the blocking mode on a worker
// thread of its own, and the caller stops waiting the moment its context is
// cancelled or its deadline passes. The abandoned worker ends on its own time
// limits and then releases its handles; the session lives until the last of
// its requests is done. Such a worker may still be inside WinHTTP when the
// run ends, which is why the process then ends without a teardown
// (surecBitir).
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "temel/http.hpp"
#include "temel/sistem_windows.hpp"
#include "temel/winapi_windows.hpp"

namespace zentrik {
namespace {

// WinHTTP is not among the libraries that Windows always takes from its own
// directory, so it is loaded by its full path there, never found by the search.
Prosedur<decltype(::WinHttpCloseHandle)> winHttpCloseHandle{winhttp, "WinHttpCloseHandle"};
Prosedur<decltype(::WinHttpCrackUrl)> winHttpCrackUrl{winhttp, "WinHttpCrackUrl"};
Prosedur<decltype(::WinHttpConnect)> winHttpConnect{winhttp, "WinHttpConnect"};
Prosedur<decltype(::WinHttpOpenRequest)> winHttpOpenRequest{winhttp, "WinHttpOpenRequest"};
Prosedur<decltype(::WinHttpSetTimeouts)> winHttpSetTimeouts{winhttp, "WinHttpSetTimeouts"};
Prosedur<decltype(::WinHttpAddRequestHeaders)> winHttpAddRequestHeaders{winhttp,
                                                                        "WinHttpAddRequestHeaders"};
Prosedur<decltype(::WinHttpSendRequest)> winHttpSendRequest{winhttp, "WinHttpSendRequest"};
Prosedur<decltype(::WinHttpReceiveResponse)> winHttpReceiveResponse{winhttp,
                                                                    "WinHttpReceiveResponse"};
Prosedur<decltype(::WinHttpQueryHeaders)> winHttpQueryHeaders{winhttp, "WinHttpQueryHeaders"};
Prosedur<decltype(::WinHttpReadData)> winHttpReadData{winhttp, "WinHttpReadData"};
Prosedur<decltype(::WinHttpOpen)> winHttpOpen{winhttp, "WinHttpOpen"};
Prosedur<decltype(::WinHttpSetOption)> winHttpSetOption{winhttp, "WinHttpSetOption"};

using SteadyAn = std::chrono::steady_clock::time_point;

struct TutamacKapat {
    void operator()(void* h) const { winHttpCloseHandle(h); }
};
using Tutamac = std::unique_ptr<void, TutamacKapat>;

// Where a URL points, in the parts that WinHttpConnect and WinHttpOpenRequest take.
struct Hedef {
    std::wstring sunucu;
    INTERNET_PORT port = 0;
    std::wstring yol;  // path and query
    bool guvenli = false;
};

// Only the web's protocols: WinHttpCrackUrl knows no other scheme.
DWORD hedefCoz(const std::string& url, Hedef& hedef) {
    const std::wstring genisUrl = genis(url);
    URL_COMPONENTS p{};
    p.dwStructSize = sizeof p;
    p.dwHostNameLength = static_cast<DWORD>(-1);
    p.dwUrlPathLength = static_cast<DWORD>(-1);
    p.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (!winHttpCrackUrl(genisUrl.c_str(), static_cast<DWORD>(genisUrl.size()), 0, &p)) {
        return GetLastError();
    }
    hedef.sunucu.assign(p.lpszHostName, p.dwHostNameLength);
    hedef.port = p.nPort;
    hedef.yol.assign(p.lpszUrlPath, p.dwUrlPathLength);
    hedef.yol.append(p.lpszExtraInfo, p.dwExtraInfoLength);
    if (hedef.yol.empty()) hedef.yol = L"/";
    hedef.guvenli = p.nScheme == INTERNET_SCHEME_HTTPS;
    return ERROR_SUCCESS;
}

// One request, shared by the caller and its worker. The worker writes only
// plain values here, never an error object: after the caller has gone, the
// process may already be ending around it.
struct Aktarim {
    Aktarim(std::shared_ptr<void> o, HttpIstek i, Hedef h, std::optional<SteadyAn> s)
        : oturum(std::move(o)), istek(std::move(i)), hedef(std::move(h)), sonAn(s) {}

    const std::shared_ptr<void> oturum;
    const HttpIstek istek;
    const Hedef hedef;
    const std::optional<SteadyAn> sonAn;

    std::mutex mu;
    std::condition_variable cv;
    bool bitti = false;
    bool iptal = false;
    bool birakildi = false;
    DWORD hataKodu = ERROR_SUCCESS;
    HttpYanit yanit;
};

// WinHTTP's time limits are per step; each step gets what is left of the
// deadline, so none of them outlasts it. 0 means no limit to WinHTTP.
int adimSiniriMs(const Aktarim& a) {
    if (!a.sonAn) return 0;
    const auto kalan =
        std::chrono::ceil<std::chrono::milliseconds>(*a.sonAn - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<int64_t>(kalan.count(), 1, INT_MAX));
}

bool sureBitti(const Aktarim& a) { return a.sonAn && std::chrono::steady_clock::now() >= *a.sonAn; }

std::wstring baslikSatirlari(const HttpIstek& istek) {
    std::string satirlar;
    for (const auto& [ad, deger] : istek.basliklar) satirlar += ad + ": " + deger + "\r\n";
    return genis(satirlar);
}

// The reply's Retry-After; empty without one. A value longer than the
// buffer is no number of seconds nor any date, so it counts as none.
std::string yenidenDene(HINTERNET istek) {
    wchar_t deger[128];
    DWORD boyut = sizeof deger;
    if (!winHttpQueryHeaders(istek, WINHTTP_QUERY_RETRY_AFTER, WINHTTP_HEADER_NAME_BY_INDEX, deger,
                             &boyut, WINHTTP_NO_HEADER_INDEX)) {
        return {};
    }
    return dar(std::wstring_view(deger, boyut / sizeof(wchar_t)));
}

// The blocking request: connect, send, wait for the reply, hand the body on
// for as long as the receiver wants it. Gives a WinHTTP or system error code,
// ERROR_SUCCESS otherwise.
DWORD yurut(Aktarim& a) {
    const Tutamac baglanti(winHttpConnect(a.oturum.get(), a.hedef.sunucu.c_str(), a.hedef.port, 0));
    if (!baglanti) return GetLastError();
    // The URL goes out exactly as given: the agent escapes what needs escaping.
    const DWORD bayraklar = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                            (a.hedef.guvenli ? WINHTTP_FLAG_SECURE : 0);
    const Tutamac istek(winHttpOpenRequest(baglanti.get(), genis(a.istek.yontem).c_str(),
                                           a.hedef.yol.c_str(), nullptr, WINHTTP_NO_REFERER,
                                           WINHTTP_DEFAULT_ACCEPT_TYPES, bayraklar));
    if (!istek) return GetLastError();
    const int sinir = adimSiniriMs(a);
    if (!winHttpSetTimeouts(istek.get(), sinir, sinir, sinir, sinir)) return GetLastError();

    const std::wstring basliklar = baslikSatirlari(a.istek);
    if (!basliklar.empty() &&
        !winHttpAddRequestHeaders(istek.get(), basliklar.c_str(), static_cast<DWORD>(-1),
                                  WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
        return GetLastError();
    }
    void* govde = a.istek.govde ? const_cast<char*>(a.istek.govde->data()) : nullptr;
    const auto uzunluk = static_cast<DWORD>(a.istek.govde ? a.istek.govde->size() : 0);
    if (!winHttpSendRequest(istek.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, govde, uzunluk, uzunluk,
                            0) ||
        !winHttpReceiveResponse(istek.get(), nullptr)) {
        return GetLastError();
    }

    DWORD durum = 0;
    DWORD boyut = sizeof durum;
    if (!winHttpQueryHeaders(istek.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &durum, &boyut,
                             WINHTTP_NO_HEADER_INDEX)) {
        return GetLastError();
    }
    a.yanit.durum = static_cast<int>(durum);
    a.yanit.yenidenDene = yenidenDene(istek.get());

    if (!a.istek.govdeAlici) return ERROR_SUCCESS;
    char tampon[16384];
    for (;;) {
        // A body that trickles in would keep every step inside its own limit.
        if (sureBitti(a)) return ERROR_WINHTTP_TIMEOUT;
        DWORD okunan = 0;
        if (!winHttpReadData(istek.get(), tampon, sizeof tampon, &okunan)) return GetLastError();
        if (okunan == 0) return ERROR_SUCCESS;
        // The receiver belongs to the caller: it is called under the lock,
        // and only while the caller still waits.
        std::lock_guard kilit(a.mu);
        if (a.birakildi) return ERROR_WINHTTP_OPERATION_CANCELLED;
        if (!a.istek.govdeAlici(a.yanit.durum, std::string_view(tampon, okunan))) {
            return ERROR_SUCCESS;
        }
    }
}

void calistir(const std::shared_ptr<Aktarim>& a) {
    const DWORD kod = yurut(*a);
    {
        std::lock_guard kilit(a->mu);
        a->hataKodu = kod;
        a->bitti = true;
    }
    a->cv.notify_all();
}

Hata winhttpHatasi(const std::string& onEk, DWORD kod) {
    if (kod == ERROR_WINHTTP_TIMEOUT) return Hata::sar(onEk, errSureDoldu);
    // WinHTTP keeps the texts of its own codes in winhttp.dll.
    return Hata(onEk + winapiHataMetni(kod, GetModuleHandleW(L"winhttp.dll")));
}

// The system's proxy settings where Windows offers them (8.1 and later),
// otherwise those stored for WinHTTP.
HINTERNET oturumAc() {
    constexpr DWORD kOtomatikVekil = 4;  // WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY
    HINTERNET h =
        winHttpOpen(nullptr, kOtomatikVekil, WINHTTP_NO_PROXY_NAME, WINHTTP_NO_PROXY_BYPASS, 0);
    if (h == nullptr) {
        h = winHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                        WINHTTP_NO_PROXY_BYPASS, 0);
    }
    if (h != nullptr) {
        // A redirect is answered like any other status, as libcurl does on
        // Linux; followed, it would carry the token's header to wherever it points.
        DWORD politika = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
        winHttpSetOption(h, WINHTTP_OPTION_REDIRECT_POLICY, &politika, sizeof politika);
    }
    return h;
}

class WinHttpIstemci final : public HttpIstemci {
  public:
    WinHttpIstemci() {
        if (HINTERNET h = oturumAc()) {
            oturum_ = std::shared_ptr<void>(h, TutamacKapat{});
        } else {
            oturumHatasi_ = GetLastError();
        }
    }

    Sonuc<HttpYanit> gonder(const Baglam& b, const HttpIstek& istek) override {
        const std::string onEk = istek.yontem + " " + istek.url + ": ";
        if (Hata h = b.hata()) return hataDon(Hata::sar(onEk, h));
        if (!oturum_) return hataDon(winhttpHatasi(onEk, oturumHatasi_));
        Hedef hedef;
        if (const DWORD kod = hedefCoz(istek.url, hedef); kod != ERROR_SUCCESS) {
            return hataDon(winhttpHatasi(onEk, kod));
        }

        // The deadline is read with the context's clock and waited for in real time.
        std::optional<SteadyAn> sonAn;
        if (b.sonAn() != Zaman::max())
            sonAn = std::chrono::steady_clock::now() + (b.sonAn() - b.simdi());
        auto a = std::make_shared<Aktarim>(oturum_, istek, std::move(hedef), sonAn);
        try {
            std::thread([a] { calistir(a); }).detach();
        } catch (const std::system_error& e) {
            return hataDon(Hata(onEk + "istek iparcigi baslatilamadi: " + e.what()));
        }
        return bekle(b, *a, onEk);
    }

  private:
    // Until the worker is done, the context is cancelled or the deadline passes.
    static Sonuc<HttpYanit> bekle(const Baglam& b, Aktarim& a, const std::string& onEk) {
        const Baglam::Kayit kayit = b.iptaldeCagir([&a] {
            {
                std::lock_guard kilit(a.mu);
                a.iptal = true;
            }
            a.cv.notify_all();
        });
        std::unique_lock kilit(a.mu);
        const auto hazir = [&a] { return a.bitti || a.iptal; };
        if (a.sonAn) {
            a.cv.wait_until(kilit, *a.sonAn, hazir);
        } else {
            a.cv.wait(kilit, hazir);
        }
        if (a.bitti) {
            if (a.hataKodu != ERROR_SUCCESS) return hataDon(winhttpHatasi(onEk, a.hataKodu));
            return std::move(a.yanit);
        }
        a.birakildi = true;
        return hataDon(Hata::sar(onEk, a.iptal ? errIptalEdildi : errSureDoldu));
    }

    std::shared_ptr<void> oturum_;
    DWORD oturumHatasi_ = ERROR_SUCCESS;
};

}  // namespace

std::unique_ptr<HttpIstemci> yeniHttpIstemci() { return std::make_unique<WinHttpIstemci>(); }

}  // namespace zentrik
