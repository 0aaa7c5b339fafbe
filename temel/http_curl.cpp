// The transport on libcurl. One easy handle and one multi handle per client,
// both kept for the client's life: the multi handle holds the connection
// cache, so consecutive requests reuse their connection. The transfer runs
// through the multi handle so that the wait is curl_multi_poll, which a
// cancellation wakes from any thread with curl_multi_wakeup at once; a
// progress callback would see it late, as curl slows that to one call a
// second during a long poll.
#include "temel/http_curl.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace zentrik {
namespace {

// One curl_multi_poll waits for as long as curl lets it: curl cuts the wait
// at its own next timer (the deadline is the transfer's limit there), and a
// cancellation wakes it. A shorter limit would only wake an idle agent for
// nothing, some 25 times in each long poll.
constexpr int kSinirsizBeklemeMs = std::numeric_limits<int>::max();

// Its result is not needed here: after a failed global init the easy and multi
// handles cannot be made either, and every request reports that.
void curlBaslat() {
    static const CURLcode sonuc = curl_global_init(CURL_GLOBAL_DEFAULT);
    static_cast<void>(sonuc);
}

struct SlistSil {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};
using Basliklar = std::unique_ptr<curl_slist, SlistSil>;

// One request's reply as it arrives.
struct Aktarim {
    CURL* easy;
    const HttpIstek& istek;
    // The receiver wanted no more of the body.
    bool yeter = false;
    char hataMetni[CURL_ERROR_SIZE] = {};
};

size_t govdeYaz(char* veri, size_t boyut, size_t adet, void* kullanici) {
    Aktarim& a = *static_cast<Aktarim*>(kullanici);
    long durum = 0;
    curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &durum);
    const size_t gelen = boyut * adet;
    if (a.istek.govdeAlici &&
        a.istek.govdeAlici(static_cast<int>(durum), std::string_view(veri, gelen))) {
        return gelen;
    }
    // Any count short of `gelen` makes curl stop the transfer.
    a.yeter = true;
    return 0;
}

// The context's deadline as curl's whole-transfer limit; 0 means none.
long zamanAsimiMs(const Baglam& b) {
    if (b.sonAn() == Zaman::max()) return 0;
    const auto kalan = std::chrono::ceil<std::chrono::milliseconds>(b.sonAn() - b.simdi());
    return static_cast<long>(
        std::clamp<int64_t>(kalan.count(), 1, std::numeric_limits<long>::max()));
}

class CurlIstemci final : public HttpIstemci {
  public:
    explicit CurlIstemci(std::string kokSertifikaDosyasi)
        : kokSertifikaDosyasi_(std::move(kokSertifikaDosyasi)) {
        curlBaslat();
        easy_ = curl_easy_init();
        multi_ = curl_multi_init();
    }

    ~CurlIstemci() override {
        if (multi_ != nullptr) curl_multi_cleanup(multi_);
        if (easy_ != nullptr) curl_easy_cleanup(easy_);
    }

    CurlIstemci(const CurlIstemci&) = delete;
    CurlIstemci& operator=(const CurlIstemci&) = delete;

    Sonuc<HttpYanit> gonder(const Baglam& b, const HttpIstek& istek) override {
        const std::string onEk = istek.yontem + " " + istek.url + ": ";
        if (Hata h = b.hata()) return hataDon(Hata::sar(onEk, h));
        if (easy_ == nullptr || multi_ == nullptr)
            return hataDon(Hata(onEk + "libcurl baslatilamadi"));

        Aktarim a{.easy = easy_, .istek = istek};
        const Basliklar basliklar = hazirla(b, a);
        if (!basliklar) return hataDon(Hata(onEk + "istek basliklari kurulamadi"));
        if (CURLMcode m = curl_multi_add_handle(multi_, easy_); m != CURLM_OK) {
            return hataDon(Hata(onEk + curl_multi_strerror(m)));
        }
        const Hata kesinti = surdur(b);
        Sonuc<HttpYanit> sonuc =
            kesinti ? hataDon(Hata::sar(onEk, kesinti)) : sonucaCevir(bitenAktarim(), a, onEk);
        curl_multi_remove_handle(multi_, easy_);
        return sonuc;
    }

