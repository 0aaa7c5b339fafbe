#include "ajan/yazici_tcp_escpos.hpp"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <thread>

#include "ajan/escpos_yanit.hpp"
#include "ajan/gunluk.hpp"
#include "testler/bellek_akis.hpp"
#include "testler/gunluk_mesajlari.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;
using Monoton = std::chrono::steady_clock;

constexpr EscposDurumBaytlari kHazir{0x12, 0x12, 0x12, 0x12};
constexpr EscposDurumBaytlari kKagitsiz{0x1a, 0x32, 0x12, 0x72};
constexpr EscposDurumBaytlari kKapakAcik{0x1a, 0x16, 0x12, 0x12};
constexpr EscposDurumBaytlari kCevrimdisi{0x1a, 0x12, 0x12, 0x12};
constexpr EscposDurumBaytlari kKesici{0x1a, 0x52, 0x1a, 0x12};
constexpr EscposDurumBaytlari kKagitAzaldi{0x12, 0x12, 0x12, 0x1e};

const std::string kOnayBasi("\x1d\x28\x48\x06\x00\x30\x30", 7);

// A printer on the other end of the connection. It tells a query from the
// job by the write it came in: the output writes each query on its own.
struct SahteYazici final : TcpBaglanti {
    std::optional<EscposDurumBaytlari> durum = kHazir;  // none: it never answers
    bool onaylar = true;
    std::optional<size_t> kagitBiter;  // paper runs out after this many bytes of the job
    Sure gecikme{};                    // every answer comes this late
    size_t parca = 64;                 // most bytes one read gives
    std::string govde;                 // the job's bytes as they arrived
    std::vector<std::string> sorgular;
    std::deque<std::pair<Monoton::time_point, std::string>> giden;

    void cevapla(std::string s) { giden.emplace_back(Monoton::now() + gecikme, std::move(s)); }

    Sonuc<size_t> Yaz(std::string_view v, TcpAn) override {
        if (v.size() == 3 && v.starts_with("\x10\x04")) {
            sorgular.emplace_back(v);
            if (durum)
                cevapla(std::string(1, static_cast<char>((*durum)[static_cast<size_t>(v[2] - 1)])));
        } else if (v.size() == 11 && v.starts_with(kOnayBasi)) {
            sorgular.emplace_back("onay");
            if (durum && onaylar && !kagitBitti()) {
                cevapla("\x37\x22" + std::string(v.substr(7)) + std::string(1, '\0'));
            }
        } else {
            govde.append(v);
            if (kagitBitti() && durum) durum = kKagitsiz;
        }
        return v.size();
    }

    Sonuc<size_t> Oku(std::span<char> t, TcpAn sonAn) override {
        if (giden.empty() || giden.front().first > sonAn) {
            uyanma(sonAn);
            return hataDon(errTcpZamanAsimi);
        }
        uyanma(giden.front().first);
        std::string& s = giden.front().second;
        const size_t n = std::min({s.size(), t.size(), parca});
        std::copy_n(s.begin(), n, t.begin());
        s.erase(0, n);
        if (s.empty()) giden.pop_front();
        return n;
    }

    bool kagitBitti() const { return kagitBiter && govde.size() > *kagitBiter; }

    // The C++ runtime under Wine may wake a little before the time asked for,
    // as a real socket's wait does not.
    static void uyanma(TcpAn an) {
        while (std::chrono::steady_clock::now() < an) std::this_thread::sleep_until(an);
    }
};

// Short waits, so that a printer that never answers costs the test little.
const EscposSureleri kSureler{.cevap = 100ms,
                              .durumAraligi = 10ms,
                              .onayPayi = 150ms,
                              .baytSaniye = 1'000'000,
                              .teslimPayi = 15s};

const std::string kAdres = "127.0.0.1:9100";
// Raster bytes may hold any value, queries and answers included.
const std::string kFis = std::string("\x1b@\x1dv0\x00\x02\x00\x03\x00", 10) +
                         std::string(
                             "\x10\x04\x01\x37\x22"
                             "abcd",
                             9) +
                         std::string(1, '\0') + "\x12\x1a\x1d(H";

struct Ortam {
    std::shared_ptr<test::BellekYazar> yazar = std::make_shared<test::BellekYazar>();
    Gunluk gunluk{yazar};
    TcpYaziciBellegi bellek;
    BaskiAyrintisi ayrinti{true, {}, &gunluk};

