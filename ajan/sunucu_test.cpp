/*
 * Checks the print service client against a local HTTP server: the bytes each call sends, how
 * replies and failures become values or errors, and how long a call may last. Most tests register
 * routes on a server, call the client through a context that carries the fixture's clock, then
 * compare error texts literally, so a changed message breaks them. The time limit test swaps the
 * transport for one that only records deadlines. The two tests that wait for a timeout or a
 * cancellation use a context without that clock and measure with steady_clock.
 */
#include "ajan/sunucu.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "temel/http.hpp"
#include "testler/aktarim_hatasi.hpp"
#include "testler/sanal_saat.hpp"
#include "testler/yerel_http.hpp"

namespace zentrik {
namespace {

using namespace std::chrono_literals;
using Basliklar = std::vector<std::pair<std::string, std::string>>;

// What the agent sets, with Host and Content-Length; the HTTP library's own
// headers (libcurl's Accept, WinHTTP's Connection) are the library's business.
Basliklar kutuphaneninkilerOlmadan(Basliklar h) {
    // The parameter is a copy, so the recorded request stays as it was. The remaining headers keep
    // their order, which matters because the comparison of the two lists is sensitive to order.
    std::erase_if(h, [](const auto& b) { return b.first == "Accept" || b.first == "Connection"; });
    return h;
}

// GoogleTest builds a new fixture for each test, so the list of received requests starts empty;
// the tests that count requests or index into them rely on that.
class SunucuTest : public ::testing::Test {
  protected:
    test::YerelHttp<> s;
    // Must stay declared before `b`: members are initialized in declaration order, and the context
    // is built from this pointer. Tests also read it to compare the time stamped on a job.
    std::shared_ptr<test::SanalSaat> saat = std::make_shared<test::SanalSaat>();
    Baglam b = Baglam::kok(saat);

    Sunucu sunucu(const std::string& belirtec = "tok") { return yeniSunucu(s.adres(), belirtec); }

