// The transport on WinHTTP in its asynchronous mode. One session per client:
// WinHTTP keeps the session's connections open between requests, so
// consecutive requests to the service reuse their connection.
//
// The caller's own thread drives each request step by step (send, the reply's
// headers, each piece of the body) and waits for WinHTTP's report of each step
// together with its context's cancellation and deadline; no thread is started
// for a request. Cancelled or out of time, the caller closes the request handle
// and returns at once. Windows then ends the step in flight; Wine lets it run
// on until the reply comes or its time limit passes, so the request's record
// lives until WinHTTP reports the handle gone, and the session until the last
// of its requests is. Such a step may still be in flight when the run ends,
// which is why the process then ends without a teardown (surecBitir).
//
// One step is not always interruptible under Wine: reading a chunked body
// whose next chunk has not come blocks inside WinHttpReadData, so a
// cancellation there waits for the data or WinHTTP's time limit, which is what
// is left of the deadline. Waiting for the reply and reading a body of known
// length end at once.
#include <windows.h>
#include <winhttp.h>

#include <algorithm>
#include <array>
#include <climits>
#include <condition_variable>
#include <mutex>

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
Prosedur<decltype(::WinHttpSetStatusCallback)> winHttpSetStatusCallback{winhttp,
                                                                        "WinHttpSetStatusCallback"};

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

// One request's record, shared by the caller and WinHTTP's status callback,
// which reports here the end of each step. Whatever a step works on lives here
// too, since a step may outlast the caller.
struct Aktarim {
    Aktarim(std::shared_ptr<void> o, std::optional<std::string> g)
        : oturum(std::move(o)), govde(std::move(g)) {}

    const std::shared_ptr<void> oturum;
    const std::optional<std::string> govde;
    std::array<char, 16384> tampon{};
    // WinHTTP's own hold on the record, from the moment the request handle
    // carries it until WinHTTP reports the handle gone.
    std::shared_ptr<Aktarim> winhttpTutar;

    std::mutex mu;
    std::condition_variable cv;
    bool adimBitti = false;
    bool iptal = false;
    DWORD adimKodu = ERROR_SUCCESS;
    DWORD okunan = 0;
};

// Runs on WinHTTP's threads, or on the caller's inside the call that began the
// step.
void CALLBACK durumBildirimi(HINTERNET, DWORD_PTR deger, DWORD olay, void* bilgi, DWORD uzunluk) {
    auto* a = reinterpret_cast<Aktarim*>(deger);
    // The session and its connections carry no record.
    if (a == nullptr) return;
    if (olay == WINHTTP_CALLBACK_STATUS_HANDLE_CLOSING) {
        // The handle's last report: the record goes with it once the caller has gone too.
        const std::shared_ptr<Aktarim> son = std::move(a->winhttpTutar);
        return;
    }
    DWORD kod = ERROR_SUCCESS;
    if (olay == WINHTTP_CALLBACK_STATUS_REQUEST_ERROR) {
        kod = static_cast<const WINHTTP_ASYNC_RESULT*>(bilgi)->dwError;
    } else if (olay != WINHTTP_CALLBACK_STATUS_SENDREQUEST_COMPLETE &&
               olay != WINHTTP_CALLBACK_STATUS_HEADERS_AVAILABLE &&
               olay != WINHTTP_CALLBACK_STATUS_READ_COMPLETE) {
        return;
    }
    {
        std::lock_guard kilit(a->mu);
        a->adimBitti = true;
        a->adimKodu = kod;
        a->okunan = olay == WINHTTP_CALLBACK_STATUS_READ_COMPLETE ? uzunluk : 0;
    }
    a->cv.notify_all();
}

