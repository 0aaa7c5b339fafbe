/*
 * Drives a real server over HTTP on a free local port and checks status codes, exact reply bodies
 * and the stored state. Each fixture test gets a directory of its own for the state file and a
 * virtual clock, which leases, maintenance windows and the request log follow; long polls and
 * shutdown windows run on real time, so those tests sleep and measure. The usual path is to pair
 * an agent, queue a job, take it and report its result through the helpers. durdur followed by
 * baslat models a restart, with the file and the clock carried over. The last test checks
 * command-line options and needs no server.
 */
#include "araclar/deneme-sunucusu/servis.hpp"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <future>
#include <sstream>

#include "araclar/deneme-sunucusu/komutlar.hpp"
#include "temel/dosya.hpp"
#include "temel/json_agac.hpp"
#include "testler/sanal_saat.hpp"

namespace zentrik::deneme {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What a pairing hands back: the token goes into the Authorization header of agent requests, the
// id into the admin requests that name the agent.
struct Eslesti {
    std::string belirtec;
    std::string id;
};

// Both members are needed to report a result, the id in the path and the token in the body. Both
// are empty when no job was handed out.
struct VerilenIs {
    std::string id;
    std::string jeton;
};

// A file that cannot be read comes back as an empty string rather than as an error.
std::string dosyaIcerigi(const fs::path& yol) { return dosyaOku(yol.string()).value_or(""); }

// Marks the test failed on bad JSON but still returns a value, since ASSERT can only be used in
// functions that return void.
JsonDeger coz(const std::string& metin) {
    auto d = JsonDeger::coz(metin);
    EXPECT_TRUE(d.has_value()) << metin;
    return d ? std::move(*d) : JsonDeger();
}

class DenemeSunucusu : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id and the test name keep tests that run at the same time out of each
        // other's directories.
        dizin_ = fs::temp_directory_path() /
                 ("deneme-sunucusu-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A directory left by a run that broke off could hold a state file, which baslat would
        // load.
        fs::remove_all(dizin_);
        fs::create_directories(dizin_);
        baslat();
    }

    void TearDown() override {
        // The service stops before its directory goes, so nothing is still using the state file
        // when it is removed.
        durdur();
        fs::remove_all(dizin_);
    }

    // Also called in the middle of a test after durdur: it reads the same state file again. Port 0
    // may give another port each time, so the client is rebuilt with it. Leases last 60 s on the
    // virtual clock.
    void baslat() {
        auto d = Durum::ac(dizin_ / "durum.json", saat_, 60s);
        ASSERT_TRUE(d.has_value()) << d.error().metin();
        durum_ = std::move(*d);
        servis_ = std::make_unique<Servis>(*durum_);
        auto p = servis_->baslat(0);
        ASSERT_TRUE(p.has_value()) << p.error().metin();
        port_ = *p;
        http_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    }

    void durdur() {
        // The server goes first because its handlers use *durum_ by reference until its threads
        // are joined.
        servis_.reset();
        durum_.reset();
    }

    std::string kod() {
        auto y = http_->Post("/yonetim/kod", "", "application/json");
        EXPECT_EQ(y->status, 200);
        return coz(y->body)["kod"].metin().value_or("");
    }

    // `k` is pasted into the JSON as it is, so it must not contain a quote or a backslash.
    httplib::Result eslestirmeIstegi(const std::string& k) {
        return http_->Post("/ajan/eslestir",
                           R"({"kod":")" + k + R"(","makineAdi":"kasa-1","surum":"v1"})",
                           "application/json");
    }

    // Asks for a fresh code each time, as a code pairs one agent only; two calls therefore give
    // two agents.
    Eslesti eslestir() {
        auto y = eslestirmeIstegi(kod());
        EXPECT_EQ(y->status, 200) << y->body;
        auto d = coz(y->body);
        return {d["ajanBelirteci"].metin().value_or(""), d["ajanId"].metin().value_or("")};
    }

    static httplib::Headers yetki(const std::string& belirtec) {
        return {{"Authorization", "Bearer " + belirtec}};
    }

    // `govdeB64` is sent as given, so it must already be base64. The id of the new job is
    // returned, "is-1" for the first.
    std::string isEkle(const std::string& ajanId, const std::string& govdeB64 = "bWVyaGFiYQ==",
                       const std::string& bicim = "HAM") {
        auto y = http_->Post("/yonetim/isler",
                             R"({"ajanId":")" + ajanId + R"(","hedef":"tcp:127.0.0.1:9100",)" +
                                 R"("bicim":")" + bicim + R"(","govde":")" + govdeB64 + R"("})",
                             "application/json");
        EXPECT_EQ(y->status, 200) << y->body;
        return coz(y->body)["id"].metin().value_or("");
    }

    // With the default of 0 seconds the service answers at once, with a job or with 204, so tests
    // on the virtual clock need no real waiting.
    httplib::Result isBekle(const std::string& belirtec, int saniye = 0,
                            const std::string& bicimler = "HAM,TERMAL") {
        return http_->Get("/ajan/isler?bekle=" + std::to_string(saniye) + "&bicimler=" + bicimler,
                          yetki(belirtec));
    }

    // The one job of a 200 reply.
    VerilenIs isAl(const std::string& belirtec) {
        auto y = isBekle(belirtec);
        EXPECT_EQ(y->status, 200);
        // EXPECT does not end the function, and a 204 has no body to parse, so an empty pair is
        // returned here.
        if (y->status != 200) return {};
        const JsonDeger d = coz(y->body);
        // Refers into `d`, which therefore has to live until the strings are copied out.
        const JsonDeger& is = d["isler"][0];
        return {is["id"].metin().value_or(""), is["jeton"].metin().value_or("")};
    }

    // `onUyeler` are the members written before "jeton", as the agent orders them.
    httplib::Result sonucBildir(const std::string& belirtec, const std::string& id,
                                const std::string& jeton,
                                const std::string& onUyeler = R"("basildi":true,)") {
        // `onUyeler` must be empty or end with a comma. The default gives
        // {"basildi":true,"jeton":"..."}, and an empty one leaves the token as the only member.
        return http_->Post("/ajan/isler/" + id + "/sonuc", yetki(belirtec),
                           "{" + onUyeler + R"("jeton":")" + jeton + R"("})", "application/json");
    }