    // A long poll answered with `govde` and status 200.
    Sonuc<std::optional<Is>> isYaniti(const std::string& govde) {
        // Each reply gets its own server, so a test can loop over many bodies for the same path
        // without one route hiding another. The server outlives the call, and the job is already
        // decoded when it goes away.
        test::YerelHttp<> tek;
        tek.yanitla("/ajan/isler", 200, govde);
        return yeniSunucu(tek.adres(), "tok").IsBekle(b, 25);
    }
};

// Pins the wire format of the four calls. The calls are made first and compared afterwards as one
// recorded sequence, so the rows of the table below must stand in the order of the calls.
TEST_F(SunucuTest, DortIstekTamOlarakGider) {
    s.yanitla("/ajan/eslestir", 200, R"({"ajanBelirteci":"yeni","ajanId":"a1"})");
    s.yanitla("/ajan/yazicilar", 204, "");
    s.yanitla("/ajan/isler", 204, "");
    s.yanitla("/ajan/isler/(.+)/sonuc", 204, "");

    // Pairing happens before the agent has a token, so this client is built with an empty one; its
    // row below expects no Authorization header.
    Sunucu eslesen = sunucu("");
    auto e = eslesen.Eslestir(b, "123-456", "KASA<1>", "v1&2");
    ASSERT_TRUE(e) << e.error().metin();
    EXPECT_EQ(e->AjanBelirteci, "yeni");
    EXPECT_EQ(e->AjanId, "a1");

    Sunucu su = sunucu("tok");
    // An error value converts to true when it holds a failure, so EXPECT_FALSE here means the
    // report was accepted.
    EXPECT_FALSE(su.YazicilariBildir(b, "v1",
                                     {{"Kasa", YaziciDurumu::hazir},
                                      {"Mutfak \"2\"", YaziciDurumu::kagitYok},
                                      {"Bar", YaziciDurumu::cevrimdisi},
                                      {"Depo", YaziciDurumu::hata}}));
    EXPECT_FALSE(su.YazicilariBildir(b, "v1", {}));
    auto is = su.IsBekle(b, 25);
    ASSERT_TRUE(is) << is.error().metin();
    EXPECT_FALSE(is->has_value());
    // Three variants of a result: a failed print with a text, a failed print with an empty text,
    // which still sends the "hata" member, and a successful print, whose text is dropped from the
    // body.
    EXPECT_FALSE(su.SonucBildir(b, "is-1", "j1", false, "yazici \"x\" yok"));
    EXPECT_FALSE(su.SonucBildir(b, "is-1", "j1", false, ""));
    EXPECT_FALSE(su.SonucBildir(b, "is-1", "j1", true, "yok sayilir"));

    const std::string host = "127.0.0.1:" + std::to_string(s.port());
    // Lists the headers in alphabetical order, the order in which they are compared. A header
    // added to the client's requests has to be inserted at its alphabetical place here.
    auto jsonBasliklari = [&](const std::string& uzunluk, bool belirtecli) {
        Basliklar h;
        if (belirtecli) h.emplace_back("Authorization", "Bearer tok");
        h.emplace_back("Content-Length", uzunluk);
        h.emplace_back("Content-Type", "application/json");
        h.emplace_back("Host", host);
        return h;
    };
    struct Beklenen {
        const char* yontem;
        const char* hedef;
        std::string govde;
        Basliklar basliklar;
    };
    const Beklenen beklenen[] = {
        {"POST", "/ajan/eslestir",
         R"({"kod":"123-456","makineAdi":"KASA\u003c1\u003e","surum":"v1\u00262"})",
         jsonBasliklari("69", false)},
        {"PUT", "/ajan/yazicilar",
         R"({"surum":"v1","yazicilar":[{"ad":"Kasa","durum":"hazir"},{"ad":"Mutfak \"2\"","durum":"kagit-yok"},)"
         R"({"ad":"Bar","durum":"cevrimdisi"},{"ad":"Depo","durum":"hata"}]})",
         jsonBasliklari("163", true)},
        {"PUT", "/ajan/yazicilar", R"({"surum":"v1","yazicilar":[]})", jsonBasliklari("29", true)},
        {"GET",
         "/ajan/isler?bekle=25&bicimler=HAM,TERMAL",
         "",
         {{"Authorization", "Bearer tok"}, {"Host", host}}},
        {"POST", "/ajan/isler/is-1/sonuc",
         R"({"basildi":false,"hata":"yazici \"x\" yok","jeton":"j1"})", jsonBasliklari("56", true)},
        {"POST", "/ajan/isler/is-1/sonuc", R"({"basildi":false,"hata":"","jeton":"j1"})",
         jsonBasliklari("40", true)},
        {"POST", "/ajan/isler/is-1/sonuc", R"({"basildi":true,"jeton":"j1"})",
         jsonBasliklari("29", true)},
    };
    const auto alinan = s.istekler();
    // Has to be an ASSERT: the loop uses the same index for both lists and would read past the
    // table if more requests had arrived than expected.
    ASSERT_EQ(alinan.size(), std::size(beklenen));
    for (size_t n = 0; n < alinan.size(); ++n) {
        EXPECT_EQ(alinan[n].yontem, beklenen[n].yontem) << n;
        EXPECT_EQ(alinan[n].hedef, beklenen[n].hedef) << n;
        EXPECT_EQ(alinan[n].govde, beklenen[n].govde) << n;
        EXPECT_EQ(kutuphaneninkilerOlmadan(alinan[n].basliklar), beklenen[n].basliklar) << n;
    }
}

TEST_F(SunucuTest, AdresSondakiEgikCizgilerOlmadanOnEkiyleKullanilir) {
    s.yanitla("/on/ajan/eslestir", 200, R"({"ajanBelirteci":"b"})");
    // All three trailing slashes go, but the path prefix "/on" stays and is put before each
    // endpoint's path. The reply has no "ajanId", which is no error: the id just stays empty.
    Sunucu su = yeniSunucu(s.adres() + "/on///", "");
    EXPECT_EQ(su.adres(), s.adres() + "/on");
    auto e = su.Eslestir(b, "k", "m", "v");
    ASSERT_TRUE(e) << e.error().metin();
    EXPECT_EQ(e->AjanBelirteci, "b");
    EXPECT_EQ(e->AjanId, "");
    ASSERT_EQ(s.istekler().size(), 1u);
    EXPECT_EQ(s.istekler()[0].hedef, "/on/ajan/eslestir");
}

