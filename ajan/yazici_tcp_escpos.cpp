#include "ajan/yazici_tcp_escpos.hpp"

#include <algorithm>
#include <atomic>
#include <deque>
#include <optional>

#include "ajan/escpos_yanit.hpp"
#include "ajan/gunluk.hpp"
#include "temel/metin.hpp"

namespace zentrik {
namespace {

using Monoton = std::chrono::steady_clock;

TcpAn sonra(Sure d) { return Monoton::now() + std::chrono::duration_cast<TcpAn::duration>(d); }

// Answers come on the connection they were asked on, so ids need only differ
// between the requests of one connection.
OnayKimligi yeniKimlik() {
    static std::atomic<uint32_t> sayac{0};
    uint32_t n = sayac++;
    OnayKimligi k;
    for (char& c : k) {
        c = static_cast<char>(0x20 + n % 95);
        n /= 95;
    }
    return k;
}

void gunlukle(Gunluk* g, const std::string& satir) {
    if (g != nullptr) g->yaz(satir);
}

// What the printer sends, taken answer by answer.
class Yanitlar {
  public:
    explicit Yanitlar(TcpBaglanti& b) : b_(b) {}

    // Drops what arrived before now: nothing sent earlier answers a query of ours.
    void bekleyenleriAt() {
        char tampon[512];
        for (size_t atilan = 0; atilan < kEnFazlaAtilan;) {
            const Sonuc<size_t> n = b_.Oku(tampon, Monoton::now());
            if (!n) break;
            atilan += *n;
        }
        okuyucu_ = {};
        kuyruk_.clear();
    }

    // The next answer; errTcpZamanAsimi when none came by `sonAn`.
    Sonuc<EscposYanit> sonraki(TcpAn sonAn) {
        while (kuyruk_.empty()) {
            char tampon[512];
            const size_t n = DENE(b_.Oku(tampon, sonAn));
            for (const EscposYanit& y : okuyucu_.ekle({tampon, n})) kuyruk_.push_back(y);
        }
        const EscposYanit y = kuyruk_.front();
        kuyruk_.pop_front();
        return y;
    }

  private:
    // A printer that keeps talking does not hold the job up for long.
    static constexpr size_t kEnFazlaAtilan = 1 << 16;

