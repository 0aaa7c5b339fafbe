/*
 * Tests the receipt parser, the print-size calculation and the two JSON helpers with JSON
 * assembled as raw text, so broken input is as easy to write as good input. Belge holds the
 * reference receipt in Nesne objects; a test alters it, json() renders it, and sonuc() reduces the
 * parser's answer to an error text or "". Table tests put this path into Durum rows: degistir
 * builds each body from a new Belge on demand and durumlariDene compares the result. The first
 * failed check decides the text, so many rows also pin the order of the checks.
 */
#include "ajan/termal_belge.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "testler/test_verisi.hpp"

namespace zentrik {
namespace {

// One object's members as raw JSON texts, in order, so that a test can
// repeat, rename, drop or break any of them.
struct Nesne {
    // A vector and not a map, because order and repeated names must survive into the rendered
    // text.
    std::vector<std::pair<std::string, std::string>> uyeler;

    // Replaces the value where the member already stands, so its place in the text does not
    // change; an absent name goes to the end. If a name occurs twice, only the first one is
    // changed.
    Nesne& koy(const std::string& ad, const std::string& ham) {
        for (auto& [a, h] : uyeler) {
            if (a == ad) {
                h = ham;
                return *this;
            }
        }
        return ekle(ad, ham);
    }
    // Appends without looking for the name, which is how the tests produce duplicate members.
    Nesne& ekle(const std::string& ad, const std::string& ham) {
        uyeler.emplace_back(ad, ham);
        return *this;
    }
    // Removes all members of that name; an absent name changes nothing. Following it with koy()
    // under another name gives a renamed member at the end of the object.
    Nesne& sil(const std::string& ad) {
        std::erase_if(uyeler, [&](const auto& u) { return u.first == ad; });
        return *this;
    }
    // Names and values are pasted in without escaping or checking, so a value such as @ or an
    // empty text gives deliberately malformed JSON.
    std::string json() const {
        std::string s = "{";
        for (const auto& [ad, ham] : uyeler) {
            // A length above 1 means a member already follows the opening brace, so a comma is
            // due.
            if (s.size() > 1) s += ",";
            s += "\"" + ad + "\":" + ham;
        }
        return s + "}";
    }
};

// A JSON string whose source text between the quotes is `s`, escapes and all.
std::string q(std::string_view s) { return "\"" + std::string(s) + "\""; }

std::string tekrar(std::string_view parca, size_t n) {
    std::string s;
    for (size_t k = 0; k < n; ++k) s += parca;
    return s;
}

// The default base64 text G0AK decodes to the three bytes 1B 40 0A.
Nesne hamAdimi(const std::string& veri = "G0AK") {
    return Nesne{}.koy("tur", q("ham")).koy("veri", q(veri));
}

// The text is JSON source, so a quote or backslash in it must already be escaped by the caller. It
// stands before hiza, kalin, boyut and ters in the rendered step, and koy() keeps that order when
// a test changes a value.
Nesne cizimAdimi(const std::string& metin = "ÇAY 2 ADET", int boyut = 2) {
    return Nesne{}
        .koy("tur", q("cizim"))
        .koy("metin", q(metin))
        .koy("hiza", q("orta"))
        .koy("kalin", "true")
        .koy("boyut", std::to_string(boyut))
        .koy("ters", "false");
}

// The reference receipt: 80 mm, one copy, a raw step of 1B 40 0A and a
// size-2 centred bold line "ÇAY 2 ADET". Empty raw texts of olcu and
// adimlar are filled from their own fields.
struct Belge {
    Nesne ust = Nesne{}
                    .koy("surum", "1")
                    .koy("kagitMm", "80")
                    .koy("kopya", "1")
                    .koy("olcu", "")
                    .koy("adimlar", "");
    Nesne olcu = Nesne{}
                     .koy("genislikNokta", "576")
                     .koy("sutun", "48")
                     .koy("yaziYukseklikNokta", "24")
                     .koy("satirAdimNokta", "30")
                     .koy("seritYukseklikNokta", "24")
                     .koy("belgeSiniriBayt", "65536")
                     .koy("ciktiSiniriBayt", "1048576");
    std::vector<std::string> adimlar = {hamAdimi().json(), cizimAdimi().json()};