// The job id comes from the service and becomes one path segment. Slash, question mark, hash,
// equals sign, space and dot are percent-encoded; with plain dots, an id of ".." could be resolved
// to "/ajan/sonuc", a different endpoint. The route's `(.+)` also matches slashes, so it answers
// whether or not the server decodes the path first.
TEST_F(SunucuTest, IsKimligiYolunDisinaCikamaz) {
    s.yanitla("/ajan/isler/(.+)/sonuc", 204, "");
    Sunucu su = sunucu();
    EXPECT_FALSE(su.SonucBildir(b, "a/../b?c=1#d e", "j", true, ""));
    EXPECT_FALSE(su.SonucBildir(b, "..", "j", true, ""));
    const auto alinan = s.istekler();
    ASSERT_EQ(alinan.size(), 2u);
    EXPECT_EQ(alinan[0].hedef, "/ajan/isler/a%2F%2E%2E%2Fb%3Fc%3D1%23d%20e/sonuc");
    EXPECT_EQ(alinan[1].hedef, "/ajan/isler/%2E%2E/sonuc");
}

// The reply carries a "hata" text, yet the message is the fixed one, because a 401's body is not
// read. Callers can therefore compare with the one value, whichever call failed.
TEST_F(SunucuTest, Durum401HerUcNoktadaBelirtecReddi) {
    for (const char* yol :
         {"/ajan/eslestir", "/ajan/yazicilar", "/ajan/isler", "/ajan/isler/1/sonuc"}) {
        s.yanitla(yol, 401, R"({"hata":"gecersiz belirtec"})");
    }
    Sunucu su = sunucu();
    const Hata hatalar[] = {
        su.Eslestir(b, "k", "m", "v").error(),
        su.YazicilariBildir(b, "v", {}),
        su.IsBekle(b, 25).error(),
        su.SonucBildir(b, "1", "j", true, ""),
    };
    for (const Hata& h : hatalar) {
        EXPECT_EQ(h, errBelirtecReddedildi);
        EXPECT_EQ(h.metin(), "sunucu belirteci reddetti (401); yeniden eslestirme gerekli");
    }
}

TEST_F(SunucuTest, BeklenmeyenDurumlarSunucuHatasi) {
    // 5023 bytes, more than the 4096 that are kept of an error body. The cut leaves the JSON
    // unfinished, so even the "hata" that stood whole at its start is not used, and the row
    // expects the bare status.
    const std::string uzun = R"({"hata":"x","dolgu":")" + std::string(5000, 'a') + "\"}";
    struct Durum {
        int durum;
        std::string govde;
        const char* tur;
        const char* beklenen;
    };
    // The "hata" text is added only when it can be read as a non-empty string; HTML, an empty
    // body, an empty text or a number leave just the status. The name matches regardless of case,
    // and whatever follows the first JSON value is ignored. A null expectation marks the row whose
    // status is a success for pairing.
    const Durum durumlar[] = {
        {409, R"({"hata":"x"})", "application/json", "sunucu 409: x"},
        {409, R"({"HATA":"x","diger":1})", "application/json", "sunucu 409: x"},
        {409, "<html><body>Conflict</body></html>", "text/html", "sunucu 409"},
        {409, "", "application/json", "sunucu 409"},
        {409, R"({"hata":""})", "application/json", "sunucu 409"},
        {409, R"({"hata":42})", "application/json", "sunucu 409"},
        {409, R"({"hata":"x"} fazlasi)", "application/json", "sunucu 409: x"},
        {409, uzun, "application/json", "sunucu 409"},
        {404, R"({"hata":"is bulunamadi"})", "application/json", "sunucu 404: is bulunamadi"},
        {500, R"({"hata":"ic hata"})", "application/json", "sunucu 500: ic hata"},
        {302, "", "text/plain", "sunucu 302"},
        {200, R"({"hata":"x"})", "application/json", nullptr},
    };
    for (const Durum& d : durumlar) {
        test::YerelHttp<> tek;
        for (const char* yol : {"/ajan/eslestir", "/ajan/yazicilar", "/ajan/isler/1/sonuc"}) {
            tek.yanitla(yol, d.durum, d.govde, d.tur);
        }
        Sunucu su = yeniSunucu(tek.adres(), "tok");
        // The 200 row is left out for pairing: there 200 is the success status, and its body would
        // fail for having no token, not for its status.
        if (d.beklenen != nullptr) {
            EXPECT_EQ(su.Eslestir(b, "k", "m", "v").error().metin(), d.beklenen) << d.govde;
        }
        // Only 204 acknowledges a report.
        const std::string raporda = d.beklenen ? d.beklenen : "sunucu 200: x";
        const Hata bildirim = su.YazicilariBildir(b, "v", {});
        EXPECT_EQ(bildirim.metin(), raporda) << d.govde;
        // The permanent refusal belongs to job results alone: a printer report answered with the
        // same 409 or 404 does not carry it.
        EXPECT_FALSE(bildirim.iceriyor(errSonucReddedildi));
        // A result that the service refuses for good says so, so it is not tried again.
        const Hata sonuc = su.SonucBildir(b, "1", "j", true, "");
        EXPECT_EQ(sonuc.metin(), raporda) << d.govde;
        // The refusal is attached as a cause and does not show in the text, which is why text and
        // cause are checked separately.
        EXPECT_EQ(sonuc.iceriyor(errSonucReddedildi), d.durum == 409 || d.durum == 404);
    }
}