    // The text is returned unparsed, so a test can compare it byte for byte or pass it to coz.
    std::string liste(const std::string& ne) { return http_->Get("/yonetim/" + ne)->body; }

    fs::path dizin_;
    // Made once for each test and handed to every Durum it opens, so time goes on across a restart
    // and moves when the test calls ilerle.
    std::shared_ptr<test::SanalSaat> saat_ = std::make_shared<test::SanalSaat>();
    std::unique_ptr<Durum> durum_;
    std::unique_ptr<Servis> servis_;
    int port_ = 0;
    std::unique_ptr<httplib::Client> http_;
};

// The first use of a code pairs and the second is refused with 403. The reply carries a token of
// 64 characters and an id numbered from 1.
TEST_F(DenemeSunucusu, EslestirmeKoduBirKezKullanilir) {
    const std::string k = kod();
    ASSERT_EQ(k.size(), 8u);

    auto ilk = eslestirmeIstegi(k);
    ASSERT_EQ(ilk->status, 200);
    auto d = coz(ilk->body);
    EXPECT_EQ(d["ajanBelirteci"].metin().value_or("").size(), 64u);
    EXPECT_EQ(d["ajanId"].metin(), "ajan-1");

    auto ikinci = eslestirmeIstegi(k);
    EXPECT_EQ(ikinci->status, 403);
    EXPECT_EQ(ikinci->body, R"({"hata":"eslestirme kodu gecersiz veya kullanilmis"})");
    // An empty code was still sent, so it passes the check for a missing field and is refused as
    // an unknown code: 403 and not 400.
    EXPECT_EQ(eslestirmeIstegi("")->status, 403);

    // A code typed back in lower case, with spaces around it, still pairs, as another agent.
    std::string k2 = kod();
    // std::tolower is undefined for negative values other than EOF, hence the cast to unsigned
    // char first.
    for (char& c : k2) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto ucuncu = eslestirmeIstegi("  " + k2 + " ");
    ASSERT_EQ(ucuncu->status, 200);
    auto d3 = coz(ucuncu->body);
    // The two refused attempts in between used up no agent number.
    EXPECT_EQ(d3["ajanId"].metin(), "ajan-2");
    EXPECT_NE(d3["ajanBelirteci"].metin(), d["ajanBelirteci"].metin());

    auto ajanlar = coz(liste("ajanlar"));
    ASSERT_EQ(ajanlar["ajanlar"].ogeler().size(), 2u);
    EXPECT_EQ(ajanlar["ajanlar"][0]["makineAdi"].metin(), "kasa-1");
    EXPECT_EQ(ajanlar["ajanlar"][0]["surum"].metin(), "v1");
}

// Tries five kinds of bad header on the three agent routes that need a token, then shows that
// another agent's token keeps working after the revocation.
TEST_F(DenemeSunucusu, BilinmeyenYaDaIptalEdilmisBelirtec401Alir) {
    const Eslesti ajan = eslestir();
    const Eslesti iptalEdilen = eslestir();
    ASSERT_EQ(http_->Post("/yonetim/ajanlar/" + iptalEdilen.id + "/iptal", "", "application/json")
                  ->status,
              204);

    // The row without a scheme carries a valid token and must fail all the same, because a token
    // counts only after "Bearer ".
    const std::vector<std::pair<std::string, httplib::Headers>> basliklar = {
        {"baslik yok", {}},
        {"bos belirtec", {{"Authorization", "Bearer "}}},
        {"bilinmeyen belirtec", yetki("yanlis")},
        {"sema yok", {{"Authorization", ajan.belirtec}}},
        {"iptal edilmis belirtec", yetki(iptalEdilen.belirtec)},
    };
    for (const auto& [ad, baslik] : basliklar) {
        SCOPED_TRACE(ad);
        std::vector<httplib::Result> yanitlar;
        yanitlar.push_back(http_->Put("/ajan/yazicilar", baslik, R"({"surum":"v1","yazicilar":[]})",
                                      "application/json"));
        yanitlar.push_back(http_->Get("/ajan/isler?bekle=0&bicimler=HAM,TERMAL", baslik));
        // No job has been added, yet the answer is 401 and not 404: the token is checked before
        // the job is looked up.
        yanitlar.push_back(http_->Post("/ajan/isler/is-1/sonuc", baslik,
                                       R"({"basildi":true,"jeton":"x"})", "application/json"));
        for (const auto& y : yanitlar) {
            EXPECT_EQ(y->status, 401);
            EXPECT_EQ(y->body, R"({"hata":"belirtec gecersiz"})");
        }
    }

    EXPECT_EQ(http_
                  ->Put("/ajan/yazicilar", yetki(ajan.belirtec), R"({"surum":"v1","yazicilar":[]})",
                        "application/json")
                  ->status,
              204);
    EXPECT_EQ(isBekle(ajan.belirtec)->status, 204);
    // The revoked agent is still known to the service, so a job for it is a conflict, 409, and not
    // a 404.
    auto y = http_->Post("/yonetim/isler",
                         R"({"ajanId":")" + iptalEdilen.id +
                             R"(","hedef":"tcp:127.0.0.1:9100","bicim":"HAM","govde":""})",
                         "application/json");
    EXPECT_EQ(y->status, 409);
    EXPECT_EQ(y->body, R"({"hata":"ajanin belirteci iptal edilmis"})");
}

