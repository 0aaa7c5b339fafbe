/*
 * Runs the fault hooks against a real service on a loopback port, with a fault at rate 1 on one
 * endpoint so that it comes up on the first call. A test makes a request as an agent would, then
 * compares what the client saw with what the state kept, since a lost reply and undone work look
 * the same from outside. The state is read directly in memory, so looking at it can draw no fault.
 */
#include "araclar/deneme-sunucusu/ariza.hpp"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "araclar/deneme-sunucusu/servis.hpp"

namespace zentrik::deneme {
namespace {

using namespace std::chrono_literals;

// The service in memory with the faults given for one endpoint, a paired
// agent and one queued job.
class ArizaliServis {
  public:
    // The agent and the job must be in the state before the first request, and the bearer token
    // and job id used later come from here. Rates for the other endpoints stay empty, so they draw
    // no faults. The 5 second read timeout leaves room for a reply held for bekletmeSuresi, 1
    // second.
    ArizaliServis(Uc uc, const std::string& oranlar) {
        std::array<std::string, ucSayisi> hepsi;
        hepsi[static_cast<size_t>(uc)] = oranlar;
        ariza_ = ArizaKatmani::olustur(hepsi, 1).value();
        durum_ = Durum::ac("", gercekSaat(), 60s).value();
        const Eslesme e = durum_->eslestir(durum_->kodUret().value(), "kasa", "v1").value();
        belirtec_ = e.belirtec;
        isId_ = durum_->isEkle(e.ajanId, "tcp:127.0.0.1:9100", "HAM", "fis").value();
        servis_ = std::make_unique<Servis>(*durum_, ariza_.get());
        port_ = servis_->baslat(0).value();
        http_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
        http_->set_read_timeout(5);
    }
    ~ArizaliServis() { servis_->durdur(); }

    httplib::Result isIste() { return http_->Get("/ajan/isler?bekle=0", yetki()); }
    httplib::Result sonucGonder(const std::string& jeton) {
        return http_->Post("/ajan/isler/" + isId_ + "/sonuc", yetki(),
                           R"({"basildi":true,"jeton":")" + jeton + R"("})", "application/json");
    }
    // Reads the job past HTTP; at(0) throws if the constructor's job is not there.
    IsKaydi is() { return durum_->anlikGoruntu().isler.at(0); }
    std::string sayaclar() { return http_->Get("/yonetim/sayaclar")->body; }
    std::string ozet() const { return ariza_->ozet(); }
    int port() const { return port_; }

  private:
    httplib::Headers yetki() const { return {{"Authorization", "Bearer " + belirtec_}}; }

