// The spooler output and the printer list on CUPS: one raw job per document.
#include "ajan/yazici_cups.hpp"

#include <cups/cups.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "ajan/yazici.hpp"
#include "ajan/yazici_spooler.hpp"
#include "temel/metin.hpp"

namespace zentrik {
namespace {

constexpr const char* kBelgeAdi = "Zentrik fis";

// A reason keyword may carry a severity suffix ("-report", "-warning",
// "-error"); the word looks at the keyword as CUPS sends it.
bool nedenVar(std::string_view nedenler, bool (*uyar)(std::string_view)) {
    while (!nedenler.empty()) {
        const size_t virgul = nedenler.find(',');
        if (uyar(nedenler.substr(0, virgul))) return true;
        if (virgul == std::string_view::npos) break;
        nedenler.remove_prefix(virgul + 1);
    }
    return false;
}

bool kagitYok(std::string_view n) {
    return n.starts_with("media-empty") || n.starts_with("media-needed");
}

bool cevrimdisi(std::string_view n) {
    return n == "offline-report" || n.starts_with("connecting-to-device");
}

bool hatali(std::string_view n) {
    return n.starts_with("media-jam") || n.starts_with("door-open") ||
           n.starts_with("cover-open") || n.ends_with("-error");
}

std::string secenek(const cups_dest_t& d, const char* ad) {
    const char* deger = cupsGetOption(ad, d.num_options, d.options);
    return deger == nullptr ? std::string() : std::string(deger);
}

// An unreadable state counts as idle and accepting, so that the later steps
// show a real fault.
YaziciDurumu hedefDurumu(const cups_dest_t& d) {
    const std::string durum = secenek(d, "printer-state");
    return cupsDurumu(durum.empty() ? 0 : std::atoi(durum.c_str()),
                      secenek(d, "printer-is-accepting-jobs") != "false",
                      secenek(d, "printer-state-reasons"));
}

std::string sonHata() { return cupsLastErrorString(); }

struct HedefSil {
    void operator()(cups_dest_t* d) const { cupsFreeDests(1, d); }
};

struct BaglantiKapat {
    void operator()(http_t* h) const { httpClose(h); }
};

// A socket path, or host and port.
std::string sunucuAdresi() {
    const std::string sunucu = cupsServer();
    if (sunucu.starts_with('/')) return sunucu;
    return sunucu + ":" + std::to_string(ippPort());
}

// Only the connection itself, without encryption, so that a scheduler that
// answers counts as reachable whatever it answers.
bool sunucuyaUlasilir() {
    constexpr int kBaglantiSiniriMs = 5000;
    const std::unique_ptr<http_t, BaglantiKapat> baglanti(
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED, 1,
                     kBaglantiSiniriMs, nullptr));
    return baglanti != nullptr;
}

// CUPS gives the same status for a scheduler that cannot be reached and for
// any HTTP error it answers with; only a connection of our own tells them apart.
Hata listeHatasi() {
    const Hata h("cupsGetDests2: " + sonHata());
    if (cupsLastError() != IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || sunucuyaUlasilir()) return h;
    return Hata::sar("cups " + sunucuAdresi() + ": ", errYaziciSistemiYok);
}

// The document streams on a connection of its own, so that abandoning it
// mid-way drops the request while the job is cancelled on another.
class CupsSpooler final : public spoolerCagrilari {
  public:
    Hata Ac(const std::string& yaziciAdi) override {
        // A NUL would end the name early and open another queue.
        if (yaziciAdi.find('\0') != std::string::npos) {
            return Hata("yazici acilamadi (" + kacisla(yaziciAdi) + "): yazici adinda NUL var");
        }
        hedef_.reset(cupsGetNamedDest(CUPS_HTTP_DEFAULT, yaziciAdi.c_str(), nullptr));
        if (!hedef_) return Hata("yazici acilamadi (" + kacisla(yaziciAdi) + "): " + sonHata());
        ad_ = yaziciAdi;
        return {};
    }

    YaziciDurumu Durum() override { return hedefDurumu(*hedef_); }

    Hata BelgeBasla() override {
        baglanti_.reset(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                     1, 30000, nullptr));
        if (!baglanti_) return Hata("belge baslatilamadi: " + sonHata());
        is_ = cupsCreateJob(baglanti_.get(), ad_.c_str(), kBelgeAdi, 0, nullptr);
        if (is_ == 0) return Hata("belge baslatilamadi: " + sonHata());
        return {};
    }

    Hata SayfaBasla() override {
        if (cupsStartDocument(baglanti_.get(), ad_.c_str(), is_, kBelgeAdi, CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE) {
            return Hata("sayfa baslatilamadi: " + sonHata());
        }
        return {};
    }

    Sonuc<size_t> Yaz(std::string_view veri) override {
        if (cupsWriteRequestData(baglanti_.get(), veri.data(), veri.size()) !=
            HTTP_STATUS_CONTINUE) {
            return hataDon(Hata("yaziciya yazilamadi: " + sonHata()));
        }
        return veri.size();
    }

    void SayfaBitir() override {}

    void BelgeBitir() override { cupsFinishDocument(baglanti_.get(), ad_.c_str()); }

    void Iptal() override {
        if (is_ == 0) return;
        baglanti_.reset();
        cupsCancelJob2(CUPS_HTTP_DEFAULT, ad_.c_str(), is_, 0);
    }

    void Kapat() override {
        baglanti_.reset();
        hedef_.reset();
    }

  private:
    std::unique_ptr<cups_dest_t, HedefSil> hedef_;
    std::unique_ptr<http_t, BaglantiKapat> baglanti_;
    std::string ad_;
    int is_ = 0;
};

}  // namespace

YaziciDurumu cupsDurumu(int durum, bool isKabulEdiyor, std::string_view nedenler) {
    if (nedenVar(nedenler, kagitYok)) return YaziciDurumu::kagitYok;
    if (!isKabulEdiyor || nedenVar(nedenler, cevrimdisi)) return YaziciDurumu::cevrimdisi;
    if (durum == IPP_PSTATE_STOPPED || nedenVar(nedenler, hatali)) return YaziciDurumu::hata;
    return YaziciDurumu::hazir;
}

Hata spoolerBas(const std::string& yaziciAdi, const std::string& govde) {
    CupsSpooler c;
    return spoolerYaz(c, yaziciAdi, govde);
}

// An empty list comes back as "not found"; any other failure is a server
// that could not answer, or one that could not be reached at all.
Sonuc<std::vector<Yazici>> yaziciListesi() {
    cups_dest_t* hedefler = nullptr;
    const int sayi = cupsGetDests2(CUPS_HTTP_DEFAULT, &hedefler);
    if (sayi == 0 && cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE &&
        cupsLastError() != IPP_STATUS_ERROR_NOT_FOUND) {
        return hataDon(listeHatasi());
    }
    std::vector<Yazici> liste;
    liste.reserve(static_cast<size_t>(sayi));
    for (int i = 0; i < sayi; ++i) liste.push_back({hedefler[i].name, hedefDurumu(hedefler[i])});
    cupsFreeDests(sayi, hedefler);
    return liste;
}

}  // namespace zentrik