// A 503 or 429 that says when to come back carries the wait on its error,
// on the poll and on the result alike; other statuses and unreadable values carry none.
TEST_F(SunucuTest, YenidenDeneBeklemesiHatadaGelir) {
    struct Durum {
        int durum;
        const char* baslik;
        std::optional<Sure> bekleme;
    };
    // Both forms of Retry-After are read, seconds and an HTTP date. Waits are capped at ten
    // minutes, so "3600" and the year 9999 both give 10min. A date in the past gives a wait of
    // zero, which is different from having no wait, as with "yarin" or "-5".
    const Durum durumlar[] = {
        {503, "15", 15s},
        {429, "2", 2s},
        {503, "3600", 10min},
        {429, "Fri, 31 Dec 9999 23:59:59 GMT", 10min},
        {503, "Thu, 01 Jan 1970 00:00:00 GMT", 0s},
        {503, "yarin", std::nullopt},
        {503, "-5", std::nullopt},
        {503, nullptr, std::nullopt},
        {500, "15", std::nullopt},
        {409, "15", std::nullopt},
    };
    for (const Durum& d : durumlar) {
        test::YerelHttp<> tek;
        // Captures the row by reference, which holds because the server that runs this handler is
        // destroyed at the end of the same loop pass.
        const auto yanit = [&d](const httplib::Request&, httplib::Response& y) {
            y.status = d.durum;
            y.set_content(R"({"hata":"bakim"})", "application/json");
            if (d.baslik != nullptr) y.set_header("Retry-After", d.baslik);
        };
        tek.isle("GET", "/ajan/isler", yanit);
        tek.isle("POST", "/ajan/isler/1/sonuc", yanit);
        Sunucu su = yeniSunucu(tek.adres(), "tok");
        const std::string metin = "sunucu " + std::to_string(d.durum) + ": bakim";
        const Hata yoklama = su.IsBekle(b, 25).error();
        EXPECT_EQ(yoklama.metin(), metin);
        EXPECT_EQ(yoklama.bekleme(), d.bekleme) << d.durum << " " << (d.baslik ? d.baslik : "-");
        const Hata sonuc = su.SonucBildir(b, "1", "j", true, "");
        EXPECT_EQ(sonuc.metin(), metin);
        EXPECT_EQ(sonuc.bekleme(), d.bekleme) << d.durum << " " << (d.baslik ? d.baslik : "-");
    }
}

TEST_F(SunucuTest, EslestirmeYanitiHatalari) {
    // The byte offset in a type error points just past the offending value: in
    // `{"ajanBelirteci":5}` the 5 is byte 17 and the message says 18. An absent token and an empty
    // one give the same error, since the agent could not authenticate with either.
    const std::pair<std::string, const char*> durumlar[] = {
        {"", "eslestirme yaniti cozulemedi: json cozulemedi: bayt 0: bos girdi"},
        {R"({"ajanBelirteci":5})",
         "eslestirme yaniti cozulemedi: json cozulemedi: bayt 18: \"ajanBelirteci\" alani metin "
         "olmali"},
        {R"({"ajanId":"a"})", "eslestirme yanitinda belirtec yok"},
        {R"({"ajanBelirteci":"","ajanId":"a"})", "eslestirme yanitinda belirtec yok"},
    };
    for (const auto& [govde, beklenen] : durumlar) {
        test::YerelHttp<> tek;
        tek.yanitla("/ajan/eslestir", 200, govde);
        auto e = yeniSunucu(tek.adres(), "").Eslestir(b, "k", "m", "v");
        ASSERT_FALSE(e) << govde;
        EXPECT_EQ(e.error().metin(), beklenen);
    }

    // Member names are matched without regard to case in a successful reply too.
    test::YerelHttp<> buyukHarf;
    buyukHarf.yanitla("/ajan/eslestir", 200, R"({"AJANBELIRTECI":"b","AjanID":"i"})");
    auto e = yeniSunucu(buyukHarf.adres(), "").Eslestir(b, "k", "m", "v");
    ASSERT_TRUE(e) << e.error().metin();
    EXPECT_EQ(e->AjanBelirteci, "b");
    EXPECT_EQ(e->AjanId, "i");
}

