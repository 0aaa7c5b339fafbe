#include "ajan/yazici_spooler.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zentrik {
namespace {

// Records every call in order; each operation fails when told to.
class kaydedenSpooler final : public spoolerCagrilari {
  public:
    Hata acHatasi, belgeHatasi, sayfaHatasi, yazHatasi;
    std::string durum = "hazir";
    std::optional<size_t> kabulEdilen;  // all of it when unset
    std::vector<std::string> cagrilar;
    std::string acilanAd, yazilan;

    Hata Ac(const std::string& yaziciAdi) override {
        cagrilar.push_back("Ac");
        acilanAd = yaziciAdi;
        return acHatasi;
    }
    Hata BelgeBasla() override {
        cagrilar.push_back("BelgeBasla");
        return belgeHatasi;
    }
    void BelgeBitir() override { cagrilar.push_back("BelgeBitir"); }
    std::string Durum() override {
        cagrilar.push_back("Durum");
        return durum;
    }
    void Iptal() override { cagrilar.push_back("Iptal"); }
    void Kapat() override { cagrilar.push_back("Kapat"); }
    Hata SayfaBasla() override {
        cagrilar.push_back("SayfaBasla");
        return sayfaHatasi;
    }
    void SayfaBitir() override { cagrilar.push_back("SayfaBitir"); }
    Sonuc<size_t> Yaz(std::string_view veri) override {
        cagrilar.push_back("Yaz");
        yazilan.append(veri);
        if (yazHatasi) return hataDon(yazHatasi);
        return kabulEdilen.value_or(veri.size());
    }
};

using Cagrilar = std::vector<std::string>;

TEST(SpoolerYaz, BasariliBaskiBelgeyiSirayleBitirir) {
    kaydedenSpooler c;
    const std::string govde("\x1b@fis\0\xff", 7);
    EXPECT_TRUE(spoolerYaz(c, "Kasa Yazicisi", govde).bos());
    EXPECT_EQ(c.acilanAd, "Kasa Yazicisi");
    EXPECT_EQ(c.yazilan, govde);
    EXPECT_EQ(c.cagrilar, (Cagrilar{"Ac", "Durum", "BelgeBasla", "SayfaBasla", "Yaz", "SayfaBitir",
                                    "BelgeBitir", "Kapat"}));
}

TEST(SpoolerYaz, AcilamayanKuyrukHicbirSeyKapatmaz) {
    kaydedenSpooler c;
    c.acHatasi = Hata("yazici acilamadi (Yok): The printer name is invalid.");
    const Hata h = spoolerYaz(c, "Yok", "x");
    EXPECT_EQ(h, c.acHatasi);
    EXPECT_EQ(c.cagrilar, Cagrilar{"Ac"});
}

TEST(SpoolerYaz, YalnizcaTamHazirKelimesiBasar) {
    for (const char* durum : {"cevrimdisi", "kagit-yok", "hata", "Hazir", "hazir ", "", "HAZIR"}) {
        kaydedenSpooler c;
        c.durum = durum;
        EXPECT_EQ(spoolerYaz(c, "Kasa", "x").metin(), std::string("yazici ") + durum) << durum;
        EXPECT_EQ(c.cagrilar, (Cagrilar{"Ac", "Durum", "Kapat"})) << durum;
        EXPECT_EQ(c.yazilan, "") << durum;
    }
}

TEST(SpoolerYaz, AdimHatalariDegismedenDonerVeGeriAlinir) {
    struct Durum {
        const char* ad;
        Hata kaydedenSpooler::*hata;
        Cagrilar cagrilar;
    };
    const Durum durumlar[] = {
        {"belge", &kaydedenSpooler::belgeHatasi, {"Ac", "Durum", "BelgeBasla", "Kapat"}},
        {"sayfa",
         &kaydedenSpooler::sayfaHatasi,
         {"Ac", "Durum", "BelgeBasla", "SayfaBasla", "Iptal", "Kapat"}},
        {"yaz",
         &kaydedenSpooler::yazHatasi,
         {"Ac", "Durum", "BelgeBasla", "SayfaBasla", "Yaz", "Iptal", "Kapat"}},
    };
    for (const auto& d : durumlar) {
        kaydedenSpooler c;
        c.*d.hata = Hata(std::string(d.ad) + " baslatilamadi: Access is denied.");
        const Hata h = spoolerYaz(c, "Kasa", "xyz");
        EXPECT_EQ(h, c.*d.hata) << d.ad;
        EXPECT_EQ(c.cagrilar, d.cagrilar) << d.ad;
    }
}

TEST(SpoolerYaz, EksikYazimBirKezDenenirVeBelgeIptalEdilir) {
    kaydedenSpooler c;
    c.kabulEdilen = 99;
    const Hata h = spoolerYaz(c, "Kasa", std::string(100, 'a'));
    EXPECT_EQ(h.metin(), "eksik yazildi: 99/100 bayt");
    EXPECT_TRUE(h.neden().bos());
    EXPECT_EQ(c.yazilan.size(), 100u);
    EXPECT_EQ(c.cagrilar,
              (Cagrilar{"Ac", "Durum", "BelgeBasla", "SayfaBasla", "Yaz", "Iptal", "Kapat"}));
}

}  // namespace
}  // namespace zentrik