    // Works on a copy of ust, so the placeholders stay empty and the same Belge can be changed and
    // rendered again. A test that gives olcu or adimlar its own raw text in ust overrides the
    // matching field, which is then ignored.
    std::string json() const {
        Nesne n = ust;
        for (auto& [ad, ham] : n.uyeler) {
            if (ad == "olcu" && ham.empty()) ham = olcu.json();
            if (ad == "adimlar" && ham.empty()) {
                ham = "[";
                for (const auto& a : adimlar) ham += (ham.size() > 1 ? "," : "") + a;
                ham += "]";
            }
        }
        return n.json();
    }
    // Drops both default steps and leaves this one alone, so an error or a size can come from no
    // other step.
    Belge& adim(const Nesne& a) {
        adimlar = {a.json()};
        return *this;
    }
    // Paper, columns and width have to change together: 384 / 32 gives 12 dots per column, the
    // same as 576 / 48 on the wide paper. Changing the paper alone is a geometry error.
    Belge& elli8() {
        ust.koy("kagitMm", "58");
        olcu.koy("sutun", "32").koy("genislikNokta", "384");
        return *this;
    }
};

// The error text, or "" on success.
std::string sonuc(std::string_view govde) {
    auto b = termalBelgeCoz(govde);
    return b ? "" : b.error().metin();
}

// One table row. The body is a function, so a large document exists only while its row runs; an
// expected text of "" means the document must be accepted.
struct Durum {
    const char* ad;
    std::function<std::string()> govde;
    const char* beklenen;
};

// The change is captured by value because the returned function runs later, after the helper that
// made it has returned. Each call starts from a new reference receipt, so rows cannot affect one
// another.
std::function<std::string()> degistir(std::function<void(Belge&)> f) {
    return [f] {
        Belge b;
        f(b);
        return b.json();
    };
}

// Uses EXPECT, so a failing row is reported under its name and the remaining rows still run.
void durumlariDene(const std::vector<Durum>& durumlar) {
    for (const auto& d : durumlar) EXPECT_EQ(sonuc(d.govde()), d.beklenen) << d.ad;
}

// The shared data file and the builder's defaults are the same document.
TEST(TermalBelge, ReferansBelgeOkunur) {
    for (const std::string& govde : {test::referansFis(), Belge{}.json()}) {
        auto b = termalBelgeCoz(govde);
        ASSERT_TRUE(b) << b.error().metin();
        EXPECT_EQ(b->Surum, 1);
        EXPECT_EQ(b->KagitMm, 80);
        EXPECT_EQ(b->Kopya, 1);
        EXPECT_EQ(b->Olcu, (termalOlcu{576, 48, 24, 30, 24, 65536, 1048576}));
        ASSERT_EQ(b->Adimlar.size(), 2u);
        // Equality covers the whole step, so the half that its kind does not use must keep its
        // default values: an empty line here, empty raw bytes in the text step below.
        EXPECT_EQ(b->Adimlar[0], (termalAdim{TermalAdimTuru::ham, "\x1b\x40\x0a", {}}));
        EXPECT_EQ(b->Adimlar[1], (termalAdim{TermalAdimTuru::cizim,
                                             "",
                                             {"ÇAY 2 ADET", TermalHiza::orta, true, false, 2}}));
    }
}

TEST(TermalBelge, CiktiBoyuVeSiniri) {
    // One copy is 3 raw bytes plus the text line. Size 2 makes 2 * 30 = 60 rows of 576 / 8 = 72
    // bytes, or 4320, and 60 rows in strips of 24 need 3 strips at 8 extra bytes each, or 24. That
    // gives 3 + 4320 + 24 = 4347, multiplied by the number of copies.
    const std::pair<int, int64_t> boylar[] = {{1, 4347}, {2, 8694}, {3, 13041}};
    for (const auto& [kopya, boy] : boylar) {
        Belge b;
        b.ust.koy("kopya", std::to_string(kopya));
        auto belge = termalBelgeCoz(b.json());
        ASSERT_TRUE(belge) << kopya;
        EXPECT_EQ(termalCiktiBoyu(*belge).value(), boy);

        // The limit itself is accepted, one byte less is not.
        b.olcu.koy("ciktiSiniriBayt", std::to_string(boy));
        EXPECT_EQ(sonuc(b.json()), "") << kopya;
        b.olcu.koy("ciktiSiniriBayt", std::to_string(boy - 1));
        auto reddedilen = termalBelgeCoz(b.json());
        ASSERT_FALSE(reddedilen) << kopya;
        EXPECT_EQ(reddedilen.error().metin(), "Fiş baskı boyutu sınırını aşıyor");
        // Compares the error value as well as its text, because the shared constant is what other
        // code can test against.
        EXPECT_EQ(reddedilen.error(), errBaskiBoyutu);
    }
}

// Fills the record by hand, without the parser, so the size function's own limit check is tested
// apart from the parser's use of it.
TEST(TermalBelge, CiktiBoyuSeritlerVeKopyalar) {
    termalBelge b;
    b.Kopya = 3;
    b.Olcu = {576, 48, 24, 30, 24, 65536, 2147483647};
    b.Adimlar.assign(2, termalAdim{TermalAdimTuru::ham, std::string(1000, 'x'), {}});
    // Two raw steps of 1000 bytes times 3 copies make 6000. Raw steps add their bytes and no strip
    // overhead.
    EXPECT_EQ(termalCiktiBoyu(b).value(), 6000);
    b.Olcu.CiktiSiniriBayt = 5999;
    EXPECT_EQ(termalCiktiBoyu(b).error(), errBaskiBoyutu);
    b.Olcu.CiktiSiniriBayt = 2147483647;
    // 90 rows: 4 strips.
    b.Adimlar.push_back({TermalAdimTuru::cizim, "", {"", TermalHiza::sol, false, false, 3}});
    // Size 3 gives 3 * 30 = 90 rows; strips of 24 cover 72 rows in three, and the last 18 rows
    // need a fourth. The total is 3 * (2000 + 6480 + 32) = 25536.
    EXPECT_EQ(termalCiktiBoyu(b).value(), 3 * (2000 + 90 * 72 + 4 * 8));
    // The parser refuses zero copies under the name kopya, but a record built by hand can still
    // hold it, and the size function then answers with the size error instead of a length of 0.
    b.Kopya = 0;
    EXPECT_EQ(termalCiktiBoyu(b).error(), errBaskiBoyutu);
}

// All geometry failures share one text, so each rejected row has to break only the rule it names.
// For example, 524304 is a multiple of both 8 and 48, and fails only because 524304 / 8 = 65538
// exceeds 65535.
TEST(TermalBelge, Geometri) {
    const char* sinir = "Termal fiş olcu/sınır alanı geçersiz";
    auto olcu = [](std::vector<std::pair<std::string, std::string>> degerler) {
        return degistir([degerler](Belge& b) {
            for (const auto& [ad, deger] : degerler) b.olcu.koy(ad, deger);
        });
    };
    // The strip rows straddle termalPikselSiniri: 65535 * 8160 = 534765600 fits, and one column
    // step wider, 65535 * 8208 = 537911280, does not. The line step is bounded by the largest
    // size: 3 * 21845 = 65535 fits, 3 * 21846 = 65538 does not. The 21845 row raises the output
    // limit because its size-2 line alone needs 43690 * 72 = 3145680 bytes. The 21846 row leaves
    // it low, which shows that geometry is checked before output size.
    durumlariDene({
        {"58 mm, 48 sutun", degistir([](Belge& b) { b.ust.koy("kagitMm", "58"); }), sinir},
        {"58 mm, 32 sutun, 384 nokta", degistir([](Belge& b) { b.elli8(); }), ""},
        {"80 mm, 32 sutun", olcu({{"sutun", "32"}}), sinir},
        {"genislik 580", olcu({{"genislikNokta", "580"}}), sinir},
        {"genislik 8'in ama sutunun kati degil", olcu({{"genislikNokta", "584"}}), sinir},
        {"genislik / 8 > 65535", olcu({{"genislikNokta", "524304"}}), sinir},
        {"serit 65536", olcu({{"seritYukseklikNokta", "65536"}}), sinir},
        {"serit 65535, genislik 8160",
         olcu({{"seritYukseklikNokta", "65535"}, {"genislikNokta", "8160"}}), ""},
        {"serit 65535, genislik 8208",
         olcu({{"seritYukseklikNokta", "65535"}, {"genislikNokta", "8208"}}), sinir},
        {"yazi 31 > adim 30", olcu({{"yaziYukseklikNokta", "31"}}), sinir},
        {"yazi 30 = adim 30", olcu({{"yaziYukseklikNokta", "30"}}), ""},
        {"adim 21845", olcu({{"satirAdimNokta", "21845"}, {"ciktiSiniriBayt", "2147483647"}}), ""},
        {"adim 21846", olcu({{"satirAdimNokta", "21846"}}), sinir},
    });
}

TEST(TermalBelge, BelgeUzunlukSiniri) {
    Belge b;
    b.olcu.koy("belgeSiniriBayt", "1000");
    // The reference body is shorter than 1000 bytes, so resize pads it to exactly the limit and
    // cuts nothing off.
    std::string govde = b.json();
    govde.resize(1000, ' ');  // trailing white space counts as part of the body
    EXPECT_EQ(sonuc(govde), "");
    // The same length is now one byte over the limit. The limit is part of the document itself, so
    // it can be applied only after olcu has been read.
    b.olcu.koy("belgeSiniriBayt", "999");
    govde = b.json();
    govde.resize(1000, '\n');
    EXPECT_EQ(sonuc(govde), "Termal fiş olcu/sınır alanı geçersiz");
}

TEST(TermalBelge, AralikVeTurler) {
    auto ust = [](std::string ad, std::string deger) {
        return degistir([=](Belge& b) { b.ust.koy(ad, deger); });
    };
    auto olcu = [](std::string ad, std::string deger) {
        return degistir([=](Belge& b) { b.olcu.koy(ad, deger); });
    };
    auto cizim = [](std::string ad, std::string deger) {
        return degistir([=](Belge& b) { b.adim(cizimAdimi().koy(ad, deger)); });
    };
    // Integers must be written as plain digits, so 1.0 and 1e0 fail although they equal 1, and -0
    // is read as 0 and fails the range. The 100000-digit kopya makes the body longer than the
    // 65536-byte limit, yet kopya is named: its check comes before the length check.
    durumlariDene({
        {"surum 2", ust("surum", "2"), "Termal fiş surum alanı geçersiz"},
        {"kagitMm 76", ust("kagitMm", "76"), "Termal fiş kagitMm alanı geçersiz"},
        {"kopya 0", ust("kopya", "0"), "Termal fiş kopya alanı geçersiz"},
        {"kopya 4", ust("kopya", "4"), "Termal fiş kopya alanı geçersiz"},
        {"kopya 1.0", ust("kopya", "1.0"), "Termal fiş kopya alanı geçersiz"},
        {"kopya 1e0", ust("kopya", "1e0"), "Termal fiş kopya alanı geçersiz"},
        {"kopya \"1\"", ust("kopya", "\"1\""), "Termal fiş kopya alanı geçersiz"},
        {"kopya -0 sifirdir", ust("kopya", "-0"), "Termal fiş kopya alanı geçersiz"},
        {"kopya 1e400", ust("kopya", "1e400"), "Termal fiş kopya alanı geçersiz"},
        {"kopya 10^5 basamak", ust("kopya", tekrar("9", 100000)),
         "Termal fiş kopya alanı geçersiz"},
        {"sutun 0", olcu("sutun", "0"), "Termal fiş sutun alanı geçersiz"},
        {"genislikNokta -576", olcu("genislikNokta", "-576"),
         "Termal fiş genislikNokta alanı geçersiz"},
        {"belgeSiniriBayt 2^31", olcu("belgeSiniriBayt", "2147483648"),
         "Termal fiş belgeSiniriBayt alanı geçersiz"},
        {"ciktiSiniriBayt 2^31", olcu("ciktiSiniriBayt", "2147483648"),
         "Termal fiş ciktiSiniriBayt alanı geçersiz"},
        {"ciktiSiniriBayt 2^31-1", olcu("ciktiSiniriBayt", "2147483647"), ""},
        {"satirAdimNokta true", olcu("satirAdimNokta", "true"),
         "Termal fiş satirAdimNokta alanı geçersiz"},
        {"boyut 0", cizim("boyut", "0"), "Termal fiş boyut alanı geçersiz"},
        {"boyut 4", cizim("boyut", "4"), "Termal fiş boyut alanı geçersiz"},
        {"boyut 1e400 bir adimda", cizim("boyut", "1e400"), "Termal fiş boyut alanı geçersiz"},
        {"metin 5", cizim("metin", "5"), "Termal fiş metin alanı geçersiz"},
        {"hiza merkez", cizim("hiza", q("merkez")), "Termal fiş hiza alanı geçersiz"},
        {"hiza Sol", cizim("hiza", q("Sol")), "Termal fiş hiza alanı geçersiz"},
        {"kalin 1", cizim("kalin", "1"), "Termal fiş kalin alanı geçersiz"},
        {"ters \"false\"", cizim("ters", q("false")), "Termal fiş ters alanı geçersiz"},
        {"kalin ve hiza bozuk: kalin once", degistir([](Belge& b) {
             // In the text hiza stands before kalin, yet kalin is reported. The order of checks is
             // the parser's own and does not follow the order of members.
             b.adim(cizimAdimi().koy("kalin", "1").koy("hiza", q("merkez")));
         }),
         "Termal fiş kalin alanı geçersiz"},
        {"boyut ve hiza bozuk: boyut once",
         degistir([](Belge& b) { b.adim(cizimAdimi().koy("boyut", "9").koy("hiza", q("x"))); }),
         "Termal fiş boyut alanı geçersiz"},
        {"kopya ve olcu bozuk: kopya once", degistir([](Belge& b) {
             // Both values are well-formed integers outside their range, so the outer member is
             // judged completely before the members of olcu are.
             b.ust.koy("kopya", "0");
             b.olcu.koy("sutun", "0");
         }),
         "Termal fiş kopya alanı geçersiz"},
    });
}

TEST(TermalBelge, KatiOkuyucu) {
    auto ust = [](std::function<void(Nesne&)> f) { return degistir([f](Belge& b) { f(b.ust); }); };
    const std::string referans = Belge{}.json();
    // A name is judged as soon as it is read: a repeated or unknown one is reported even when its
    // value is @ or absent. A renamed Kopya is therefore unknown before kopya can count as absent.
    // Null is reported under the member's name, while a number in place of olcu fails as a
    // non-object. The cut of 20 bytes ends inside the last step, so the error names adimlar, the
    // outer member whose value could not be read.
    durumlariDene({
        {"tekrar", ust([](Nesne& n) { n.ekle("kopya", "1"); }),
         "Termal fiş tekrarlı alan alanı geçersiz"},
        {"tekrar, degeri okunmadan", ust([](Nesne& n) { n.ekle("kopya", "@"); }),
         "Termal fiş tekrarlı alan alanı geçersiz"},
        {"tekrar, metnin sonunda",
         [=] { return referans.substr(0, referans.size() - 1) + ",\"kopya\":"; },
         "Termal fiş tekrarlı alan alanı geçersiz"},
        {"Kopya", ust([](Nesne& n) { n.sil("kopya").koy("Kopya", "1"); }),
         "Termal fiş bilinmeyen alan alanı geçersiz"},
        {"bilinmeyen, degeri okunmadan", ust([](Nesne& n) { n.ekle("fazla", "@"); }),
         "Termal fiş bilinmeyen alan alanı geçersiz"},
        {"kalin null", degistir([](Belge& b) { b.adim(cizimAdimi().koy("kalin", "null")); }),
         "Termal fiş kalin alanı geçersiz"},
        {"olcu yok", ust([](Nesne& n) { n.sil("olcu"); }), "Termal fiş alanlar alanı geçersiz"},
        {"olcu null", ust([](Nesne& n) { n.koy("olcu", "null"); }),
         "Termal fiş olcu alanı geçersiz"},
        {"olcu sayi", ust([](Nesne& n) { n.koy("olcu", "5"); }), "Termal fiş nesne alanı geçersiz"},
        {"olcu uyesi eksik", degistir([](Belge& b) { b.olcu.sil("sutun"); }),
         "Termal fiş alanlar alanı geçersiz"},
        {"olcu uyesi tekrar", degistir([](Belge& b) { b.olcu.ekle("sutun", "48"); }),
         "Termal fiş tekrarlı alan alanı geçersiz"},
        {"kopya okunamaz", ust([](Nesne& n) { n.koy("kopya", "@"); }),
         "Termal fiş kopya alanı geçersiz"},
        {"ikinci deger", [=] { return referans + "{}"; }, "Termal fiş alanlar alanı geçersiz"},
        {"basibos karakter", [=] { return referans + " x"; }, "Termal fiş alanlar alanı geçersiz"},
        {"kapanis fazlasi", [=] { return referans + "}"; }, "Termal fiş alanlar alanı geçersiz"},
        {"sondaki bosluk", [=] { return referans + " \r\n\t \n"; }, ""},
        {"bastaki bosluk", [=] { return "\n  " + referans; }, ""},
        {"bos govde", [] { return std::string(); }, "Termal fiş nesne alanı geçersiz"},
        {"yalniz bosluk", [] { return std::string("  "); }, "Termal fiş nesne alanı geçersiz"},
        {"dizi", [] { return std::string("[]"); }, "Termal fiş nesne alanı geçersiz"},
        {"BOM", [=] { return "\xEF\xBB\xBF" + referans; }, "Termal fiş nesne alanı geçersiz"},
        {"virgul eksik", [=] { return "{\"surum\":1 \"kagitMm\":80}"; },
         "Termal fiş nesne alanı geçersiz"},
        {"sonda virgul", [=] { return "{\"surum\":1,}"; }, "Termal fiş nesne alanı geçersiz"},
        {"kapanmamis nesne", [=] { return "{\"surum\":1"; }, "Termal fiş nesne alanı geçersiz"},
        {"yarida kesilmis", [=] { return referans.substr(0, referans.size() - 20); },
         "Termal fiş adimlar alanı geçersiz"},
        {"gecersiz UTF-8 bir metinde",
         [] {
             // C3 opens a two-byte sequence, but the closing quote follows it. The whole body is
             // checked as UTF-8 before any JSON is read, so this error wins over all the others.
             Belge b;
             b.adim(cizimAdimi("A\xC3"));
             return b.json();
         },
         "Termal fiş UTF-8 alanı geçersiz"},
        {"UTF-8 ile kodlanmis vekil",
         [] {
             // These three bytes would encode U+D800, a surrogate, which UTF-8 does not allow
             // although the bit pattern looks regular.
             Belge b;
             b.adim(cizimAdimi("\xED\xA0\x80"));
             return b.json();
         },
         "Termal fiş UTF-8 alanı geçersiz"},
        {"UTF-8 bozuk, JSON de bozuk", [] { return std::string("\xFF"); },
         "Termal fiş UTF-8 alanı geçersiz"},
    });
}

TEST(TermalBelge, Adimlar) {
    auto adimlar = [](std::string ham) {
        return degistir([ham](Belge& b) { b.ust.koy("adimlar", ham); });
    };
    auto adim = [](Nesne n) { return degistir([n](Belge& b) { b.adim(n); }); };
    // The kind is settled first, because it decides which members the step may have: metin is
    // unknown in a raw step and veri in a text step. A null step or a null tur counts as having no
    // kind, while a step or tur of the wrong JSON type gives the step error. A step with Tur gets
    // the unknown-member error, not the one for an absent kind.
    durumlariDene({
        {"bos dizi", adimlar("[]"), "Termal fiş adimlar alanı geçersiz"},
        {"nesne", adimlar("{}"), "Termal fiş adimlar alanı geçersiz"},
        {"sayi 5", adimlar("[5]"), "Termal fiş adım alanı geçersiz"},
        {"metin", adimlar("[\"ham\"]"), "Termal fiş adım alanı geçersiz"},
        {"null", adimlar("[null]"), "Termal fiş tur alanı geçersiz"},
        {"tur yok", adimlar("[{\"veri\":\"AQ==\"}]"), "Termal fiş tur alanı geçersiz"},
        {"tur null", adim(hamAdimi().koy("tur", "null")), "Termal fiş tur alanı geçersiz"},
        {"tur 5", adim(hamAdimi().koy("tur", "5")), "Termal fiş adım alanı geçersiz"},
        {"tur HAM", adim(hamAdimi().koy("tur", q("HAM"))), "Termal fiş tur alanı geçersiz"},
        {"tur baska", adim(hamAdimi().koy("tur", q("resim"))), "Termal fiş tur alanı geçersiz"},
        {"Tur ham", adim(hamAdimi().sil("tur").koy("Tur", q("ham"))),
         "Termal fiş bilinmeyen alan alanı geçersiz"},
        {"ham adimda metin", adim(hamAdimi().koy("metin", q("x"))),
         "Termal fiş bilinmeyen alan alanı geçersiz"},
        {"ham adimda veri yok", adim(hamAdimi().sil("veri")), "Termal fiş alanlar alanı geçersiz"},
        {"cizim adiminda veri", adim(cizimAdimi().koy("veri", q("AQ=="))),
         "Termal fiş bilinmeyen alan alanı geçersiz"},
        {"cizim adiminda ters yok", adim(cizimAdimi().sil("ters")),
         "Termal fiş alanlar alanı geçersiz"},
        {"ikinci adim bozuk",
         degistir([](Belge& b) { b.adimlar.push_back(hamAdimi("AQ").json()); }),
         "Termal fiş veri alanı geçersiz"},
    });
}

TEST(TermalBelge, HamVeri) {
    Belge b;
    b.adim(hamAdimi("AQ=="));
    auto belge = termalBelgeCoz(b.json());
    ASSERT_TRUE(belge);
    // The length is given explicitly, so exactly one byte is compared.
    EXPECT_EQ(belge->Adimlar.at(0).Ham, std::string("\x01", 1));

    // Only canonical base64 passes. AQ and AQ= lack padding, and AR== has non-zero bits left over
    // after its single byte, so it would be a second spelling of AQ==. Escaped line breaks become
    // real ones in the decoded string and are refused, as are spaces, surplus padding and an empty
    // value.
    for (const char* bozuk : {"", "AQ", "AR==", "AQ=", "G0\\nAK", "G0AK\\r\\n", "G0AK\\n", " G0AK",
                              "G0A*", "G0AK===="}) {
        b.adim(hamAdimi(bozuk));
        EXPECT_EQ(sonuc(b.json()), "Termal fiş veri alanı geçersiz") << bozuk;
    }
    b.adim(hamAdimi().koy("veri", "5"));
    EXPECT_EQ(sonuc(b.json()), "Termal fiş veri alanı geçersiz");
    // An escaped character is resolved before the base64 rules apply.
    b.adim(hamAdimi("\\u0041Q=="));
    EXPECT_EQ(sonuc(b.json()), "");
}

// The limit is the column count divided by the size, rounded down: 48, 24 and 16 characters on 80
// mm paper, 32, 16 and 10 on 58 mm. At size 3 on the narrow paper 11 characters would need 33
// columns.
TEST(TermalBelge, SatirGenisligiBoyutaGore) {
    struct Kagit {
        bool elli8;
        int sutun;
    };
    for (const Kagit k : {Kagit{false, 48}, Kagit{true, 32}}) {
        for (int boyut = 1; boyut <= 3; ++boyut) {
            const size_t enCok = static_cast<size_t>(k.sutun / boyut);
            Belge b;
            if (k.elli8) b.elli8();
            // Two-byte letters count as one character each.
            b.adim(cizimAdimi(tekrar("Ğ", enCok), boyut));
            EXPECT_EQ(sonuc(b.json()), "") << k.sutun << " " << boyut;
            // One character too many is tried with a two-byte letter and with an ASCII letter, so
            // counting bytes instead of characters could not pass both this and the accepted case
            // above.
            b.adim(cizimAdimi(tekrar("İ", enCok + 1), boyut));
            EXPECT_EQ(sonuc(b.json()), "Termal fiş metin genişliği alanı geçersiz")
                << k.sutun << " " << boyut;
            b.adim(cizimAdimi(tekrar("a", enCok + 1), boyut));
            EXPECT_EQ(sonuc(b.json()), "Termal fiş metin genişliği alanı geçersiz")
                << k.sutun << " " << boyut;
        }
    }
}

TEST(TermalBelge, Alfabe) {
    std::string ascii;
    for (char c = 0x20; c <= 0x7E; ++c) {
        // The quote and the backslash must be escaped in JSON source, so the 95 characters take 97
        // bytes.
        if (c == '"' || c == '\\') ascii += '\\';
        ascii += c;
    }
    // The first 49 bytes hold one escape and so 48 characters, exactly a full line at size 1. The
    // cut falls between two characters and splits no escape.
    const std::string gecerli[] = {
        ascii.substr(0, 49),
        ascii.substr(49),  // 48 and 47 characters "İıŞşĞğÇçÖöÜüÂâÎîÛû", "ŞİŞLİ", "Â Î", "",
        "\\u00c7\\u0131",  // escaped ç and ı
    };
    for (const auto& metin : gecerli) {
        Belge b;
        b.adim(cizimAdimi(metin, 1));
        EXPECT_EQ(sonuc(b.json()), "") << metin;
    }
    // These are valid UTF-8 and valid JSON and short enough for the line, so only the alphabet can
    // refuse them. A lone surrogate escape is decoded to U+FFFD, which is not in the alphabet. An
    // allowed letter followed by a combining mark fails on the mark.
    const std::string gecersiz[] = {
        "€",       "\\t",      "\x7F",           "\\u007f", "\\u0000", "é",      "ß",
        "\\ud800", "\\udc00x", "\\ud83d\\ude00", "😀",       "İ\u0307", "\u00a0",
    };
    for (const auto& metin : gecersiz) {
        Belge b;
        b.adim(cizimAdimi(metin, 1));
        EXPECT_EQ(sonuc(b.json()), "Termal fiş metin alanı geçersiz") << metin;
    }
}

TEST(TermalBelge, KotuGirdiCokmez) {
    const std::string derin(100000, '[');
    // Balanced brackets are valid JSON, so these rows must get through the full depth and then
    // fail on the type; the unclosed text fails on syntax.
    const std::string derinKapali = derin + std::string(100000, ']');
    // A document limit large enough that every case reaches its own check.
    auto buyuk = [](std::function<void(Belge&)> f) {
        return degistir([f](Belge& b) {
            b.olcu.koy("belgeSiniriBayt", "2147483647");
            f(b);
        });
    };
    // The value of adimlar must be well-formed before any step is looked at. Bad syntax inside a
    // step, such as a raw NUL, a half escape or an unclosed object, therefore names adimlar. A
    // well-formed but unacceptable value, such as an escaped NUL or a huge number, names the
    // step's own member. In the nested object the outermost a is already unknown, so its depth is
    // never entered.
    durumlariDene({
        {"kapanmamis derin dizi", buyuk([&](Belge& b) { b.ust.koy("adimlar", derin); }),
         "Termal fiş adimlar alanı geçersiz"},
        {"derin adim", buyuk([&](Belge& b) { b.adimlar = {derinKapali}; }),
         "Termal fiş adım alanı geçersiz"},
        {"derin olcu", buyuk([&](Belge& b) { b.ust.koy("olcu", derinKapali); }),
         "Termal fiş nesne alanı geçersiz"},
        {"derin nesne", [] { return tekrar("{\"a\":", 100000); },
         "Termal fiş bilinmeyen alan alanı geçersiz"},
        {"derin, kapanmamis adim uyesi",
         buyuk([](Belge& b) { b.adim(cizimAdimi().koy("metin", tekrar("{\"x\":", 50000))); }),
         "Termal fiş adimlar alanı geçersiz"},
        {"metinde NUL bayti", buyuk([](Belge& b) { b.adim(cizimAdimi(std::string("a\0b", 3))); }),
         "Termal fiş adimlar alanı geçersiz"},
        {"metinde kacisli NUL", buyuk([](Belge& b) { b.adim(cizimAdimi("a\\u0000b")); }),
         "Termal fiş metin alanı geçersiz"},
        {"yarim kacis", buyuk([](Belge& b) { b.adim(cizimAdimi("a\\u00")); }),
         "Termal fiş adimlar alanı geçersiz"},
        {"kotu kacis", buyuk([](Belge& b) { b.adim(cizimAdimi("a\\x41")); }),
         "Termal fiş adimlar alanı geçersiz"},
        {"adimda dev sayi",
         buyuk([](Belge& b) { b.adim(cizimAdimi().koy("boyut", "-" + tekrar("9", 100000))); }),
         "Termal fiş boyut alanı geçersiz"},
        {"dev us", buyuk([](Belge& b) { b.adim(cizimAdimi().koy("ters", "1e99999999999")); }),
         "Termal fiş ters alanı geçersiz"},
    });
}

TEST(TermalBelge, YuzBinAdim) {
    Belge b;
    // 100000 steps of 27 bytes come to about 2.7 MB, far over the default limit of 65536.
    b.olcu.koy("belgeSiniriBayt", "2147483647");
    b.adimlar.assign(100000, hamAdimi("AQ==").json());
    auto belge = termalBelgeCoz(b.json());
    ASSERT_TRUE(belge) << belge.error().metin();
    EXPECT_EQ(belge->Adimlar.size(), 100000u);
    // Each step decodes to a single byte, which stays within the default output limit.
    EXPECT_EQ(termalCiktiBoyu(*belge).value(), 100000);

    b.adimlar.assign(100000, cizimAdimi("x", 1).json());
    // The text lines need 217600000 bytes, so the default output limit of 1048576 would refuse the
    // document.
    b.olcu.koy("ciktiSiniriBayt", "2147483647");
    belge = termalBelgeCoz(b.json());
    ASSERT_TRUE(belge) << belge.error().metin();
    // Size 1 gives 30 rows of 72 bytes, split into a strip of 24 rows and one of 6, each with 8
    // extra bytes.
    EXPECT_EQ(termalCiktiBoyu(*belge).value(), 100000 * (30 * 72 + 2 * 8));
}

TEST(TermalNesne, HamMetinler) {
    auto u = termalNesne(" { \"a\" :\n [1, {\"b\": null}] , \"\\u0062\":\"x\\\"y\" ,\"c\":-1.5e3} ",
                         {"a", "b", "c"});
    ASSERT_TRUE(u) << u.error().metin();
    EXPECT_EQ(*u,
              (TermalUyeler{{"a", "[1, {\"b\": null}]"}, {"b", "\"x\\\"y\""}, {"c", "-1.5e3"}}));
    EXPECT_EQ(termalNesne("{}", {}).value(), TermalUyeler{});
    EXPECT_EQ(termalNesne("{}", {"a"}).error().metin(), "Termal fiş alanlar alanı geçersiz");
    EXPECT_EQ(termalNesne("{\"a\": null }", {"a"}).error().metin(), "Termal fiş a alanı geçersiz");
    // Once a listed name has been read, a fault up to the end of its value, here the absent colon,
    // is reported under that name. Faults outside a member are reported as nesne.
    EXPECT_EQ(termalNesne("{\"a\" 1}", {"a"}).error().metin(), "Termal fiş a alanı geçersiz");
    EXPECT_EQ(termalNesne("{1:1}", {"a"}).error().metin(), "Termal fiş nesne alanı geçersiz");
    EXPECT_EQ(termalNesne("{\"a\":[1,]}", {"a"}).error().metin(), "Termal fiş a alanı geçersiz");
    EXPECT_EQ(termalNesne("{\"a\":-}", {"a"}).error().metin(), "Termal fiş a alanı geçersiz");
    // The value ends after the 0, so the 1 stands where a comma or brace is due. That is a fault
    // of the object, not of the member.
    EXPECT_EQ(termalNesne("{\"a\":01}", {"a"}).error().metin(), "Termal fiş nesne alanı geçersiz");
    EXPECT_EQ(termalNesne("{\"a\":nul}", {"a"}).error().metin(), "Termal fiş a alanı geçersiz");
    EXPECT_EQ(termalNesne("{\"a\":\"\t\"}", {"a"}).error().metin(), "Termal fiş a alanı geçersiz");
}

TEST(TermalAlan, Cozum) {
    // The map is filled by hand, so texts that termalNesne would refuse, such as 01 or True, reach
    // the decoder and test its own checks.
    const TermalUyeler u = {
        {"enBuyuk", "9223372036854775807"},
        {"enKucuk", "-9223372036854775808"},
        {"tasan", "9223372036854775808"},
        {"altTasan", "-9223372036854775809"},
        {"sifirOnde", "01"},
        {"eksi", "-"},
        {"eksiSifir", "-0"},
        {"bosluklu", " 12 "},
        {"metin", "\"\\u00c7\\ud83d\\ude00\\/\\n\""},
        {"yalnizVekil", "\"\\udc00x\\ud800\\u0041\""},
        {"evet", "true"},
        {"hayir", "false"},
        {"buyukEvet", "True"},
        {"ikiMetin", "\"a\"\"b\""},
    };
    EXPECT_EQ(termalAlan<int64_t>(u, "enBuyuk").value(), INT64_MAX);
    EXPECT_EQ(termalAlan<int64_t>(u, "enKucuk").value(), INT64_MIN);
    EXPECT_EQ(termalAlan<int64_t>(u, "eksiSifir").value(), 0);
    EXPECT_EQ(termalAlan<int64_t>(u, "bosluklu").value(), 12);
    // Overflow by one in either direction is an error and is not clamped or wrapped. The name yok
    // is not in the map and gives the same kind of error as a value that cannot be decoded.
    for (const char* ad : {"tasan", "altTasan", "sifirOnde", "eksi", "evet", "metin", "yok"}) {
        EXPECT_EQ(termalAlan<int64_t>(u, ad).error().metin(),
                  "Termal fiş " + std::string(ad) + " alanı geçersiz");
    }
    EXPECT_EQ(termalAlan<std::string>(u, "metin").value(), "Ç😀/\n");
    // Each lone surrogate becomes U+FFFD. The escape after the high surrogate is not its partner,
    // so it is decoded on its own and the A is kept.
    EXPECT_EQ(termalAlan<std::string>(u, "yalnizVekil").value(), "\uFFFDx\uFFFDA");
    // The whole text must be one value; a valid string followed by another one is refused.
    EXPECT_FALSE(termalAlan<std::string>(u, "ikiMetin"));
    EXPECT_FALSE(termalAlan<std::string>(u, "evet"));
    EXPECT_TRUE(termalAlan<bool>(u, "evet").value());
    // Calls value() because the result itself converts to true on success, even when it holds
    // false. The last check below leaves value() out, since it expects a failure.
    EXPECT_FALSE(termalAlan<bool>(u, "hayir").value());
    EXPECT_EQ(termalAlan<bool>(u, "buyukEvet").error().metin(),
              "Termal fiş buyukEvet alanı geçersiz");
    EXPECT_FALSE(termalAlan<bool>(u, "eksiSifir"));
}

}  // namespace
}  // namespace zentrik