TEST_F(SunucuTest, IsBekleIlkIsiDondurur) {
    // Two jobs arrive and only the first is returned. Names in mixed case are accepted, the
    // unknown "fazla" is skipped, the body is decoded from base64 ("SGVsbG8=" gives "Hello"), and
    // a negative "kiraMs" passes through unchanged.
    auto is = isYaniti(R"({"isler":[
        {"ID":"is-7","Tur":"fis","hedef":"tcp:10.0.0.5:9100","GOVDE":"SGVsbG8=","Jeton":"j7",
         "kiraMs":-5,"bicim":"HAM","fazla":{"x":[1,2]}},
        {"id":"is-8","hedef":"spooler:Kasa","jeton":"j8"}]})");
    ASSERT_TRUE(is) << is.error().metin();
    ASSERT_TRUE(is->has_value());
    const Is& i = **is;
    EXPECT_EQ(i.Id, "is-7");
    EXPECT_EQ(i.Tur, "fis");
    EXPECT_EQ(i.Hedef, "tcp:10.0.0.5:9100");
    EXPECT_EQ(i.Govde, "Hello");
    EXPECT_EQ(i.Jeton, "j7");
    EXPECT_EQ(i.KiraMs, -5);
    EXPECT_EQ(i.Bicim, "HAM");
    // The moment of receipt is read from the context's clock, so the fixture's clock gives an
    // exact value to compare with.
    EXPECT_EQ(i.AlindigiAn, saat->simdi());

    // Kind, format and body may be left out; a null body is empty.
    auto sade = isYaniti(R"({"isler":[{"id":"1","hedef":"spooler:A","jeton":"j","govde":null}]})");
    ASSERT_TRUE(sade) << sade.error().metin();
    ASSERT_TRUE(sade->has_value());
    EXPECT_EQ((*sade)->Govde, "");
    EXPECT_EQ((*sade)->Bicim, "");
    EXPECT_EQ((*sade)->Tur, "");
    EXPECT_EQ((*sade)->KiraMs, 0);
}

TEST_F(SunucuTest, IsYokDurumlari) {
    // With status 200, an empty list, an absent list, a null list and a bare null all mean the
    // same as a 204: no job and no error.
    for (const char* govde : {R"({"isler":[]})", "{}", R"({"isler":null})", " null "}) {
        auto is = isYaniti(govde);
        ASSERT_TRUE(is) << govde << ": " << is.error().metin();
        EXPECT_FALSE(is->has_value()) << govde;
    }
    s.yanitla("/ajan/isler", 204, "");
    auto is = sunucu().IsBekle(b, 25);
    ASSERT_TRUE(is) << is.error().metin();
    EXPECT_FALSE(is->has_value());
}