    // The service is given the state and the fault layer without owning them, so it is declared
    // after both and therefore destroyed before them.
    std::unique_ptr<ArizaKatmani> ariza_;
    std::unique_ptr<Durum> durum_;
    std::unique_ptr<Servis> servis_;
    std::unique_ptr<httplib::Client> http_;
    std::string belirtec_, isId_;
    int port_ = 0;
};

// The whole reply to the first poll of a job, as the service gives it.
std::string isYaniti(const IsKaydi& is) {
    // The field order matters, as the tests compare whole bodies. "Zmlz" is the job's "fis" in
    // base64, and kiraMs 60000 is the 60s lease given to Durum::ac.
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
    // No delivery counted means the poll never reached the queue, so the job is still free for the
    // next one.
    EXPECT_EQ(s.is().teslimSayisi, 0);
    EXPECT_EQ(s.ozet(), "ariza sayilari: isler/500=1");
    EXPECT_EQ(
        s.sayaclar(),
        R"({"yaziciRaporlari":0,"kaydedilenSonuclar":0,"dusurulenSonuclar":0,)"
        R"("kiraDisiSonuclar":0,"bakimYanitlari":0,"arizalar":[{"ad":"isler/500","sayi":1}]})");
}

// Uses a raw socket because the test must choose when the body leaves, which the HTTP client does
// not let it do.
TEST(SunucuArizasi, Hata500BaglantiyiKapatir) {
    ArizaliServis s(Uc::sonuc, "500=1");
    const int soket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in adres{};
    adres.sin_family = AF_INET;
    adres.sin_port = htons(static_cast<uint16_t>(s.port()));
    adres.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(soket, reinterpret_cast<sockaddr*>(&adres), sizeof adres), 0);
    // The announced 18 bytes are the 16 of {"basildi":true} and the closing CR LF. No token is
    // sent, yet the 500 is expected, so the fault has to be drawn ahead of any token check.
    const std::string bas =
        "POST /ajan/isler/is-1/sonuc HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
        "Content-Length: 18\r\n\r\n";
    const std::string govde = "{\"basildi\":true}\r\n";
    ASSERT_EQ(send(soket, bas.data(), bas.size(), 0), static_cast<ssize_t>(bas.size()));
    // The body comes after the whole 500, as a client that sends it apart may send it.
    char tampon[4096];
    std::string gelen;
    // The reply may come in several pieces, so it is gathered until the error body is complete. A
    // close or an error before that fails the test and shows what had come.
    while (!gelen.ends_with("{\"hata\":\"deneme arizasi\"}")) {
        const ssize_t n = recv(soket, tampon, sizeof tampon, 0);
        ASSERT_GT(n, 0) << gelen;
        gelen.append(tampon, static_cast<size_t>(n));
    }
    EXPECT_TRUE(gelen.starts_with("HTTP/1.1 500 ")) << gelen;
    // The service may have closed its end by now. MSG_NOSIGNAL turns that into a plain send error
    // instead of a SIGPIPE that would end the test process, and the result is ignored because
    // either outcome is fine.
    send(soket, govde.data(), govde.size(), MSG_NOSIGNAL);
    // Nothing more: not a 400 for the unread body taken as the next request.
    std::string sonra;
    // Ends on an orderly close (0) or an error such as a reset (-1).
    for (ssize_t n; (n = recv(soket, tampon, sizeof tampon, 0)) > 0;)
        sonra.append(tampon, static_cast<size_t>(n));
    close(soket);
    EXPECT_EQ(sonra, "");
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
    // The job was leased although the client got nothing, so it comes free again only when that
    // lease runs out.
    EXPECT_EQ(s.is().teslimSayisi, 1);
    EXPECT_EQ(s.ozet(), "ariza sayilari: isler/kes-orta=1");
}

TEST(SunucuArizasi, YarimJsonButunMusYollanir) {
    ArizaliServis s(Uc::isler, "yarim-json=1");
    auto y = s.isIste();
    ASSERT_TRUE(y);
    EXPECT_EQ(y->status, 200);
    const std::string butun = isYaniti(s.is());
    // Half is rounded down, and Content-Length names the cut size, so the client sees a complete
    // reply and only its JSON parser can notice.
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
    // The poll is not on the faulted endpoint, so it passes and leases the job whose result is
    // then sent.
    auto is = s.isIste();
    ASSERT_TRUE(is);
    ASSERT_EQ(is->status, 200);
    EXPECT_FALSE(s.sonucGonder(s.is().jeton));
    ASSERT_TRUE(s.is().sonuc.has_value());
    EXPECT_TRUE(s.is().sonuc->basildi);
    EXPECT_EQ(s.ozet(), "ariza sayilari: sonuc/yanit-kaybi=1");
}

TEST(SunucuArizasi, GovdesizYanitOrtadaKesilince) {
    // Also shows that a kind listed with rate 0 is accepted and does not get in the way of the
    // other.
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
    // The endpoint's name leads the message, so whoever set several rate strings can tell which
    // one is wrong.
    EXPECT_EQ(k.error().metin(), "sonuc: bilinmeyen ariza \"kopar=1\"");
}

}  // namespace
}  // namespace zentrik::deneme