  private:
    Basliklar hazirla(const Baglam& b, Aktarim& a) {
        const HttpIstek& istek = a.istek;
        curl_easy_reset(easy_);
        curl_easy_setopt(easy_, CURLOPT_URL, istek.url.c_str());
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, zamanAsimiMs(b));
        curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, a.hataMetni);
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, govdeYaz);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &a);
        if (!kokSertifikaDosyasi_.empty()) {
            curl_easy_setopt(easy_, CURLOPT_CAINFO, kokSertifikaDosyasi_.c_str());
            curl_easy_setopt(easy_, CURLOPT_CAPATH, nullptr);
        }
        if (istek.govde) {
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(istek.govde->size()));
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, istek.govde->data());
        }
        if (istek.yontem != (istek.govde ? "POST" : "GET")) {
            curl_easy_setopt(easy_, CURLOPT_CUSTOMREQUEST, istek.yontem.c_str());
        }

        // An empty "Expect:" keeps curl from waiting for a 100 Continue before large bodies.
        Basliklar liste;
        std::vector<std::string> satirlar{"Expect:"};
        for (const auto& [ad, deger] : istek.basliklar) satirlar.push_back(ad + ": " + deger);
        for (const std::string& satir : satirlar) {
            curl_slist* yeni = curl_slist_append(liste.get(), satir.c_str());
            if (yeni == nullptr) return {};
            (void)liste.release();
            liste.reset(yeni);
        }
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, liste.get());
        return liste;
    }

    // Drives the transfer until it ends. Gives the context's end (cancellation
    // or deadline) when that came first, or a failure of the multi handle.
    Hata surdur(const Baglam& b) {
        const Baglam::Kayit uyandir = b.iptaldeCagir([this] { curl_multi_wakeup(multi_); });
        for (;;) {
            int calisan = 0;
            if (CURLMcode m = curl_multi_perform(multi_, &calisan); m != CURLM_OK) {
                return Hata(curl_multi_strerror(m));
            }
            if (calisan == 0) return {};
            DENE(b.hata());
            if (CURLMcode m = curl_multi_poll(multi_, nullptr, 0, kSinirsizBeklemeMs, nullptr);
                m != CURLM_OK) {
                return Hata(curl_multi_strerror(m));
            }
        }
    }

    // The reply, or the transfer's failure; a body the receiver stopped counts as a reply.
    Sonuc<HttpYanit> sonucaCevir(CURLcode sonuc, const Aktarim& a, const std::string& onEk) {
        if (sonuc == CURLE_OK || (sonuc == CURLE_WRITE_ERROR && a.yeter)) {
            long durum = 0;
            curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &durum);
            return HttpYanit{.durum = static_cast<int>(durum), .yenidenDene = yenidenDene()};
        }
        // curl's own limit is the context's deadline.
        if (sonuc == CURLE_OPERATION_TIMEDOUT) return hataDon(Hata::sar(onEk, errSureDoldu));
        const char* metin = a.hataMetni[0] != '\0' ? a.hataMetni : curl_easy_strerror(sonuc);
        return hataDon(Hata(onEk + metin));
    }

    // From the last reply's headers only, not those of a 100 Continue before it.
    std::string yenidenDene() {
        curl_header* baslik = nullptr;
        if (curl_easy_header(easy_, "Retry-After", 0, CURLH_HEADER, -1, &baslik) != CURLHE_OK) {
            return {};
        }
        return baslik->value;
    }

    // Asked once the transfer has finished, so its message is there.
    CURLcode bitenAktarim() {
        int kalan = 0;
        while (CURLMsg* m = curl_multi_info_read(multi_, &kalan)) {
            if (m->msg == CURLMSG_DONE) return m->data.result;
        }
        return CURLE_ABORTED_BY_CALLBACK;
    }

    std::string kokSertifikaDosyasi_;
    CURL* easy_ = nullptr;
    CURLM* multi_ = nullptr;
};

}  // namespace

std::unique_ptr<HttpIstemci> yeniHttpIstemci() { return std::make_unique<CurlIstemci>(""); }

std::unique_ptr<HttpIstemci> testIcinCurlIstemci(std::string kokSertifikaDosyasi) {
    return std::make_unique<CurlIstemci>(std::move(kokSertifikaDosyasi));
}

}  // namespace zentrik