TEST_F(SunucuTest, IsYanitiHatalari) {
    // Deep enough that a reader recursing once per level would risk exhausting the stack. The same
    // text is used in two places: as the job list, where it is refused at the first element, and
    // under an unknown member, where it is skipped.
    constexpr size_t derinlik = 100000;
    const std::string derin = std::string(derinlik, '[') + std::string(derinlik, ']');
    // Id, target and token must be present and not empty. A null first element counts as a job
    // without them, so the reply is refused even though a complete job follows it. Offsets are
    // again just past the value: `1.5` starts at byte 53 and is reported at 56.
    const std::pair<std::string, std::string> durumlar[] = {
        {"", "is yaniti cozulemedi: json cozulemedi: bayt 0: bos girdi"},
        {R"({"isler":[{"id":"1")",
         "is yaniti cozulemedi: json cozulemedi: bayt 19: girdi erken bitti"},
        {"<html>", "is yaniti cozulemedi: json cozulemedi: bayt 0: gecersiz deger"},
        {R"({"isler":[{"id":"1","hedef":"h","jeton":"j","govde":"not base64"}]})",
         "is yaniti cozulemedi: json cozulemedi: bayt 64: \"isler[0].govde\" alani: gecersiz "
         "base64 verisi: bayt 8"},
        {R"({"isler":[{"id":"1","hedef":"h","jeton":"j","kiraMs":1.5}]})",
         "is yaniti cozulemedi: json cozulemedi: bayt 56: \"isler[0].kiraMs\" alani 64 bitlik "
         "tamsayi olmali"},
        {R"({"isler":[{"id":"1","hedef":"h","jeton":"j","kiraMs":"5"}]})",
         "is yaniti cozulemedi: json cozulemedi: bayt 56: \"isler[0].kiraMs\" alani tamsayi "
         "olmali"},
        {R"({"isler":{}})",
         "is yaniti cozulemedi: json cozulemedi: bayt 10: \"isler\" alani nesne "
         "dizisi olmali"},
        {R"({"isler":)" + derin + "}",
         "is yaniti cozulemedi: json cozulemedi: bayt 11: \"isler[0]\" nesne olmali"},
        {R"({"isler":[{"id":"1","hedef":"h"}]})", "is yaniti eksik alan tasiyor"},
        {R"({"isler":[{"id":"1","hedef":"h","jeton":""}]})", "is yaniti eksik alan tasiyor"},
        {R"({"isler":[{"hedef":"h","jeton":"j"}]})", "is yaniti eksik alan tasiyor"},
        {R"({"isler":[{"id":"1","jeton":"j"}]})", "is yaniti eksik alan tasiyor"},
        {R"({"isler":[null,{"id":"1","hedef":"h","jeton":"j"}]})", "is yaniti eksik alan tasiyor"},
    };
    for (const auto& [govde, beklenen] : durumlar) {
        auto is = isYaniti(govde);
        ASSERT_FALSE(is) << govde.substr(0, 80);
        EXPECT_EQ(is.error().metin(), beklenen);
    }

    // A text at its limit is kept whole.
    const std::string uzunId(65536, 'i');
    auto sinirda = isYaniti(R"({"isler":[{"id":")" + uzunId + R"(","hedef":"h","jeton":"j"}]})");
    ASSERT_TRUE(sinirda) << sinirda.error().metin();
    ASSERT_TRUE(sinirda->has_value());
    EXPECT_EQ((*sinirda)->Id, uzunId);

    // Deep nesting under a member the agent does not know is skipped, not refused.
    auto is = isYaniti(R"({"isler":[{"x":)" + derin + R"(,"id":"1","hedef":"h","jeton":"j"}]})");
    ASSERT_TRUE(is) << is.error().metin();
    ASSERT_TRUE(is->has_value());
    EXPECT_EQ((*is)->Id, "1");
}

// The reply is read as it arrives and only as far as its first value: what
// follows, however much, is not waited for.
TEST_F(SunucuTest, IlkDegerdenSonrasiBeklenmez) {
    // The first write ends the JSON value and adds text that is not JSON; later writes send filler
    // until the test ends or the client hangs up. The second job's "govde" is not valid base64,
    // which must not spoil the first job.
    s.isle("GET", "/ajan/isler", [this](const httplib::Request&, httplib::Response& y) {
        y.set_chunked_content_provider(
            "application/json", [this](size_t gonderilen, httplib::DataSink& d) {
                if (gonderilen == 0) {
                    const std::string is = R"({"isler":[{"id":"1","hedef":"h","jeton":"j"},)"
                                           R"({"govde":"!"}]} ve sonrasi )";
                    return d.write(is.data(), is.size());
                }
                static const std::string dolgu(1 << 16, 'x');
                return !s.testBitti() && d.write(dolgu.data(), dolgu.size());
            });
    });
    const auto bas = std::chrono::steady_clock::now();
    auto is = sunucu().IsBekle(b, 25);
    // Far below the 40 seconds (25 plus 15) that the poll may last, so a client that waited for
    // the end of the body would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - bas, std::chrono::seconds(5));
    ASSERT_TRUE(is) << is.error().metin();
    ASSERT_TRUE(is->has_value());
    EXPECT_EQ((*is)->Id, "1");
}