// A job taken but not reported is withheld for its lease of 60 s and then handed out again, with
// the same id and token.
TEST_F(DenemeSunucusu, KirasiDolanIsAyniKimlikVeJetonlaTekrarVerilir) {
    const Eslesti ajan = eslestir();
    ASSERT_EQ(isEkle(ajan.id), "is-1");

    auto ilk = isBekle(ajan.belirtec);
    ASSERT_EQ(ilk->status, 200);
    const JsonDeger d = coz(ilk->body);
    ASSERT_EQ(d["isler"].tur(), JsonTuru::dizi);
    ASSERT_EQ(d["isler"].ogeler().size(), 1u);
    const JsonDeger& is = d["isler"][0];
    EXPECT_EQ(is["id"].metin(), "is-1");
    EXPECT_EQ(is["tur"].metin(), "baski");
    EXPECT_EQ(is["hedef"].metin(), "tcp:127.0.0.1:9100");
    EXPECT_EQ(is["govde"].metin(), "bWVyaGFiYQ==");
    EXPECT_EQ(is["bicim"].metin(), "HAM");
    // The 60 s given to Durum::ac, in milliseconds.
    EXPECT_EQ(is["kiraMs"].tamsayi(), 60000);
    const std::string jeton = is["jeton"].metin().value_or("");
    EXPECT_FALSE(jeton.empty());

    EXPECT_EQ(isBekle(ajan.belirtec)->status, 204) << "kiradaki is yeniden verilmemeli";
    // Checks both sides of the limit: at 59999 ms the lease still holds, and one millisecond
    // later, at 60000 ms, the job is free again.
    saat_->ilerle(59999ms);
    EXPECT_EQ(isBekle(ajan.belirtec)->status, 204);
    saat_->ilerle(1ms);
    auto tekrar = isAl(ajan.belirtec);
    EXPECT_EQ(tekrar.id, "is-1");
    EXPECT_EQ(tekrar.jeton, jeton);

    auto isler = coz(liste("isler"));
    EXPECT_EQ(isler["isler"][0]["durum"].metin(), "kirada");
    // Two deliveries, the first and the one after the lease; the two polls answered with 204 in
    // between are not counted.
    EXPECT_EQ(isler["isler"][0]["teslimSayisi"].tamsayi(), 2);

    // A job in a format the agent did not name waits for one that understands it.
    isEkle(ajan.id, "e30=", "TERMAL");
    // is-1 is on lease again, so is-2 is the only job left to give, and an agent that names just
    // HAM gets nothing.
    EXPECT_EQ(isBekle(ajan.belirtec, 0, "HAM")->status, 204);
    EXPECT_EQ(isAl(ajan.belirtec).id, "is-2");
}

// The rows share one job and run in order. The first four are refused and must leave it open, the
// fifth closes it, and the sixth finds it closed.
TEST_F(DenemeSunucusu, HerIsIcinTekSonucAlinir) {
    const Eslesti ajan = eslestir();
    // Reporting another agent's job is answered like an unknown one, with 404, although its token
    // is right.
    const Eslesti baska = eslestir();
    isEkle(ajan.id);
    const VerilenIs is = isAl(ajan.belirtec);

    struct Vaka {
        std::string ad;
        std::string belirtec, id, jeton, onUyeler;
        int beklenen;
        std::string govde;
    };
    const std::string basildi = R"("basildi":true,)";
    const std::vector<Vaka> vakalar = {
        {"bilinmeyen is", ajan.belirtec, "is-99", is.jeton, basildi, 404,
         R"({"hata":"is bulunamadi"})"},
        {"baska ajanin isi", baska.belirtec, is.id, is.jeton, basildi, 404,
         R"({"hata":"is bulunamadi"})"},
        {"yanlis jeton", ajan.belirtec, is.id, "yanlis", basildi, 409,
         R"({"hata":"jeton bu ise ait degil"})"},
        {"basildi yok", ajan.belirtec, is.id, is.jeton, "", 400,
         R"({"hata":"basildi ve jeton gerekli"})"},
        // Member names are read in any letter case, as the agent reads them.
        {"ilk sonuc", ajan.belirtec, is.id, is.jeton, R"("BASILDI":false,"Hata":"kagit yok",)", 204,
         ""},
        {"ikinci sonuc", ajan.belirtec, is.id, is.jeton, basildi, 409,
         R"({"hata":"bu isin sonucu zaten alindi"})"},
    };
    for (const auto& v : vakalar) {
        SCOPED_TRACE(v.ad);
        auto y = sonucBildir(v.belirtec, v.id, v.jeton, v.onUyeler);
        EXPECT_EQ(y->status, v.beklenen);
        EXPECT_EQ(y->body, v.govde);
    }

    // One second past the lease, when a job without a result would be handed out again.
    saat_->ilerle(61s);
    EXPECT_EQ(isBekle(ajan.belirtec)->status, 204) << "sonucu alinan is yeniden verilmemeli";
    auto sonuclar = coz(liste("sonuclar"));
    // One result is kept, and it is the fifth row's: the refused sixth, which said the job was
    // printed, did not overwrite it.
    ASSERT_EQ(sonuclar["sonuclar"].ogeler().size(), 1u);
    EXPECT_EQ(sonuclar["sonuclar"][0]["isId"].metin(), "is-1");
    EXPECT_EQ(sonuclar["sonuclar"][0]["basildi"].mantiksal(), false);
    EXPECT_EQ(sonuclar["sonuclar"][0]["hata"].metin(), "kagit yok");
}