// Begins one step with `baslat` and waits for WinHTTP's report of it, the
// context's cancellation or the deadline. Gives the step's code;
// ERROR_WINHTTP_TIMEOUT once the deadline passed, and
// ERROR_WINHTTP_OPERATION_CANCELLED once the context was cancelled.
template <class Baslat>
DWORD adim(Aktarim& a, const std::optional<SteadyAn>& sonAn, Baslat baslat) {
    {
        std::lock_guard kilit(a.mu);
        if (a.iptal) return ERROR_WINHTTP_OPERATION_CANCELLED;
        a.adimBitti = false;
    }
    // WinHTTP may report the step from inside the call, so no lock is held across it.
    if (!baslat()) return GetLastError();
    std::unique_lock kilit(a.mu);
    const auto hazir = [&a] { return a.adimBitti || a.iptal; };
    if (sonAn) {
        if (!a.cv.wait_until(kilit, *sonAn, hazir)) return ERROR_WINHTTP_TIMEOUT;
    } else {
        a.cv.wait(kilit, hazir);
    }
    return a.iptal ? ERROR_WINHTTP_OPERATION_CANCELLED : a.adimKodu;
}

// WinHTTP's time limits are per step; each step gets what is left of the
// deadline, so that a step left running after the caller went ends by then.
// 0 means no limit to WinHTTP.
int adimSiniriMs(const std::optional<SteadyAn>& sonAn) {
    if (!sonAn) return 0;
    const auto kalan =
        std::chrono::ceil<std::chrono::milliseconds>(*sonAn - std::chrono::steady_clock::now());
    return static_cast<int>(std::clamp<int64_t>(kalan.count(), 1, INT_MAX));
}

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

// The request: connect, send, wait for the reply, hand the body on for as long
// as the receiver wants it. Gives a WinHTTP or system error code,
// ERROR_SUCCESS otherwise. Leaving closes the request handle, which ends a
// step still in flight.
DWORD yurut(const std::shared_ptr<Aktarim>& a, const HttpIstek& istek, const Hedef& hedef,
            const std::optional<SteadyAn>& sonAn, HttpYanit& yanit) {
    const Tutamac baglanti(winHttpConnect(a->oturum.get(), hedef.sunucu.c_str(), hedef.port, 0));
    if (!baglanti) return GetLastError();
    // The URL goes out exactly as given: the agent escapes what needs escaping.
    const DWORD bayraklar = WINHTTP_FLAG_ESCAPE_DISABLE | WINHTTP_FLAG_ESCAPE_DISABLE_QUERY |
                            (hedef.guvenli ? WINHTTP_FLAG_SECURE : 0);
    const Tutamac h(winHttpOpenRequest(baglanti.get(), genis(istek.yontem).c_str(),
                                       hedef.yol.c_str(), nullptr, WINHTTP_NO_REFERER,
                                       WINHTTP_DEFAULT_ACCEPT_TYPES, bayraklar));
    if (!h) return GetLastError();
    auto deger = reinterpret_cast<DWORD_PTR>(a.get());
    if (!winHttpSetOption(h.get(), WINHTTP_OPTION_CONTEXT_VALUE, &deger, sizeof deger)) {
        return GetLastError();
    }
    a->winhttpTutar = a;
    const int sinir = adimSiniriMs(sonAn);
    if (!winHttpSetTimeouts(h.get(), sinir, sinir, sinir, sinir)) return GetLastError();
    const std::wstring basliklar = baslikSatirlari(istek);
    if (!basliklar.empty() &&
        !winHttpAddRequestHeaders(h.get(), basliklar.c_str(), static_cast<DWORD>(-1),
                                  WINHTTP_ADDREQ_FLAG_ADD | WINHTTP_ADDREQ_FLAG_REPLACE)) {
        return GetLastError();
    }

    void* govde = a->govde ? const_cast<char*>(a->govde->data()) : nullptr;
    const auto uzunluk = static_cast<DWORD>(a->govde ? a->govde->size() : 0);
    DWORD kod = adim(*a, sonAn, [&] {
        return winHttpSendRequest(h.get(), WINHTTP_NO_ADDITIONAL_HEADERS, 0, govde, uzunluk,
                                  uzunluk, deger);
    });
    if (kod == ERROR_SUCCESS)
        kod = adim(*a, sonAn, [&] { return winHttpReceiveResponse(h.get(), nullptr); });
    if (kod != ERROR_SUCCESS) return kod;

    DWORD durum = 0;
    DWORD boyut = sizeof durum;
    if (!winHttpQueryHeaders(h.get(), WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                             WINHTTP_HEADER_NAME_BY_INDEX, &durum, &boyut,
                             WINHTTP_NO_HEADER_INDEX)) {
        return GetLastError();
    }
    yanit.durum = static_cast<int>(durum);
    yanit.yenidenDene = yenidenDene(h.get());

    if (!istek.govdeAlici) return ERROR_SUCCESS;
    for (;;) {
        // The count comes with the report, never through the call.
        kod = adim(*a, sonAn, [&] {
            return winHttpReadData(h.get(), a->tampon.data(), static_cast<DWORD>(a->tampon.size()),
                                   nullptr);
        });
        if (kod != ERROR_SUCCESS) return kod;
        if (a->okunan == 0) return ERROR_SUCCESS;
        if (!istek.govdeAlici(yanit.durum, std::string_view(a->tampon.data(), a->okunan))) {
            return ERROR_SUCCESS;
        }
    }
}