    TcpBaglanti& b_;
    EscposYanitOkuyucu okuyucu_;
    std::deque<EscposYanit> kuyruk_;
};

Hata hepsiniYaz(TcpBaglanti& b, std::string_view veri, TcpAn sonAn) {
    while (!veri.empty()) veri.remove_prefix(DENE(b.Yaz(veri, sonAn)));
    return {};
}

// A query before the body fails the job as a write of its body would.
Hata sorguYaz(TcpBaglanti& b, std::string_view sorgu, TcpAn sonAn, size_t govdeBoyu) {
    const Hata h = hepsiniYaz(b, sorgu, sonAn);
    if (!h) return {};
    return Hata::sar("yaziciya yazilamadi (0/" + std::to_string(govdeBoyu) + " bayt): ", h);
}

Hata okumaHatasi(const Hata& h) { return Hata::sar("yazici durumu okunamadi: ", h); }

// DLE EOT 1 to 4, each asked once the previous one is answered. No value when
// the printer does not answer.
Sonuc<std::optional<EscposDurumBaytlari>> durumlariSor(TcpBaglanti& b, Yanitlar& y,
                                                       const EscposSureleri& s, TcpAn yazmaSonu,
                                                       size_t govdeBoyu) {
    y.bekleyenleriAt();
    EscposDurumBaytlari baytlar{};
    for (uint8_t n = 1; n <= baytlar.size(); ++n) {
        DENE(sorguYaz(b, durumSorgusu(n), yazmaSonu, govdeBoyu));
        const TcpAn sonAn = sonra(s.cevap);
        for (;;) {
            const Sonuc<EscposYanit> c = y.sonraki(sonAn);
            if (!c && c.error() == errTcpZamanAsimi) return std::nullopt;
            if (!c) return hataDon(okumaHatasi(c.error()));
            if (c->tur != EscposYanit::Tur::durum) continue;  // a late confirmation
            baytlar[n - 1] = c->durum;
            break;
        }
    }
    return baytlar;
}

// Waits for the confirmation that carries `kimlik`, passing over any other answer.
Hata onayGelsin(Yanitlar& y, const OnayKimligi& kimlik, TcpAn sonAn) {
    for (;;) {
        const EscposYanit c = DENE(y.sonraki(sonAn));
        if (c.tur == EscposYanit::Tur::onay && c.kimlik == kimlik) return {};
    }
}

// Nothing is waiting to print when this is asked, so a printer that confirms
// at all confirms at once.
Sonuc<Yetenek> onayDene(TcpBaglanti& b, Yanitlar& y, const EscposSureleri& s, TcpAn yazmaSonu,
                        size_t govdeBoyu) {
    const OnayKimligi kimlik = yeniKimlik();
    DENE(sorguYaz(b, onaySorgusu(kimlik), yazmaSonu, govdeBoyu));
    const Hata h = onayGelsin(y, kimlik, sonra(s.cevap));
    if (!h) return Yetenek::var;
    if (h == errTcpZamanAsimi) return Yetenek::yok;
    return hataDon(okumaHatasi(h));
}

void durumuKaydet(TcpYaziciBellegi& bellek, const std::string& adres, const EscposDurumu& d,
                  Gunluk* g) {
    if (bellek.durumGoruldu(adres, d, Monoton::now())) {
        gunlukle(g, "tcp yazicisi " + kacisla(adres) + ": " + escposDurumMetni(d));
    }
    if (bellek.kagitAzaldiYeni(adres, d.kagitAzaldi)) {
        gunlukle(g, "tcp yazicisi " + kacisla(adres) + ": kagit azaldi");
    }
}

std::string yarimKaldiMetni(const EscposDurumu& d) {
    const char* ne = d.durum == YaziciDurumu::kagitYok ? "kagit takilinca" : "yazici duzelince";
    return "yazici " + escposDurumMetni(d) + ": fisin kalani " + ne +
           " basilabilir; yeniden gondermeden once yaziciya bakin";
}

// While it waits, the printer's offline cause and paper sensor are asked in
// turn, one query at a time: a printer that stops for paper or an open cover
// never confirms, but still answers these.
Hata onayBekle(TcpBaglanti& b, Yanitlar& y, const std::string& adres, size_t govdeBoyu,
               const BaskiAyrintisi& a, TcpYaziciBellegi& bellek, const EscposSureleri& s) {
    const OnayKimligi kimlik = yeniKimlik();
    const Sure sinir = onaySiniri(govdeBoyu, a.kiraSonu, Monoton::now(), s);
    const TcpAn son = sonra(sinir);
    if (const Hata h = hepsiniYaz(b, onaySorgusu(kimlik), son)) {
        return Hata::sar("baski onayi istenemedi; fis basilmis olabilir: ", h);
    }
    constexpr uint8_t sorgular[] = {2, 4};
    size_t sira = 0;
    bool soruldu = false;
    EscposDurumBaytlari baytlar{0x12, 0x12, 0x12, 0x12};
    TcpAn sonrakiSorgu = sonra(s.durumAraligi);
    for (;;) {
        const Sonuc<EscposYanit> c = y.sonraki(soruldu ? son : std::min(son, sonrakiSorgu));
        if (c && c->tur == EscposYanit::Tur::onay && c->kimlik == kimlik) return {};
        if (c && c->tur == EscposYanit::Tur::durum && soruldu) {
            soruldu = false;
            baytlar[sorgular[sira] - 1] = c->durum;
            sira = (sira + 1) % std::size(sorgular);
            const EscposDurumu d = escposDurumu(baytlar);
            if (d.durum != YaziciDurumu::hazir) {
                durumuKaydet(bellek, adres, d, a.gunluk);
                return Hata(yarimKaldiMetni(d));
            }
        }
        if (c) continue;
        if (c.error() != errTcpZamanAsimi) {
            return Hata::sar("yazici baskiyi onaylamadi; fis basilmis olabilir: ", c.error());
        }
        if (Monoton::now() >= son) break;
        if (!soruldu) {
            // A query that cannot be written now is asked again later.
            soruldu = hepsiniYaz(b, durumSorgusu(sorgular[sira]), son).bos();
            sonrakiSorgu = sonra(s.durumAraligi);
        }
    }
    return Hata("yazici baskiyi " + sureMetni(sinir) +
                " icinde onaylamadi; fis basilmis olabilir, yeniden gondermeden once yaziciya "
                "bakin");
}

}  // namespace

Sure onaySiniri(size_t boy, Zaman kiraSonu, Zaman simdi, const EscposSureleri& s) {
    const auto baski = std::chrono::milliseconds(static_cast<int64_t>(
        std::min<uint64_t>(boy, uint64_t{1} << 40) * 1000 / static_cast<uint64_t>(s.baytSaniye)));
    Sure sinir = s.onayPayi + baski;
    if (kiraSonu != Zaman{}) sinir = std::min(sinir, kiraSonu - s.teslimPayi - simdi);
    return std::max(sinir, Sure::zero());
}

Hata escposBas(TcpBaglanti& b, const std::string& adres, std::string_view govde,
               const BaskiAyrintisi& a, TcpYaziciBellegi& bellek, TcpAn yazmaSonu,
               const EscposSureleri& s) {
    Yanitlar y(b);
    if (bellek.durumSorgusu(adres, Monoton::now()) == Yetenek::yok)
        return govdeYaz(b, govde, yazmaSonu);
    const std::optional<EscposDurumBaytlari> baytlar =
        DENE(durumlariSor(b, y, s, yazmaSonu, govde.size()));
    if (!baytlar) {
        if (bellek.durumSorgusuOgrenildi(adres, Yetenek::yok, Monoton::now())) {
            gunlukle(a.gunluk, "tcp yazicisi " + kacisla(adres) +
                                   " durum sorgularina cevap vermiyor; isleri denetimsiz gidecek");
        }
        return govdeYaz(b, govde, yazmaSonu);
    }
    static_cast<void>(bellek.durumSorgusuOgrenildi(adres, Yetenek::var, Monoton::now()));
    const EscposDurumu d = escposDurumu(*baytlar);
    durumuKaydet(bellek, adres, d, a.gunluk);
    if (d.durum != YaziciDurumu::hazir) return Hata("yazici " + escposDurumMetni(d));

    Yetenek onay = bellek.onay(adres, Monoton::now());
    if (onay == Yetenek::bilinmiyor) {
        onay = DENE(onayDene(b, y, s, yazmaSonu, govde.size()));
        if (bellek.onayOgrenildi(adres, onay, Monoton::now()) && onay == Yetenek::yok) {
            gunlukle(a.gunluk, "tcp yazicisi " + kacisla(adres) +
                                   " baski onayi vermiyor; isleri yalnizca durumu denetlenerek "
                                   "gidecek");
        }
    }
    DENE(govdeYaz(b, govde, yazmaSonu));
    if (onay == Yetenek::yok) return {};
    return onayBekle(b, y, adres, govde.size(), a, bellek, s);
}

Hata escposTcpBas(const TcpAdresi& adres, std::string_view govde, const BaskiAyrintisi& a,
                  TcpYaziciBellegi& bellek, Sure baglanmaSuresi, Sure yazmaSuresi,
                  const EscposSureleri& s) {
    const std::unique_ptr<TcpBaglanti> b = DENE(tcpBaglan(adres, baglanmaSuresi, tcpCozumle));
    return escposBas(*b, adresMetni(adres), govde, a, bellek, sonra(yazmaSuresi), s);
}

}  // namespace zentrik