// Sends bodies that are malformed, of the wrong type or short of a field, and compares the whole
// error text, including the byte at which parsing stopped.
TEST_F(DenemeSunucusu, EksikYaDaBozukGovde400Alir) {
    const Eslesti ajan = eslestir();
    isEkle(ajan.id);
    // The job is taken first so that the result rows carry a real job and token and fail on their
    // body alone.
    const VerilenIs is = isAl(ajan.belirtec);
    struct Vaka {
        std::string yontem, yol, govde, yanit;
    };
    const std::string sonuc = "/ajan/isler/" + is.id + "/sonuc";
    // The byte number matches how much was read in these rows: 8 for {"kod":7}, just past the 7;
    // 12 when text follows the object, past the space; 0 for an empty body. A null counts as a
    // field left out, and a null printer as one without name and state.
    const std::vector<Vaka> vakalar = {
        {"POST", "/ajan/eslestir", R"({"makineAdi":"kasa-1"})", R"({"hata":"kod gerekli"})"},
        {"POST", "/ajan/eslestir", R"({"kod":null})", R"({"hata":"kod gerekli"})"},
        {"POST", "/ajan/eslestir", R"({"kod":7})",
         R"({"hata":"govde cozulemedi: json cozulemedi: bayt 8: \"kod\" alani metin olmali"})"},
        {"POST", "/ajan/eslestir", R"({"kod":"x"} fazla)",
         R"({"hata":"govde cozulemedi: json cozulemedi: bayt 12: degerden sonra fazla girdi"})"},
        {"POST", "/ajan/eslestir", "[]",
         R"({"hata":"govde cozulemedi: json cozulemedi: bayt 1: kok deger nesne olmali"})"},
        {"POST", "/ajan/eslestir", "",
         R"({"hata":"govde cozulemedi: json cozulemedi: bayt 0: bos girdi"})"},
        {"PUT", "/ajan/yazicilar", R"({"yazicilar":[{"ad":"Kasa"}]})",
         R"({"hata":"yazici ad ve durum tasimali"})"},
        {"PUT", "/ajan/yazicilar", R"({"yazicilar":[null]})",
         R"({"hata":"yazici ad ve durum tasimali"})"},
        {"POST", sonuc, R"({"basildi":true})", R"({"hata":"basildi ve jeton gerekli"})"},
        {"POST", sonuc, R"({"jeton":")" + is.jeton + R"("})",
         R"({"hata":"basildi ve jeton gerekli"})"},
        {"POST", "/yonetim/sonuc-dusur", "{}", R"({"hata":"adet gerekli"})"},
        {"POST", "/yonetim/isler", R"({"ajanId":"ajan-1","govde":"@"})",
         R"({"hata":"govde base64 degil"})"},
    };
    for (const Vaka& v : vakalar) {
        SCOPED_TRACE(v.yol + " " + v.govde);
        // The token goes along on every row, also to routes that do not ask for one, so a single
        // call form serves them all.
        auto y = v.yontem == "PUT"
                     ? http_->Put(v.yol, yetki(ajan.belirtec), v.govde, "application/json")
                     : http_->Post(v.yol, yetki(ajan.belirtec), v.govde, "application/json");
        EXPECT_EQ(y->status, 400);
        EXPECT_EQ(y->body, v.yanit);
    }
    // None of the refused reports touched the job: a complete one is still accepted.
    EXPECT_EQ(sonucBildir(ajan.belirtec, is.id, is.jeton)->status, 204);
}

// Tells the service to drop one result, as if it failed while storing it. The agent gets 500, the
// job stays open, and it is handed out again once its lease is over.
TEST_F(DenemeSunucusu, DusurulenSonucIsiTekrarVerdirir) {
    const Eslesti ajan = eslestir();
    isEkle(ajan.id);
    ASSERT_EQ(http_->Post("/yonetim/sonuc-dusur", R"({"adet":1})", "application/json")->status,
              204);
    const VerilenIs is = isAl(ajan.belirtec);

    // Builds the whole counters reply. The dropped count is the first argument although the reply
    // writes the recorded count first; the other counters stay 0 in this test.
    const auto sayaclar = [](int dusurulen, int kaydedilen) {
        return R"({"yaziciRaporlari":0,"kaydedilenSonuclar":)" + std::to_string(kaydedilen) +
               R"(,"dusurulenSonuclar":)" + std::to_string(dusurulen) +
               R"(,"kiraDisiSonuclar":0,"bakimYanitlari":0,"arizalar":[]})";
    };
    // Asking for a drop is not counted; the counter moves when a result is really dropped.
    EXPECT_EQ(liste("sayaclar"), sayaclar(0, 0));
    auto dusen = sonucBildir(ajan.belirtec, is.id, is.jeton);
    EXPECT_EQ(dusen->status, 500);
    EXPECT_EQ(dusen->body, R"({"hata":"sonuc deneme icin dusuruldu"})");
    EXPECT_EQ(liste("sayaclar"), sayaclar(1, 0));

    // Exactly the length of the lease, which is enough to free the job.
    saat_->ilerle(60s);
    const VerilenIs tekrar = isAl(ajan.belirtec);
    EXPECT_EQ(tekrar.id, is.id);
    // The one drop asked for is used up, so this second report is stored.
    EXPECT_EQ(sonucBildir(ajan.belirtec, tekrar.id, tekrar.jeton)->status, 204);
    EXPECT_EQ(coz(liste("isler"))["isler"][0]["durum"].metin(), "basildi");
    EXPECT_EQ(liste("sayaclar"), sayaclar(1, 1));
}

// A job added during a long poll must wake it instead of waiting for its 30 s to run out.
TEST_F(DenemeSunucusu, UzunBeklemeIsGelinceHemenYanitlanir) {
    const Eslesti ajan = eslestir();
    // The poll keeps its connection busy until it is answered, so it gets a client of its own and
    // http_ stays free to add the job.
    httplib::Client ikinciBaglanti("127.0.0.1", port_);
    // Longer than the 30 s poll, so that a poll that is not woken shows up as slow and not as a
    // client timeout.
    ikinciBaglanti.set_read_timeout(40s);
    const auto bas = std::chrono::steady_clock::now();
    auto bekleyen = std::async(std::launch::async, [&] {
        return ikinciBaglanti.Get("/ajan/isler?bekle=30&bicimler=HAM,TERMAL", yetki(ajan.belirtec));
    });
    // Gives the poll time to reach the service; a job added before it would be found at once and
    // nothing would have waited.
    std::this_thread::sleep_for(200ms);
    isEkle(ajan.id);
    auto y = bekleyen.get();
    // Well under 30 s, which shows that the poll was woken and did not simply expire.
    EXPECT_LT(std::chrono::steady_clock::now() - bas, 10s);
    ASSERT_TRUE(y) << httplib::to_string(y.error());
    ASSERT_EQ(y->status, 200);
    EXPECT_EQ(coz(y->body)["isler"][0]["id"].metin(), "is-1");
}

// Stopping ends an open long poll early, and with a proper answer: the agent sees 204, as if no
// job had come. A cut poll, in contrast, gets no reply.
TEST_F(DenemeSunucusu, DurdurmaUzunBeklemeyiBitirir) {
    const Eslesti ajan = eslestir();
    httplib::Client ikinciBaglanti("127.0.0.1", port_);
    ikinciBaglanti.set_read_timeout(40s);
    const auto bas = std::chrono::steady_clock::now();
    auto bekleyen = std::async(std::launch::async, [&] {
        return ikinciBaglanti.Get("/ajan/isler?bekle=30&bicimler=HAM,TERMAL", yetki(ajan.belirtec));
    });
    // The poll has to be waiting inside the service before the stop begins.
    std::this_thread::sleep_for(200ms);
    durdur();
    auto y = bekleyen.get();
    EXPECT_LT(std::chrono::steady_clock::now() - bas, 10s);
    ASSERT_TRUE(y) << httplib::to_string(y.error());
    EXPECT_EQ(y->status, 204);
}