Hata winhttpHatasi(const std::string& onEk, DWORD kod) {
    if (kod == ERROR_WINHTTP_TIMEOUT) return Hata::sar(onEk, errSureDoldu);
    // WinHTTP keeps the texts of its own codes in winhttp.dll.
    return Hata(onEk + winapiHataMetni(kod, GetModuleHandleW(L"winhttp.dll")));
}

// The system's proxy settings where Windows offers them (8.1 and later),
// otherwise those stored for WinHTTP. Every handle made from the session
// reports to durumBildirimi.
HINTERNET oturumAc() {
    constexpr DWORD kOtomatikVekil = 4;  // WINHTTP_ACCESS_TYPE_AUTOMATIC_PROXY
    HINTERNET h = winHttpOpen(nullptr, kOtomatikVekil, WINHTTP_NO_PROXY_NAME,
                              WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    if (h == nullptr) {
        h = winHttpOpen(nullptr, WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                        WINHTTP_NO_PROXY_BYPASS, WINHTTP_FLAG_ASYNC);
    }
    if (h == nullptr) return nullptr;
    if (winHttpSetStatusCallback(
            h, durumBildirimi,
            WINHTTP_CALLBACK_FLAG_ALL_COMPLETIONS | WINHTTP_CALLBACK_FLAG_HANDLES,
            0) == WINHTTP_INVALID_STATUS_CALLBACK) {
        const DWORD kod = GetLastError();
        winHttpCloseHandle(h);
        SetLastError(kod);
        return nullptr;
    }
    // A redirect is answered like any other status, as libcurl does on
    // Linux; followed, it would carry the token's header to wherever it points.
    DWORD politika = WINHTTP_OPTION_REDIRECT_POLICY_NEVER;
    winHttpSetOption(h, WINHTTP_OPTION_REDIRECT_POLICY, &politika, sizeof politika);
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
        const auto a = std::make_shared<Aktarim>(oturum_, istek.govde);
        const Baglam::Kayit kayit = b.iptaldeCagir([&a = *a] {
            {
                std::lock_guard kilit(a.mu);
                a.iptal = true;
            }
            a.cv.notify_all();
        });
        HttpYanit yanit;
        const DWORD kod = yurut(a, istek, hedef, sonAn, yanit);
        if (kod == ERROR_SUCCESS) return yanit;
        if (iptalEdildi(*a)) return hataDon(Hata::sar(onEk, errIptalEdildi));
        return hataDon(winhttpHatasi(onEk, kod));
    }

  private:
    static bool iptalEdildi(Aktarim& a) {
        std::lock_guard kilit(a.mu);
        return a.iptal;
    }

    std::shared_ptr<void> oturum_;
    DWORD oturumHatasi_ = ERROR_SUCCESS;
};

}  // namespace

std::unique_ptr<HttpIstemci> yeniHttpIstemci() { return std::make_unique<WinHttpIstemci>(); }

}  // namespace zentrik
