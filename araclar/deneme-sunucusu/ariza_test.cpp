#include "araclar/deneme-sunucusu/ariza.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include "araclar/deneme-sunucusu/servis.hpp"

namespace zentrik::deneme {
namespace {

using namespace std::chrono_literals;

// The service in memory with the faults given for one endpoint, a paired
// agent and one queued job.
class ArizaliServis {
  public:
    ArizaliServis(Uc uc, const std::string& oranlar) {
        std::array<std::string, ucSayisi> hepsi;
        hepsi[static_cast<size_t>(uc)] = oranlar;
        ariza_ = ArizaKatmani::olustur(hepsi, 1).value();
        durum_ = Durum::ac("", gercekSaat(), 60s).value();
        const Eslesme e = durum_->eslestir(durum_->kodUret().value(), "kasa", "v1").value();
        belirtec_ = e.belirtec;
        isId_ = durum_->isEkle(e.ajanId, "tcp:127.0.0.1:9100", "HAM", "fis").value();
        servis_ = std::make_unique<Servis>(*durum_, ariza_.get());
        http_ = std::make_unique<httplib::Client>("127.0.0.1", servis_->baslat(0).value());
        http_->set_read_timeout(5);
    }
    ~ArizaliServis() { servis_->durdur(); }

    httplib::Result isIste() { return http_->Get("/ajan/isler?bekle=0", yetki()); }
    httplib::Result sonucGonder(const std::string& jeton) {
        return http_->Post("/ajan/isler/" + isId_ + "/sonuc", yetki(),
                           R"({"basildi":true,"jeton":")" + jeton + R"("})", "application/json");
    }
    IsKaydi is() { return durum_->anlikGoruntu().isler.at(0); }
    std::string ozet() const { return ariza_->ozet(); }

  private:
    httplib::Headers yetki() const { return {{"Authorization", "Bearer " + belirtec_}}; }

    std::unique_ptr<ArizaKatmani> ariza_;
    std::unique_ptr<Durum> durum_;
    std::unique_ptr<Servis> servis_;
    std::unique_ptr<httplib::Client> http_;
    std::string belirtec_, isId_;
};

// The whole reply to the first poll of a job, as the service gives it.
std::string isYaniti(const IsKaydi& is) {
    return R"({"isler":[{"id":")" + is.id +
           R"(","tur":"baski","hedef":"tcp:127.0.0.1:9100","govde":"Zmlz","jeton":")" + is.jeton +
           R"(","kiraMs":60000,"bicim":"HAM"}]})";
}

TEST(SunucuArizasi, Hata500HicbirSeyYapmaz) {
    ArizaliServis s(Uc::isler, "500=1");
    auto y = s.isIste();
    ASSERT_TRUE(y);
    EXPECT_EQ(y->status, 500);
    EXPECT_EQ(y->body, R"({"hata":"deneme arizasi"})");
    EXPECT_EQ(s.is().teslimSayisi, 0);
    EXPECT_EQ(s.ozet(), "ariza sayilari: isler/500=1");
}

TEST(SunucuArizasi, OnceKesilenIstekYapilmaz) {
    ArizaliServis s(Uc::isler, "kes-once=1");
    EXPECT_FALSE(s.isIste());
    EXPECT_EQ(s.is().teslimSayisi, 0);
    EXPECT_EQ(s.ozet(), "ariza sayilari: isler/kes-once=1");
}

TEST(SunucuArizasi, OrtadaKesilenYanitGelmezAmaIsVerilmistir) {
    ArizaliServis s(Uc::isler, "kes-orta=1");
    auto y = s.isIste();
    EXPECT_FALSE(y);
    EXPECT_EQ(s.is().teslimSayisi, 1);
    EXPECT_EQ(s.ozet(), "ariza sayilari: isler/kes-orta=1");
}

TEST(SunucuArizasi, YarimJsonButunMusYollanir) {
    ArizaliServis s(Uc::isler, "yarim-json=1");
    auto y = s.isIste();
    ASSERT_TRUE(y);
    EXPECT_EQ(y->status, 200);
    const std::string butun = isYaniti(s.is());
    EXPECT_EQ(y->body, butun.substr(0, butun.size() / 2));
    EXPECT_EQ(y->get_header_value("Content-Length"), std::to_string(butun.size() / 2));
    EXPECT_EQ(s.ozet(), "ariza sayilari: isler/yarim-json=1");
}

TEST(SunucuArizasi, BekletilenYanitSonraGelir) {
    ArizaliServis s(Uc::isler, "beklet=1");
    const auto bas = std::chrono::steady_clock::now();
    auto y = s.isIste();
    ASSERT_TRUE(y);
    EXPECT_GE(std::chrono::steady_clock::now() - bas, bekletmeSuresi);
    EXPECT_EQ(y->status, 200);
    EXPECT_EQ(y->body, isYaniti(s.is()));
}

TEST(SunucuArizasi, YanitKaybindaSonucKaydedilmistir) {
    ArizaliServis s(Uc::sonuc, "yanit-kaybi=1");
    auto is = s.isIste();
    ASSERT_TRUE(is);
    ASSERT_EQ(is->status, 200);
    EXPECT_FALSE(s.sonucGonder(s.is().jeton));
    ASSERT_TRUE(s.is().sonuc.has_value());
    EXPECT_TRUE(s.is().sonuc->basildi);
    EXPECT_EQ(s.ozet(), "ariza sayilari: sonuc/yanit-kaybi=1");
}

TEST(SunucuArizasi, GovdesizYanitOrtadaKesilince) {
    ArizaliServis s(Uc::sonuc, "kes-orta=1,yarim-json=0");
    ASSERT_TRUE(s.isIste());
    EXPECT_FALSE(s.sonucGonder(s.is().jeton));
    EXPECT_TRUE(s.is().sonuc.has_value());
}

TEST(SunucuArizasi, BaskaUcaDokunulmaz) {
    ArizaliServis s(Uc::sonuc, "500=1");
    auto y = s.isIste();
    ASSERT_TRUE(y);
    EXPECT_EQ(y->status, 200);
    EXPECT_EQ(s.ozet(), "");
}

TEST(SunucuArizasi, OranlarUcAdiylaReddedilir) {
    std::array<std::string, ucSayisi> oranlar;
    oranlar[static_cast<size_t>(Uc::sonuc)] = "kopar=1";
    auto k = ArizaKatmani::olustur(oranlar, 1);
    ASSERT_FALSE(k);
    EXPECT_EQ(k.error().metin(), "sonuc: bilinmeyen ariza \"kopar=1\"");
}

}  // namespace
}  // namespace zentrik::deneme