// The agent API answers 503 for the window, with the Retry-After asked for;
// the admin endpoints go on answering, and after the window all is as before.
TEST_F(DenemeSunucusu, BakimPenceresinde503Verir) {
    const Eslesti ajan = eslestir();
    // Three forms of Retry-After: seconds, a date, and none. The text is passed on unchanged.
    for (const char* yenidenDene : {"15", "Fri, 18 Dec 2026 11:30:00 GMT", ""}) {
        const std::string govde =
            R"({"sureMs":5000,"yenidenDene":")" + std::string(yenidenDene) + "\"}";
        ASSERT_EQ(http_->Post("/yonetim/bakim", govde, "application/json")->status, 204);
        // Polls at 0 s and at 2 s, both inside the 5 s window; the clock stands at 4 s after the
        // loop.
        for (int n = 0; n < 2; ++n) {
            auto y = isBekle(ajan.belirtec);
            ASSERT_TRUE(y);
            EXPECT_EQ(y->status, 503);
            EXPECT_EQ(y->body, R"({"hata":"bakim"})");
            EXPECT_EQ(y->get_header_value("Retry-After"), yenidenDene);
            // A missing header also reads as an empty string, so its absence is checked
            // separately.
            EXPECT_EQ(y->has_header("Retry-After"), *yenidenDene != '\0');
            saat_->ilerle(2s);
        }
        EXPECT_EQ(http_->Post("/yonetim/kod", "", "application/json")->status, 200);
        // The clock now stands at exactly 5 s, the first moment outside the window.
        saat_->ilerle(1s);
        EXPECT_EQ(isBekle(ajan.belirtec)->status, 204);
    }
    // Two refused polls in each of the three rounds.
    EXPECT_EQ(coz(liste("sayaclar"))["bakimYanitlari"].tamsayi(), 6);
    // The length is required and must not be negative.
    EXPECT_EQ(http_->Post("/yonetim/bakim", "{}", "application/json")->status, 400);
    EXPECT_EQ(http_->Post("/yonetim/bakim", R"({"sureMs":-1})", "application/json")->status, 400);
}

// Each request to the agent API is listed with its arrival on the service's
// clock and whose it was; the admin endpoints are not.
TEST_F(DenemeSunucusu, IstekKaydiAjanIsteklerininGelisleriniListeler) {
    const Eslesti ajan = eslestir();
    // Taken after the pairing but with the clock unmoved, so the pairing is logged at this same
    // millisecond.
    const int64_t bas =
        std::chrono::duration_cast<std::chrono::milliseconds>(saat_->simdi().time_since_epoch())
            .count();
    saat_->ilerle(1500ms);
    ASSERT_EQ(http_->Post("/yonetim/bakim", R"({"sureMs":1000})", "application/json")->status, 204);
    EXPECT_EQ(isBekle(ajan.belirtec)->status, 503);
    saat_->ilerle(1s);
    EXPECT_EQ(isBekle(ajan.belirtec)->status, 204);
    // Refused with 401 but still logged, with an empty agent id because the token belongs to
    // nobody.
    EXPECT_EQ(isBekle("yok")->status, 401);
    const auto istek = [](int64_t an, const std::string& ajanId, const std::string& yol,
                          bool bakim) {
        return R"({"ms":)" + std::to_string(an) + R"(,"ajanId":")" + ajanId + R"(","yol":")" + yol +
               R"(","bakim":)" + (bakim ? "true" : "false") + "}";
    };
    // The pairing at 0 ms, the poll refused for maintenance at 1500 ms, and two polls at 2500 ms,
    // in order of arrival. The path is logged without its query string.
    const std::string beklenen = R"({"istekler":[)" + istek(bas, "", "/ajan/eslestir", false) +
                                 "," + istek(bas + 1500, ajan.id, "/ajan/isler", true) + "," +
                                 istek(bas + 2500, ajan.id, "/ajan/isler", false) + "," +
                                 istek(bas + 2500, "", "/ajan/isler", false) + "]}";
    EXPECT_EQ(liste("istekler"), beklenen);
    // `sonra` includes its own millisecond: both requests logged at exactly 2500 ms come back.
    const JsonDeger sonra = coz(liste("istekler?sonra=" + std::to_string(bas + 2500)));
    EXPECT_EQ(sonra["istekler"].ogeler().size(), 2U);
    EXPECT_EQ(http_->Get("/yonetim/istekler?sonra=x")->status, 400);
}

// Cut long polls lose their connection without a reply, as in a restart;
// the next poll waits as usual.
TEST_F(DenemeSunucusu, KesmeAcikUzunBeklemeleriKoparir) {
    const Eslesti ajan = eslestir();
    std::vector<std::unique_ptr<httplib::Client>> baglantilar;
    std::vector<std::future<httplib::Result>> bekleyenler;
    for (int i = 0; i < 3; ++i) {
        // The plain pointer stays valid while the vector grows, because the client itself lives on
        // the heap and only its owner is moved.
        httplib::Client* c =
            baglantilar.emplace_back(std::make_unique<httplib::Client>("127.0.0.1", port_)).get();
        c->set_read_timeout(40s);
        bekleyenler.push_back(std::async(std::launch::async, [c, &ajan] {
            return c->Get("/ajan/isler?bekle=30&bicimler=HAM", yetki(ajan.belirtec));
        }));
    }
    // All three polls must be waiting by now, or the count of cut polls below would be lower.
    std::this_thread::sleep_for(300ms);
    const auto bas = std::chrono::steady_clock::now();
    auto y = http_->Post("/yonetim/kes", "", "application/json");
    ASSERT_EQ(y->status, 200);
    EXPECT_EQ(y->body, R"({"kesilen":3})");
    for (auto& b : bekleyenler) {
        auto r = b.get();
        // The status is read only when the check fails, and then there is a reply to read it from.
        EXPECT_FALSE(r) << r->status;
    }
    EXPECT_LT(std::chrono::steady_clock::now() - bas, 5s);
    // The cut applied to the polls open at that moment; none is left, so a second cut finds
    // nothing.
    EXPECT_EQ(http_->Post("/yonetim/kes", "", "application/json")->body, R"({"kesilen":0})");
    isEkle(ajan.id);
    EXPECT_EQ(isAl(ajan.belirtec).id, "is-1");
}