    Hata bas(SahteYazici& y, const std::string& govde = kFis) {
        return escposBas(y, kAdres, govde, ayrinti, bellek, Monoton::now() + 10s, kSureler);
    }
    std::vector<std::string> satirlar() { return test::gunlukMesajlari(yazar->metin()); }
};

const std::vector<std::string> kDurumSorgulari = {
    std::string("\x10\x04\x01", 3), std::string("\x10\x04\x02", 3), std::string("\x10\x04\x03", 3),
    std::string("\x10\x04\x04", 3)};

std::vector<std::string> arti(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(EscposBas, HazirYaziciOnaylayincaBasildi) {
    Ortam o;
    SahteYazici y;
    ASSERT_TRUE(o.bas(y).bos());
    EXPECT_EQ(y.govde, kFis);
    // The first job learns that the printer confirms; the next does not ask again.
    EXPECT_EQ(y.sorgular, arti(kDurumSorgulari, {"onay", "onay"}));
    SahteYazici ikinci;
    ASSERT_TRUE(o.bas(ikinci).bos());
    EXPECT_EQ(ikinci.sorgular, arti(kDurumSorgulari, {"onay"}));
    EXPECT_EQ(o.satirlar(), std::vector<std::string>{"tcp yazicisi 127.0.0.1:9100: hazir"});
}

TEST(EscposBas, HazirOlmayanYaziciyaIsinHicbirBaytiGitmez) {
    struct Durum {
        EscposDurumBaytlari baytlar;
        std::string mesaj;
    };
    const Durum durumlar[] = {
        {kKagitsiz, "yazici kagit-yok"},
        {kKapakAcik, "yazici hata (kapak acik)"},
        {kCevrimdisi, "yazici cevrimdisi"},
        {kKesici, "yazici hata (kesici hatasi)"},
    };
    for (const Durum& d : durumlar) {
        Ortam o;
        SahteYazici y;
        y.durum = d.baytlar;
        EXPECT_EQ(o.bas(y).metin(), d.mesaj);
        EXPECT_EQ(y.govde, "");
        EXPECT_EQ(y.sorgular, kDurumSorgulari);
        EXPECT_EQ(o.satirlar(),
                  std::vector<std::string>{"tcp yazicisi 127.0.0.1:9100: " + d.mesaj.substr(7)});
    }
}

TEST(EscposBas, KagitIsinOrtasindaBiterse) {
    Ortam o;
    SahteYazici y;
    y.kagitBiter = 12;
    EXPECT_EQ(o.bas(y).metin(),
              "yazici kagit-yok: fisin kalani kagit takilinca basilabilir; yeniden gondermeden "
              "once yaziciya bakin");
    EXPECT_EQ(y.govde, kFis);
    EXPECT_EQ(o.satirlar(), (std::vector<std::string>{"tcp yazicisi 127.0.0.1:9100: hazir",
                                                      "tcp yazicisi 127.0.0.1:9100: kagit-yok"}));
}

TEST(EscposBas, CevapsizYaziciyaBugunkuGibiBasilirVeHatirlanir) {
    Ortam o;
    SahteYazici y;
    y.durum.reset();
    const auto bas = Monoton::now();
    ASSERT_TRUE(o.bas(y).bos());
    EXPECT_GE(Monoton::now() - bas, kSureler.cevap);
    EXPECT_EQ(y.govde, kFis);
    EXPECT_EQ(y.sorgular, std::vector<std::string>{kDurumSorgulari[0]});

    SahteYazici ikinci;
    ikinci.durum.reset();
    ASSERT_TRUE(o.bas(ikinci).bos());
    EXPECT_EQ(ikinci.govde, kFis);
    EXPECT_TRUE(ikinci.sorgular.empty());
    EXPECT_EQ(o.satirlar(),
              std::vector<std::string>{"tcp yazicisi 127.0.0.1:9100 durum sorgularina cevap "
                                       "vermiyor; isleri denetimsiz gidecek"});
}

TEST(EscposBas, OnaylamayanYaziciYalnizcaDenetlenir) {
    Ortam o;
    SahteYazici y;
    y.onaylar = false;
    ASSERT_TRUE(o.bas(y).bos());
    EXPECT_EQ(y.govde, kFis);
    EXPECT_EQ(y.sorgular, arti(kDurumSorgulari, {"onay"}));

    SahteYazici ikinci;
    ikinci.onaylar = false;
    ASSERT_TRUE(o.bas(ikinci).bos());
    EXPECT_EQ(ikinci.sorgular, kDurumSorgulari);
    EXPECT_EQ(o.satirlar(),
              (std::vector<std::string>{"tcp yazicisi 127.0.0.1:9100: hazir",
                                        "tcp yazicisi 127.0.0.1:9100 baski onayi vermiyor; "
                                        "isleri yalnizca durumu denetlenerek gidecek"}));
}

// The printer confirmed at once before, so it does confirm; an answer that
// does not come while it reports no fault leaves the outcome unknown, which
// is never reported as printed.
TEST(EscposBas, ArizasizBitenBeklemeBasilmadiSayilir) {
    Ortam o;
    ASSERT_TRUE(o.bellek.onayOgrenildi(kAdres, Yetenek::var, Monoton::now()));
    SahteYazici y;
    y.onaylar = false;
    EXPECT_EQ(o.bas(y).metin(),
              "yazici baskiyi 150ms icinde onaylamadi; fis basilmis olabilir, yeniden "
              "gondermeden once yaziciya bakin");
    EXPECT_EQ(y.govde, kFis);
    // Its state was asked while it was waited for, never two queries at once.
    ASSERT_GT(y.sorgular.size(), 6u);
    for (size_t i = 5; i < y.sorgular.size(); ++i) {
        EXPECT_EQ(y.sorgular[i], kDurumSorgulari[i % 2 == 1 ? 1 : 3]) << i;
    }
}

TEST(EscposBas, OncedenBekleyenCevaplarAtilir) {
    Ortam o;
    SahteYazici y;
    // What an earlier client left unread: a paper-out reply and a confirmation.
    y.cevapla(
        std::string("\x72\x37\x22"
                    "    \x00\x1a",
                    9));
    ASSERT_TRUE(o.bas(y).bos());
    EXPECT_EQ(y.govde, kFis);
}

TEST(EscposBas, ParcaParcaVeGecGelenCevaplar) {
    for (const auto& [parca, gecikme] :
         {std::pair{size_t{1}, 0ms}, std::pair{size_t{64}, 40ms}, std::pair{size_t{1}, 20ms}}) {
        Ortam o;
        SahteYazici y;
        y.parca = parca;
        y.gecikme = gecikme;
        EXPECT_TRUE(o.bas(y).bos()) << parca;
        EXPECT_EQ(y.govde, kFis);
    }
    // An answer later than the printer is given counts as none.
    Ortam o;
    SahteYazici y;
    y.gecikme = kSureler.cevap + 50ms;
    ASSERT_TRUE(o.bas(y).bos());
    EXPECT_EQ(o.bellek.durumSorgusu(kAdres, Monoton::now()), Yetenek::yok);
}

TEST(EscposBas, KagitAzaldigindaBirKezSoylenir) {
    Ortam o;
    for (int i = 0; i < 2; ++i) {
        SahteYazici y;
        y.durum = kKagitAzaldi;
        ASSERT_TRUE(o.bas(y).bos());
    }
    EXPECT_EQ(o.satirlar(),
              (std::vector<std::string>{"tcp yazicisi 127.0.0.1:9100: hazir",
                                        "tcp yazicisi 127.0.0.1:9100: kagit azaldi"}));
}

TEST(OnaySiniri, BoyVeKira) {
    const EscposSureleri s;
    const Zaman simdi = Zaman{} + 100h;
    struct Durum {
        size_t boy;
        Zaman kiraSonu;
        Sure beklenen;
    };
    const Durum durumlar[] = {
        {4347, Zaman{}, 5434ms}, {1 << 20, Zaman{}, 5s + 104857ms}, {1 << 20, simdi + 60s, 45s},
        {4347, simdi + 20s, 5s}, {4347, simdi + 10s, 0s},
    };
    for (const Durum& d : durumlar) {
        EXPECT_EQ(onaySiniri(d.boy, d.kiraSonu, simdi, s), d.beklenen) << d.boy;
    }
}

}  // namespace
}  // namespace zentrik