// A body past the size a job may have is not kept, but the members around it
// are read, so the job can be reported as failed.
TEST_F(SunucuTest, SiniriAsanGovdeTutulmaz) {
    // 89478492 characters without padding, which decode to 67108869 bytes, 5 over the limit of
    // 67108864. Four characters fewer would not do as a sure excess: with two padding characters
    // that length decodes to exactly the limit.
    const size_t metinBoyu = 4 * ((size_t{64} << 20) / 3) + 8;
    s.isle("GET", "/ajan/isler", [=](const httplib::Request&, httplib::Response& y) {
        // The token and "kiraMs" stand after the huge body on purpose: they are found only if the
        // reader goes through the body to its end instead of giving up there.
        y.set_content(R"({"isler":[{"id":"1","hedef":"h","govde":")" + std::string(metinBoyu, 'A') +
                          R"(","jeton":"j","kiraMs":5}]})",
                      "application/json");
    });
    // An hour's poll: a sanitizer build reads these 90 MB slower than a usual
    // poll's time limit allows, and the limit is not what this test is about.
    auto is = sunucu().IsBekle(b, 3600);
    ASSERT_TRUE(is) << is.error().metin();
    ASSERT_TRUE(is->has_value());
    const Is& i = **is;
    EXPECT_EQ(i.Govde, "");
    // Only the length of the base64 text is kept, and the size in the message is computed from it:
    // 89478492 / 4 * 3 = 67108869.
    EXPECT_EQ(i.asanGovdeMetni, metinBoyu);
    EXPECT_EQ(i.Jeton, "j");
    EXPECT_EQ(i.KiraMs, 5);
    EXPECT_EQ(govdeSiniriHatasi(i).metin(),
              "is govdesi 67108864 bayt sinirini asiyor (67108869 bayt)");
}

// A text one byte past the limit is not kept, but the job comes back with the
// rest, so that it fails alone: reported when its id and token are there.
TEST_F(SunucuTest, SiniriAsanMetinTutulmaz) {
    const std::string uzun(65537, 'x');
    const std::pair<std::string, std::string> durumlar[] = {
        {"id", "is metni 65536 bayt sinirini asiyor (id: 65537 bayt)"},
        {"tur", "is metni 65536 bayt sinirini asiyor (tur: 65537 bayt)"},
        {"hedef", "is metni 65536 bayt sinirini asiyor (hedef: 65537 bayt)"},
        {"jeton", "is metni 65536 bayt sinirini asiyor (jeton: 65537 bayt)"},
        {"bicim", "is metni 65536 bayt sinirini asiyor (bicim: 65537 bayt)"},
    };
    for (const auto& [alan, beklenen] : durumlar) {
        SCOPED_TRACE(alan);
        // Each pass takes this complete job and swaps one value for the long text. For "tur", the
        // search finds `"tur":"`, `bas` lands on the f of "fis", and the part up to the next quote
        // is replaced.
        std::string govde = R"({"id":"1","tur":"fis","hedef":"h","jeton":"j","bicim":"HAM"})";
        const std::string eski = "\"" + alan + "\":\"";
        const size_t bas = govde.find(eski) + eski.size();
        govde.replace(bas, govde.find('"', bas) - bas, uzun);
        auto is = isYaniti(R"({"isler":[)" + govde + "]}");
        ASSERT_TRUE(is) << is.error().metin();
        ASSERT_TRUE(is->has_value());
        // The dropped text is left empty, yet the reply is not refused as having an absent field,
        // not even for id, target or token. The length is remembered so that this error can name
        // it.
        EXPECT_EQ(metinSiniriHatasi(**is).metin(), beklenen);
        EXPECT_EQ((*is)->Id, alan == "id" ? "" : "1");
        EXPECT_EQ((*is)->Jeton, alan == "jeton" ? "" : "j");
        EXPECT_EQ((*is)->Hedef, alan == "hedef" ? "" : "h");
    }
    auto kisa = isYaniti(R"({"isler":[{"id":"1","hedef":"h","jeton":"j"}]})");
    ASSERT_TRUE(kisa);
    EXPECT_FALSE(metinSiniriHatasi(**kisa));
}

// Records the time limit each request got, measured with the context's clock.
class SinirKaydeden final : public HttpIstemci {
  public:
    explicit SinirKaydeden(std::vector<Sure>& sinirlar) : sinirlar_(sinirlar) {}
    Sonuc<HttpYanit> gonder(const Baglam& b, const HttpIstek&) override {
        sinirlar_.push_back(b.sonAn() - b.simdi());
        // The content of the reply does not matter to the test, which discards the results of the
        // calls.
        return HttpYanit{.durum = 204, .yenidenDene = {}};
    }