// Down for the window: the open long poll is cut, no connection is taken,
// and then the same port answers with everything kept.
TEST_F(DenemeSunucusu, KapanmaPencereBoyuncaBaglantiAlmaz) {
    const Eslesti ajan = eslestir();
    httplib::Client ikinciBaglanti("127.0.0.1", port_);
    ikinciBaglanti.set_read_timeout(40s);
    auto bekleyen = std::async(std::launch::async, [&] {
        return ikinciBaglanti.Get("/ajan/isler?bekle=30&bicimler=HAM", yetki(ajan.belirtec));
    });
    std::this_thread::sleep_for(300ms);
    // Taken before the request, so the window cannot have begun earlier and the lower limit below
    // holds.
    const auto bas = std::chrono::steady_clock::now();
    ASSERT_EQ(http_->Post("/yonetim/kapan", R"({"sureMs":1500})", "application/json")->status, 204);
    // Ends without a reply. Waiting for it also makes sure that the shutdown is under way before
    // the new client tries to connect.
    EXPECT_FALSE(bekleyen.get());
    httplib::Client yeni("127.0.0.1", port_);
    yeni.set_connection_timeout(1s);
    auto reddedilen = yeni.Get("/yonetim/ajanlar");
    ASSERT_FALSE(reddedilen);
    EXPECT_EQ(reddedilen.error(), httplib::Error::Connection);
    // Confirms that the refused attempt fell inside the window and did not come from some later
    // failure.
    EXPECT_LT(std::chrono::steady_clock::now() - bas, 1500ms);
    int geriDurum = 0;
    // Tries again every 50 ms until the server answers; the limit of 10 s keeps the test from
    // hanging if it does not come back.
    while (geriDurum == 0 && std::chrono::steady_clock::now() - bas < 10s) {
        std::this_thread::sleep_for(50ms);
        if (auto geri = yeni.Get("/yonetim/ajanlar")) geriDurum = geri->status;
    }
    EXPECT_GE(std::chrono::steady_clock::now() - bas, 1500ms);
    EXPECT_EQ(geriDurum, 200);
    // The token from before the window still works, as the same Durum stays in memory throughout.
    EXPECT_EQ(isBekle(ajan.belirtec)->status, 204);
    EXPECT_EQ(http_->Post("/yonetim/kapan", "{}", "application/json")->status, 400);
}

// Stopping does not wait for the window to end.
TEST_F(DenemeSunucusu, KapaliykenDurdurmaHemenBiter) {
    ASSERT_EQ(http_->Post("/yonetim/kapan", R"({"sureMs":60000})", "application/json")->status,
              204);
    // Lets the shutdown reach its wait for the 60 s window, which durdur then has to interrupt.
    std::this_thread::sleep_for(200ms);
    const auto bas = std::chrono::steady_clock::now();
    durdur();
    // Far below the 60 s asked for, so the window was cut short and not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - bas, 5s);
}

// Prepares one of each kind of state before the restart: an unused code, a job on lease, a job
// still queued and a printer report. All must be there afterwards.
TEST_F(DenemeSunucusu, YenidenBaslatmaAjanlariVeIsleriKorur) {
    const Eslesti ajan = eslestir();
    const std::string kullanilmamisKod = kod();
    isEkle(ajan.id);
    isEkle(ajan.id, "");
    // Takes is-1, the older job, and leaves is-2 in the queue.
    const VerilenIs kiradaki = isAl(ajan.belirtec);
    ASSERT_EQ(http_
                  ->Put("/ajan/yazicilar", yetki(ajan.belirtec),
                        R"({"surum":"v2","yazicilar":[{"ad":"Kasa","durum":"kagit-yok"}]})",
                        "application/json")
                  ->status,
              204);
    EXPECT_EQ(coz(liste("sayaclar"))["yaziciRaporlari"].tamsayi(), 1);

    durdur();
    const std::string dosya = dosyaIcerigi(dizin_ / "durum.json");
    // The file keeps digests of tokens and codes, so neither may be found in it as plain text.
    EXPECT_EQ(dosya.find(ajan.belirtec), std::string::npos) << "belirtec acik yazilmamali";
    EXPECT_EQ(dosya.find(kullanilmamisKod), std::string::npos) << "kod acik yazilmamali";
    // No temporary file may be left beside the state file after the stop.
    EXPECT_FALSE(fs::exists(dizin_ / "durum.json.gecici"));
    baslat();

    EXPECT_EQ(isAl(ajan.belirtec).id, "is-2") << "is-1 hala kirada";
    // The leases of both jobs are over now, and the older one, is-1, is handed out first.
    saat_->ilerle(60s);
    const VerilenIs tekrar = isAl(ajan.belirtec);
    EXPECT_EQ(tekrar.id, kiradaki.id);
    EXPECT_EQ(tekrar.jeton, kiradaki.jeton);
    EXPECT_EQ(sonucBildir(ajan.belirtec, tekrar.id, tekrar.jeton)->status, 204);
    // Numbering goes on from the stored counter and does not start again at is-1.
    EXPECT_EQ(isEkle(ajan.id), "is-3");
    // The code from before the restart still pairs, and still only once.
    EXPECT_EQ(eslestirmeIstegi(kullanilmamisKod)->status, 200);
    EXPECT_EQ(eslestirmeIstegi(kullanilmamisKod)->status, 403);

    const JsonDeger yazicilar = coz(liste("yazicilar"));
    const auto& raporlar = yazicilar["raporlar"].ogeler();
    ASSERT_EQ(raporlar.size(), 1u);
    EXPECT_EQ(raporlar[0]["surum"].metin(), "v2");
    EXPECT_EQ(raporlar[0]["yazicilar"][0]["ad"].metin(), "Kasa");
    EXPECT_EQ(raporlar[0]["yazicilar"][0]["durum"].metin(), "kagit-yok");
}

