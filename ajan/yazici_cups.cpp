// The spooler output and the printer list on CUPS: one raw job per document.
#include "ajan/yazici_cups.hpp"

#include <cups/cups.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "ajan/spooler_takibi.hpp"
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

    int isNo() const { return is_; }

  private:
    std::unique_ptr<cups_dest_t, HedefSil> hedef_;
    std::unique_ptr<http_t, BaglantiKapat> baglanti_;
    std::string ad_;
    int is_ = 0;
};

struct IppSil {
    void operator()(ipp_t* i) const { ippDelete(i); }
};
using IppYaniti = std::unique_ptr<ipp_t, IppSil>;

// The values of a multi-valued attribute, comma-separated.
std::string degerler(ipp_t* y, const char* ad, ipp_tag_t tur) {
    ipp_attribute_t* a = ippFindAttribute(y, ad, tur);
    std::string metin;
    for (int i = 0; i < ippGetCount(a); ++i) {
        if (i > 0) metin += ',';
        if (const char* d = ippGetString(a, i, nullptr)) metin += d;
    }
    return metin;
}

int tamsayi(ipp_t* y, const char* ad) {
    return ippGetInteger(ippFindAttribute(y, ad, IPP_TAG_ENUM), 0);
}

// The attributes asked for, of the object at `adres`; none when CUPS does not know it.
Sonuc<IppYaniti> sor(ipp_op_t islem, const char* adresAdi, const std::string& adres,
                     const std::vector<const char*>& istenen) {
    ipp_t* istek = ippNewRequest(islem);
    ippAddString(istek, IPP_TAG_OPERATION, IPP_TAG_URI, adresAdi, nullptr, adres.c_str());
    ippAddString(istek, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippAddStrings(istek, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  static_cast<int>(istenen.size()), nullptr, istenen.data());
    IppYaniti y(cupsDoRequest(CUPS_HTTP_DEFAULT, istek, "/"));
    if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND) return IppYaniti();
    if (!y || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE)
        return hataDon(Hata("cups: " + sonHata()));
    return y;
}

std::string ippAdresi(const char* yol, const std::string& ad) {
    char adres[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, adres, sizeof adres, "ipp", nullptr, "localhost", 0,
                     "/%s/%s", yol, ad.c_str());
    return adres;
}

// One job that CUPS has queued, asked about by its id.
class CupsIsi final : public SpoolerIsi {
  public:
    CupsIsi(std::string yaziciAdi, int isNo)
        : yaziciAdi_(std::move(yaziciAdi)),
          isNo_(isNo),
          isAdresi_(ippAdresi("jobs", std::to_string(isNo))),
          yaziciAdresi_(ippAdresi("printers", yaziciAdi_)) {}

    // CUPS that cannot be asked is a fault that may pass; if it lasts, the job is taken out.
    IsHali isHali() override {
        const Sonuc<IppYaniti> y =
            sor(IPP_OP_GET_JOB_ATTRIBUTES, "job-uri", isAdresi_,
                {"job-state", "job-state-reasons", "job-printer-state-message"});
        if (!y) return {IsAsamasi::takildi, YaziciDurumu::hata, y.error().metin()};
        if (!*y) return {IsAsamasi::yok, YaziciDurumu::hata, {}};
        std::string mesaj = degerler(y->get(), "job-printer-state-message", IPP_TAG_TEXT);
        if (mesaj.empty()) mesaj = degerler(y->get(), "job-state-reasons", IPP_TAG_KEYWORD);
        return cupsIsHali(tamsayi(y->get(), "job-state"), std::move(mesaj));
    }

    // Whether the queue takes new jobs does not matter to one it already has.
    KuyrukHali kuyrukHali() override {
        const Sonuc<IppYaniti> y =
            sor(IPP_OP_GET_PRINTER_ATTRIBUTES, "printer-uri", yaziciAdresi_,
                {"printer-state", "printer-state-reasons", "printer-state-message"});
        if (!y) return {YaziciDurumu::hata, y.error().metin()};
        if (!*y) return {YaziciDurumu::hata, "yazici kaldirildi"};
        return {cupsDurumu(tamsayi(y->get(), "printer-state"), true,
                           degerler(y->get(), "printer-state-reasons", IPP_TAG_KEYWORD)),
                degerler(y->get(), "printer-state-message", IPP_TAG_TEXT)};
    }

    Hata sil() override {
        if (cupsCancelJob2(CUPS_HTTP_DEFAULT, yaziciAdi_.c_str(), isNo_, 0) != IPP_STATUS_OK) {
            return Hata(sonHata());
        }
        return {};
    }

  private:
    std::string yaziciAdi_;
    int isNo_;
    std::string isAdresi_;
    std::string yaziciAdresi_;
};

}  // namespace

IsHali cupsIsHali(int durum, std::string mesaj) {
    switch (durum) {
        case IPP_JSTATE_COMPLETED:
            return {IsAsamasi::basildi, YaziciDurumu::hazir, {}};
        case IPP_JSTATE_CANCELED:
        case IPP_JSTATE_ABORTED:
            return {IsAsamasi::dustu, YaziciDurumu::hata, std::move(mesaj)};
        case IPP_JSTATE_STOPPED:
            return {IsAsamasi::takildi, YaziciDurumu::hata, std::move(mesaj)};
        default:
            return {IsAsamasi::bekliyor, YaziciDurumu::hazir, {}};
    }
}

YaziciDurumu cupsDurumu(int durum, bool isKabulEdiyor, std::string_view nedenler) {
    if (nedenVar(nedenler, kagitYok)) return YaziciDurumu::kagitYok;
    if (!isKabulEdiyor || nedenVar(nedenler, cevrimdisi)) return YaziciDurumu::cevrimdisi;
    if (durum == IPP_PSTATE_STOPPED || nedenVar(nedenler, hatali)) return YaziciDurumu::hata;
    return YaziciDurumu::hazir;
}

Hata spoolerBas(const Baglam& takip, const std::string& yaziciAdi, const std::string& govde) {
    CupsSpooler c;
    DENE(spoolerYaz(c, yaziciAdi, govde));
    CupsIsi is(yaziciAdi, c.isNo());
    return isiTakipEt(takip, is);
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