  private:
    std::vector<Sure>& sinirlar_;
};

TEST_F(SunucuTest, IstekSinirlari) {
    std::vector<Sure> sinirlar;
    Sunucu su("http://ornek.test", "tok", std::make_unique<SinirKaydeden>(sinirlar));
    EXPECT_EQ(su.zamanAsimi(), 15s);
    (void)su.Eslestir(b, "k", "m", "v");
    (void)su.YazicilariBildir(b, "v", {});
    (void)su.IsBekle(b, 25);
    (void)su.IsBekle(b, 1);
    (void)su.SonucBildir(b, "1", "j", true, "");
    // The caller's own deadline comes first when it is sooner.
    (void)su.IsBekle(b.sureyle(2s), 25);
    // An absurd wait is cut at a century instead of overflowing the clock.
    (void)su.IsBekle(b, std::numeric_limits<int64_t>::max());
    // One entry per call, in order. A poll gets its wait plus 15 seconds (25 gives 40, 1 gives
    // 16), the other calls get 15, and the caller's 2 seconds win over 40. The exact comparison is
    // possible because the deadline and the current time come from the same fixture clock.
    const std::vector<Sure> beklenen = {
        15s, 15s, 40s, 16s, 15s, 2s, std::chrono::hours(24 * 365 * 100) + 15s};
    EXPECT_EQ(sinirlar, beklenen);
}

TEST_F(SunucuTest, TakilanSunucudaSinirDolar) {
    s.damlat("/ajan/isler");
    const auto bas = std::chrono::steady_clock::now();
    // This context is made without the fixture's clock, so the 300 milliseconds pass in real time.
    // They end long before the poll's own 40 seconds, which shows that the caller's deadline
    // interrupts a reply already under way.
    auto is = sunucu().IsBekle(Baglam::kok().sureyle(300ms), 25);
    const Sure sure = std::chrono::steady_clock::now() - bas;
    ASSERT_FALSE(is);
    EXPECT_EQ(is.error().metin(),
              "GET " + s.adres() + "/ajan/isler?bekle=25&bicimler=HAM,TERMAL: baglam suresi doldu");
    EXPECT_TRUE(is.error().iceriyor(errSureDoldu));
    EXPECT_LT(sure, 2s);
}

TEST_F(SunucuTest, IptalUzunBeklemeyiHemenBitirir) {
    s.tut("/ajan/isler");
    const Baglam calisma = Baglam::kok();
    std::chrono::steady_clock::time_point iptalAni;
    // Notes the time just before cancelling, so the final check measures only the reaction to the
    // cancellation and not the 200 milliseconds before it.
    std::thread iptalci([&] {
        std::this_thread::sleep_for(200ms);
        iptalAni = std::chrono::steady_clock::now();
        calisma.iptal();
    });
    auto is = sunucu().IsBekle(calisma, 25);
    const auto bitis = std::chrono::steady_clock::now();
    // The join comes before the first ASSERT because a failing ASSERT leaves the function, and
    // destroying a thread that was not joined ends the process. It also makes reading `iptalAni`
    // free of a data race. `bitis` is taken earlier so that the join does not count.
    iptalci.join();
    ASSERT_FALSE(is);
    EXPECT_EQ(is.error().metin(),
              "GET " + s.adres() + "/ajan/isler?bekle=25&bicimler=HAM,TERMAL: baglam iptal edildi");
    EXPECT_TRUE(is.error().iceriyor(errIptalEdildi));
    EXPECT_LT(bitis - iptalAni, 500ms);
}

TEST_F(SunucuTest, AktarimHatasiAktarilir) {
    int kapaliPort = 0;
    {
        // Borrows a port from a short-lived server; once the block ends, nothing of this test
        // listens there, and the connection attempt fails.
        test::YerelHttp<> gecici;
        kapaliPort = gecici.port();
    }
    const std::string adres = "http://127.0.0.1:" + std::to_string(kapaliPort);
    auto is = yeniSunucu(adres, "tok").IsBekle(b, 25);
    ASSERT_FALSE(is);
    // A matcher replaces the literal comparison here: it is given the method and full address that
    // must lead the message, and the port that was tried.
    EXPECT_THAT(is.error().metin(),
                test::baglanamadi("GET " + adres + "/ajan/isler?bekle=25&bicimler=HAM,TERMAL: ",
                                  kapaliPort));
}

}  // namespace
}  // namespace zentrik