// A state file as earlier versions of the service laid it out (four-space
// indentation) is read as it is.
TEST_F(DenemeSunucusu, OncekiDuzendekiDurumDosyasiOkunur) {
    // The service is stopped first, so that it does not hold or write the file that is replaced
    // here.
    durdur();
    // Each kind of record appears once, and the job carries a result, so the optional part is read
    // too.
    const std::string eski = R"({
    "sonAjanNo": 2,
    "sonIsNo": 7,
    "kodOzetleri": [
        "c0d3"
    ],
    "ajanlar": [
        {
            "id": "ajan-2",
            "belirtecOzeti": "0ze7",
            "makineAdi": "kasa-2",
            "surum": "v1",
            "eslesmeAn": 1700000000123
        }
    ],
    "raporlar": [
        {
            "ajanId": "ajan-2",
            "surum": "v1",
            "an": 1700000001000,
            "yazicilar": [
                {
                    "ad": "Kasa",
                    "durum": "hazir"
                }
            ]
        }
    ],
    "isler": [
        {
            "id": "is-7",
            "ajanId": "ajan-2",
            "hedef": "tcp:127.0.0.1:9100",
            "bicim": "HAM",
            "govde": "bWVyaGFiYQ==",
            "jeton": "j7",
            "eklenmeAn": 1700000002000,
            "teslimSayisi": 3,
            "kiraBitis": 1700000062000,
            "sonuc": {
                "basildi": false,
                "hata": "kagit yok",
                "an": 1700000003000
            }
        }
    ]
}
)";
    // dosyaYaz returns an error value, so false means that the file was written.
    ASSERT_FALSE(dosyaYaz((dizin_ / "durum.json").string(), eski));
    baslat();
    const auto ms = [](DuvarZamani an) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(an.time_since_epoch()).count();
    };
    // Reads the loaded state directly, because digests and lease ends can then be compared as
    // stored.
    const Veri v = durum_->anlikGoruntu();
    EXPECT_EQ(v.sonAjanNo, 2u);
    EXPECT_EQ(v.sonIsNo, 7u);
    EXPECT_EQ(v.kodOzetleri, std::vector<std::string>{"c0d3"});
    ASSERT_EQ(v.ajanlar.size(), 1u);
    EXPECT_EQ(v.ajanlar[0].id, "ajan-2");
    EXPECT_EQ(v.ajanlar[0].belirtecOzeti, "0ze7");
    EXPECT_EQ(v.ajanlar[0].makineAdi, "kasa-2");
    EXPECT_EQ(ms(v.ajanlar[0].eslesmeAn), 1700000000123);
    ASSERT_EQ(v.raporlar.size(), 1u);
    EXPECT_EQ(ms(v.raporlar[0].an), 1700000001000);
    ASSERT_EQ(v.raporlar[0].yazicilar.size(), 1u);
    EXPECT_EQ(v.raporlar[0].yazicilar[0].durum, "hazir");
    ASSERT_EQ(v.isler.size(), 1u);
    const IsKaydi& is = v.isler[0];
    // The body is base64 in the file and plain bytes in memory.
    EXPECT_EQ(is.govde, "merhaba");
    EXPECT_EQ(is.jeton, "j7");
    EXPECT_EQ(is.teslimSayisi, 3);
    EXPECT_EQ(ms(is.kiraBitis), 1700000062000);
    // Checked with ASSERT because the lines below dereference it.
    ASSERT_TRUE(is.sonuc.has_value());
    EXPECT_FALSE(is.sonuc->basildi);
    EXPECT_EQ(is.sonuc->hata, "kagit yok");
    EXPECT_EQ(ms(is.sonuc->an), 1700000003000);
    // The next ids go on from the stored counters.
    const Sonuc<std::string> yeni = durum_->isEkle("ajan-2", "tcp:h:1", "HAM", "x");
    ASSERT_TRUE(yeni) << yeni.error().metin();
    // The stored sonIsNo is 7, so the next job is number 8, although the file holds only one job.
    EXPECT_EQ(*yeni, "is-8");
}

// A state file that does not parse is reported as an error and left as it was, so its content can
// still be repaired by hand.
TEST_F(DenemeSunucusu, BozukDurumDosyasiOkunmazVeEzilmez) {
    durdur();
    ASSERT_FALSE(dosyaYaz((dizin_ / "durum.json").string(), "{bozuk"));
    // Opened directly and not through baslat, which would fail the test on the error expected
    // here.
    auto d = Durum::ac(dizin_ / "durum.json", saat_, 60s);
    ASSERT_FALSE(d.has_value());
    EXPECT_EQ(d.error().metin(),
              "durum dosyasi \"" + (dizin_ / "durum.json").string() +
                  "\" okunamadi: json cozulemedi: bayt 1: nesnede uye adi bekleniyordu");
    EXPECT_EQ(dosyaIcerigi(dizin_ / "durum.json"), "{bozuk");
}

