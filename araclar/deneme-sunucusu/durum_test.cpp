/*
 * Exercises how Durum records a job's result: which attempts it turns down, and how it counts
 * results that come after the lease. The cases start from VerilmisIs, which pairs an agent and
 * hands it one job, and they move time by hand on a virtual clock.
 */
#include "araclar/deneme-sunucusu/durum.hpp"

#include <gtest/gtest.h>

#include "testler/sanal_saat.hpp"

namespace zentrik::deneme {
namespace {

using namespace std::chrono_literals;

// A job handed out to a paired agent, in a state kept in memory only.
struct VerilmisIs {
    std::shared_ptr<test::SanalSaat> saat = std::make_shared<test::SanalSaat>();
    std::unique_ptr<Durum> durum = Durum::ac("", saat, 60s).value();
    std::string ajanId, isId, jeton;

    // The order matters: a job needs a paired agent's id, and its token exists once isBekle has
    // handed it out. The 0ms wait takes the job already queued.
    VerilmisIs() {
        ajanId = durum->eslestir(durum->kodUret().value(), "kasa", "v1").value().ajanId;
        isId = durum->isEkle(ajanId, "tcp:127.0.0.1:9100", "HAM", "fis").value();
        jeton = durum->isBekle(ajanId, {}, 0ms).value().value().jeton;
    }
};

TEST(BellekteDurum, ReddedilenDegisiklikIzBirakmaz) {
    VerilmisIs v;
    EXPECT_EQ(v.durum->sonucKaydet(v.ajanId, v.isId, "yanlis", true, ""), errJetonGecersiz);
    EXPECT_FALSE(v.durum->anlikGoruntu().isler.at(0).sonuc.has_value());
    EXPECT_TRUE(v.durum->sonucKaydet(v.ajanId, v.isId, v.jeton, true, "").bos());
    EXPECT_TRUE(v.durum->anlikGoruntu().isler.at(0).sonuc->basildi);
    // The token is right this time, but a stored result is final: a contrary second report is
    // refused and basildi stays true.
    EXPECT_EQ(v.durum->sonucKaydet(v.ajanId, v.isId, v.jeton, false, "x"), errSonucVar);
    EXPECT_TRUE(v.durum->anlikGoruntu().isler.at(0).sonuc->basildi);
}

TEST(BellekteDurum, KiraBittiktenSonraGelenSonucSayilir) {
    // Two fixtures, since a job takes one result; each has its own clock.
    VerilmisIs icinde, disinda;
    // Exactly 60 s still counts as inside the 60 s lease; 60001 ms below is the first millisecond
    // outside.
    icinde.saat->ilerle(60s);
    EXPECT_TRUE(
        icinde.durum->sonucKaydet(icinde.ajanId, icinde.isId, icinde.jeton, true, "").bos());
    EXPECT_EQ(icinde.durum->sayaclar().kaydedilenSonuclar, 1);
    EXPECT_EQ(icinde.durum->sayaclar().kiraDisiSonuclar, 0);
    disinda.saat->ilerle(60001ms);
    EXPECT_TRUE(
        disinda.durum->sonucKaydet(disinda.ajanId, disinda.isId, disinda.jeton, false, "x").bos());
    EXPECT_EQ(disinda.durum->sayaclar().kaydedilenSonuclar, 1);
    EXPECT_EQ(disinda.durum->sayaclar().kiraDisiSonuclar, 1);
}

}  // namespace
}  // namespace zentrik::deneme
