#include "ajan/yazici_spooler.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "temel/metin.hpp"

namespace zentrik {
namespace {

// Records every call in order; each operation fails when told to.
class KaydedenSpooler final : public spoolerCagrilari {
  public:
    // Left empty, these mean success; a test fills in the one step that should fail.
    Hata acHatasi, belgeHatasi, sayfaHatasi, yazHatasi;
    YaziciDurumu durum = YaziciDurumu::hazir;
    std::optional<size_t> kabulEdilen;  // all of it when unset
    std::vector<std::string> cagrilar;
    std::string acilanAd, yazilan;

    Hata Ac(const std::string& yaziciAdi) override {
        // Recorded before the result is returned, so a failing call shows in the list too.
        cagrilar.push_back("Ac");
        acilanAd = yaziciAdi;
        return acHatasi;
    }
    Hata BelgeBasla() override {
        cagrilar.push_back("BelgeBasla");
        return belgeHatasi;
    }
    void BelgeBitir() override { cagrilar.push_back("BelgeBitir"); }
    YaziciDurumu Durum() override {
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
        // Keeps all the bytes handed over, even when the write then fails or accepts fewer, so a
        // second attempt would show as extra bytes.
        yazilan.append(veri);
        if (yazHatasi) return hataDon(yazHatasi);
        return kabulEdilen.value_or(veri.size());
    }
};

using Cagrilar = std::vector<std::string>;

TEST(SpoolerYaz, BasariliBaskiBelgeyiSirayleBitirir) {
    KaydedenSpooler c;
    // The length is given because the body holds a NUL: a plain C string would stop after the
    // first 5 of its 7 bytes.
    const std::string govde("\x1b@fis\0\xff", 7);
    EXPECT_TRUE(spoolerYaz(c, "Kasa Yazicisi", govde).bos());
    EXPECT_EQ(c.acilanAd, "Kasa Yazicisi");
    EXPECT_EQ(c.yazilan, govde);
    EXPECT_EQ(c.cagrilar, (Cagrilar{"Ac", "Durum", "BelgeBasla", "SayfaBasla", "Yaz", "SayfaBitir",
                                    "BelgeBitir", "Kapat"}));
}

TEST(SpoolerYaz, AcilamayanKuyrukHicbirSeyKapatmaz) {
    KaydedenSpooler c;
    c.acHatasi = Hata("yazici acilamadi (Yok): The printer name is invalid.");
    const Hata h = spoolerYaz(c, "Yok", "x");
    EXPECT_EQ(h, c.acHatasi);
    // No Kapat here: the queue guard does not exist until Ac has succeeded.
    EXPECT_EQ(c.cagrilar, Cagrilar{"Ac"});
}

TEST(SpoolerYaz, HazirOlmayanKuyrugaBasilmaz) {
    const std::pair<YaziciDurumu, const char*> durumlar[] = {
        {YaziciDurumu::cevrimdisi, "yazici cevrimdisi"},
        {YaziciDurumu::kagitYok, "yazici kagit-yok"},
        {YaziciDurumu::hata, "yazici hata"},
    };
    for (const auto& [durum, hata] : durumlar) {
        KaydedenSpooler c;
        c.durum = durum;
        EXPECT_EQ(spoolerYaz(c, "Kasa", "x").metin(), hata);
        // The status is read before a document is started, so a queue that is not ready gets no
        // document, but it is still closed.
        EXPECT_EQ(c.cagrilar, (Cagrilar{"Ac", "Durum", "Kapat"})) << hata;
        EXPECT_EQ(c.yazilan, "") << hata;
    }
}

TEST(SpoolerYaz, AdimHatalariDegismedenDonerVeGeriAlinir) {
    struct Durum {
        const char* ad;
        // A pointer to member, so that each row can choose which step of a fresh spooler fails.
        Hata KaydedenSpooler::*hata;
        Cagrilar cagrilar;
    };
    // A failed BelgeBasla is followed by Kapat alone, as there is no document to abandon. From
    // SayfaBasla on, a failure adds Iptal before Kapat.
    const Durum durumlar[] = {
        {"belge", &KaydedenSpooler::belgeHatasi, {"Ac", "Durum", "BelgeBasla", "Kapat"}},
        {"sayfa",
         &KaydedenSpooler::sayfaHatasi,
         {"Ac", "Durum", "BelgeBasla", "SayfaBasla", "Iptal", "Kapat"}},
        {"yaz",
         &KaydedenSpooler::yazHatasi,
         {"Ac", "Durum", "BelgeBasla", "SayfaBasla", "Yaz", "Iptal", "Kapat"}},
    };
    for (const auto& d : durumlar) {
        KaydedenSpooler c;
        c.*d.hata = Hata(std::string(d.ad) + " baslatilamadi: Access is denied.");
        const Hata h = spoolerYaz(c, "Kasa", "xyz");
        EXPECT_EQ(h, c.*d.hata) << d.ad;
        EXPECT_EQ(c.cagrilar, d.cagrilar) << d.ad;
    }
}

TEST(SpoolerYaz, EksikYazimBirKezDenenirVeBelgeIptalEdilir) {
    KaydedenSpooler c;
    // One byte less than the body, the smallest shortfall.
    c.kabulEdilen = 99;
    const Hata h = spoolerYaz(c, "Kasa", std::string(100, 'a'));
    EXPECT_EQ(h.metin(), "eksik yazildi: 99/100 bayt");
    // The shortfall is an error of its own, with no other error wrapped inside it.
    EXPECT_TRUE(h.neden().bos());
    // Sending the missing byte again would make this 101.
    EXPECT_EQ(c.yazilan.size(), 100u);
    EXPECT_EQ(c.cagrilar,
              (Cagrilar{"Ac", "Durum", "BelgeBasla", "SayfaBasla", "Yaz", "Iptal", "Kapat"}));
}

TEST(EnumOlcumKarari, BosOkuVeyaHata) {
    struct Durum {
        bool basarili, yetersiz;
        uint32_t gereken;
        EnumOlcum sonuc;
    };
    // The needed size counts only when the query succeeded or the buffer was too small; in the
    // last two rows it is ignored, whether 5000 or 0.
    for (const Durum& d : {
             Durum{true, false, 0, EnumOlcum::bos},
             Durum{false, true, 0, EnumOlcum::bos},
             Durum{false, true, 5000, EnumOlcum::oku},
             Durum{true, false, 5000, EnumOlcum::oku},
             // Any other failure, as while the spooler service is stopped.
             Durum{false, false, 5000, EnumOlcum::basarisiz},
             Durum{false, false, 0, EnumOlcum::basarisiz},
         }) {
        EXPECT_EQ(enumOlcumKarari(d.basarili, d.yetersiz, d.gereken), d.sonuc)
            << d.basarili << d.yetersiz << " " << d.gereken;
    }
}

TEST(Utf16Metin, IlkNulaKadarWtf8) {
    struct Durum {
        std::u16string birimler;  // NUL-terminated by c_str()
        std::string metin;
    };
    // The literal with \xD800 is split because the following b would otherwise be read as another
    // hex digit. In the row with two \xD83D units the first has no partner and becomes three
    // bytes, while the second pairs with \xDDA8 into one four-byte character. The last row has 5
    // units, but the text ends at the NUL after "ab".
    const Durum durumlar[] = {
        {u"", ""},
        {u"Kasa Yazıcısı", "Kasa Yazıcısı"},
        {u"\U0001F5A8 fis", "\xf0\x9f\x96\xa8 fis"},
        // Lone surrogates keep their own code point.
        {u"a\xD800"
         u"b",
         "a\xed\xa0\x80"
         "b"},
        {u"\xDC00", "\xed\xb0\x80"},
        {u"\xD83D\xD83D\xDDA8", "\xed\xa0\xbd\xf0\x9f\x96\xa8"},
        {u"\xD800", "\xed\xa0\x80"},
        {std::u16string(u"ab\0cd", 5), "ab"},
    };
    for (const Durum& d : durumlar) {
        EXPECT_EQ(utf16Metin(d.birimler.c_str()), d.metin) << tirnakla(d.metin);
    }
    EXPECT_EQ(utf16Metin(nullptr), "");
}

// The name read from the spooler opens the same queue: converting it back
// gives the same code units, lone surrogates included.
TEST(Utf16Metin, GeriCevrilinceAyniBirimler) {
    // \xDC00\xD800 is a pair in the wrong order, so both halves count as lone and must come back
    // as they were. \U0010FFFF is the highest code point and checks a proper pair.
    for (const std::u16string& ad :
         {std::u16string(u"Mutfak \u00c7ay"), std::u16string(u"x\xDBFFy"),
          std::u16string(u"\xDC00\xD800"), std::u16string(u"\U0010FFFF")}) {
        EXPECT_EQ(utf16ya(utf16Metin(ad.c_str())), ad);
    }
}

TEST(WinIsHali, BasildiSonraSilindiSonraKagitCevrimdisiHata) {
    using enum IsAsamasi;
    using enum YaziciDurumu;
    struct Ornek {
        uint32_t durum;
        IsAsamasi asama;
        YaziciDurumu soz;
    };
    // Combined bits show the order: 0x80 with 0x4 and 0x2 is still printed, and 0x4 with 0x40 is
    // dropped, not stuck, although the status word is kagitYok. Of paper, offline and error
    // together, paper gives the word.
    const Ornek ornekler[] = {
        {0, bekliyor, hata},
        {0x8 | 0x10, bekliyor, hata},  // spooling, printing
        {0x1, bekliyor, hata},         // paused by someone: it waits, within the bound
        {0x80, basildi, hata},
        {0x1000, basildi, hata},
        {0x80 | 0x4 | 0x2, basildi, hata},  // printed, then being removed
        {0x100, dustu, hata},
        {0x4 | 0x40, dustu, kagitYok},
        {0x40, takildi, kagitYok},
        {0x40 | 0x20 | 0x2, takildi, kagitYok},
        {0x20, takildi, cevrimdisi},
        {0x2, takildi, hata},
        {0x200, takildi, hata},
        {0x400, takildi, hata},
        {0x800 | 0x2000, bekliyor, hata},  // restart, retained: nothing wrong
    };
    for (const Ornek& o : ornekler) {
        const IsHali h = winIsHali(o.durum, "Paper out");
        EXPECT_EQ(h.asama, o.asama) << std::hex << o.durum;
        // The status word is compared only for stuck and dropped jobs; for the others the hata in
        // the table is just the fallback value. Their description must be empty although "Paper
        // out" was passed in.
        if (o.asama == takildi || o.asama == dustu) {
            EXPECT_EQ(h.soz, o.soz) << std::hex << o.durum;
            EXPECT_EQ(h.aciklama, "Paper out") << std::hex << o.durum;
        } else {
            EXPECT_EQ(h.aciklama, "") << std::hex << o.durum;
        }
    }
}

}  // namespace
}  // namespace zentrik