TEST_F(DenemeSunucusu, KomutSatiriCalisanSunucuyuSurer) {
    // Runs a command against the server of this test by adding its port at the end, and returns
    // the exit code with the text of both streams.
    auto calistir = [&](std::vector<std::string> a, std::string& cikti, std::string& hata) {
        a.push_back("-port");
        a.push_back(std::to_string(port_));
        std::ostringstream c, h;
        int kod = komutCalistir(a, c, h);
        cikti = c.str();
        hata = h.str();
        return kod;
    };
    std::string cikti, hata;

    ASSERT_EQ(calistir({"kod"}, cikti, hata), 0) << hata;
    // Eight characters of code and a line break, which is cut off before pairing.
    ASSERT_EQ(cikti.size(), 9u);
    ASSERT_EQ(eslestirmeIstegi(cikti.substr(0, 8))->status, 200);

    const fs::path fis = dizin_ / "fis.json";
    ASSERT_FALSE(dosyaYaz(fis.string(), R"({"surum":1})"));
    ASSERT_EQ(calistir({"is", "-ajan", "ajan-1", "-hedef", "spooler:Kasa", "-termal", fis.string()},
                       cikti, hata),
              0)
        << hata;
    EXPECT_EQ(cikti, "is-1\n");
    // A copy, because the snapshot it comes from is gone at the end of this statement.
    auto is = durum_->anlikGoruntu().isler.at(0);
    EXPECT_EQ(is.bicim, "TERMAL");
    EXPECT_EQ(is.hedef, "spooler:Kasa");
    EXPECT_EQ(is.govde, R"({"surum":1})");

    // An empty text is given all the same: the job's body is empty.
    ASSERT_EQ(calistir({"is", "-ajan", "ajan-1", "-hedef", "tcp:h:1", "-metin", ""}, cikti, hata),
              0)
        << hata;
    EXPECT_EQ(cikti, "is-2\n");
    EXPECT_EQ(durum_->anlikGoruntu().isler.at(1).govde, "");

    // The lists are shown indented, members in the order the service gives them.
    ASSERT_EQ(calistir({"isler"}, cikti, hata), 0);
    // The sizes are those of the raw bodies: 11 bytes for {"surum":1} and 0 for the empty text.
    // The times come from the virtual clock, which this test does not move.
    EXPECT_EQ(cikti, R"({
  "isler": [
    {
      "id": "is-1",
      "ajanId": "ajan-1",
      "hedef": "spooler:Kasa",
      "bicim": "TERMAL",
      "boyut": 11,
      "durum": "sirada",
      "teslimSayisi": 0,
      "eklenmeAn": "2025-12-18T00:00:00Z"
    },
    {
      "id": "is-2",
      "ajanId": "ajan-1",
      "hedef": "tcp:h:1",
      "bicim": "HAM",
      "boyut": 0,
      "durum": "sirada",
      "teslimSayisi": 0,
      "eklenmeAn": "2025-12-18T00:00:00Z"
    }
  ]
}
)");

    // An error from the service gives exit code 1 and shows its status and message.
    EXPECT_EQ(calistir({"is", "-ajan", "ajan-9", "-hedef", "tcp:h:1", "-metin", "x"}, cikti, hata),
              1);
    EXPECT_EQ(hata, "hata: sunucu 404: ajan bulunamadi\n");
    EXPECT_EQ(calistir({"is", "-ajan", "ajan-1", "-hedef", "tcp:h:1"}, cikti, hata), 1);
    EXPECT_EQ(hata, "hata: -ham, -metin ve -termal'den tam olarak biri gerekli\n");
    // Taking it down.
    ASSERT_EQ(calistir({"bakim", "-sure-ms", "60000", "-yeniden-dene", "7"}, cikti, hata), 0)
        << hata;
    EXPECT_EQ(cikti, "");
    // The token is unknown, yet the answer is 503: maintenance is checked before any handler looks
    // at the token.
    auto bakimda = isBekle("yok");
    EXPECT_EQ(bakimda->status, 503);
    EXPECT_EQ(bakimda->get_header_value("Retry-After"), "7");
    // A window of zero length replaces the 60 s one, so the same poll reaches the token check
    // again and gets 401.
    ASSERT_EQ(calistir({"bakim", "-sure-ms", "0"}, cikti, hata), 0) << hata;
    EXPECT_EQ(isBekle("yok")->status, 401);
    ASSERT_EQ(calistir({"kes"}, cikti, hata), 0) << hata;
    EXPECT_EQ(cikti, "0 uzun bekleme kesildi\n");

    EXPECT_EQ(calistir({"yok"}, cikti, hata), 2);
    // rfind from position 0 can match only at the start, so this tests that the usage text comes
    // first.
    EXPECT_EQ(hata.rfind("kullanim:\n", 0), 0u);
}

// Wrong use of the options gives exit code 2 with the usage text, a value that is missing or out
// of range gives 1 with one line, and a request for help gives 0.
TEST(Komutlar, SecenekleriDenetler) {
    const std::string kodKullanimi =
        "Usage of deneme-sunucusu kod:\n"
        "  -port int\n"
        "    \tcalisan deneme-sunucusunun portu (default 8765)\n";
    // A row of the table; inside this test the name hides the service's own Durum.
    struct Durum {
        std::vector<std::string> argumanlar;
        int kod;
        std::string hata;
    };
    // The port range depends on the command: `kod` needs a real port from 1, while `calis` also
    // takes 0. Limits are tested one step outside, such as 65536 and 3600001. Every row ends
    // before a server would be started or called.
    const Durum durumlar[] = {
        {{"kod", "-x"}, 2, "flag provided but not defined: -x\n" + kodKullanimi},
        {{"kod", "-port"}, 2, "flag needs an argument: -port\n" + kodKullanimi},
        {{"kod", "-port", "x"},
         2,
         "invalid value \"x\" for flag -port: parse error\n" + kodKullanimi},
        {{"kod", "fazla", "-port", "1"}, 2, "hata: beklenmeyen arguman \"fazla\"\n" + kodKullanimi},
        {{"kod", "-h"}, 0, kodKullanimi},
        {{"kod", "-port", "0"}, 1, "hata: -port 1 ile 65535 arasinda bir sayi olmali\n"},
        {{"calis", "-port", "65536"}, 1, "hata: -port 0 ile 65535 arasinda bir sayi olmali\n"},
        {{"calis", "-kira-ms", "0"}, 1, "hata: -kira-ms 1 ile 86400000 arasinda bir sayi olmali\n"},
        {{"dusur"}, 1, "hata: -adet gerekli\n"},
        {{"dusur", "-adet", "-1"}, 1, "hata: -adet 0 ile 1000000 arasinda bir sayi olmali\n"},
        {{"iptal"}, 1, "hata: -ajan gerekli\n"},
        {{"bakim"}, 1, "hata: -sure-ms gerekli\n"},
        {{"kapan", "-sure-ms", "-1"}, 1, "hata: -sure-ms 0 ile 3600000 arasinda bir sayi olmali\n"},
        {{"kapan", "-sure-ms", "3600001"},
         1,
         "hata: -sure-ms 0 ile 3600000 arasinda bir sayi olmali\n"},
        {{"is", "-hedef", "tcp:h:1", "-metin", "x"}, 1, "hata: -ajan ve -hedef gerekli\n"},
        {{"is", "-ajan", "a", "-hedef", "h", "-metin", "x", "-ham", "x"},
         1,
         "hata: -ham, -metin ve -termal'den tam olarak biri gerekli\n"},
    };
    for (const Durum& d : durumlar) {
        std::ostringstream cikti, hata;
        EXPECT_EQ(komutCalistir(d.argumanlar, cikti, hata), d.kod)
            << ::testing::PrintToString(d.argumanlar);
        EXPECT_EQ(hata.str(), d.hata);
        // Errors and usage go to the error stream, so the output stays empty in every row, even
        // for -h.
        EXPECT_EQ(cikti.str(), "");
    }
}

}  // namespace
}  // namespace zentrik::deneme
