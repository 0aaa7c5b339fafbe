// The "/yonetim/" endpoints: what a developer or a test does to the service
// from outside the agent API. The service listens on loopback only, so they
// carry no token of their own.
#include <ctime>

#include "araclar/deneme-sunucusu/durum_dosyasi.hpp"
#include "araclar/deneme-sunucusu/servis.hpp"
#include "temel/metin.hpp"

namespace zentrik::deneme {

namespace {

using httplib::Request;
using httplib::Response;

// Formats an instant as UTC with whole seconds, so two events within the same second read alike in
// the listings. gmtime_r fills the local tm rather than a shared static one, which matters because
// httplib runs handlers on several threads.
std::string anMetni(DuvarZamani an) {
    std::time_t t = std::chrono::system_clock::to_time_t(an);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char tampon[32];
    // The trailing Z is literal text and holds only because tm was filled in UTC. A result such as
    // 2024-01-02T03:04:05Z takes 20 characters plus the terminator, well inside the 32 of tampon.
    std::strftime(tampon, sizeof tampon, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return tampon;
}

std::string ajanlarListesi(const Veri& v) {
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("ajanlar").dizi([&] {
            for (const auto& a : v.ajanlar) {
                y.nesne([&] {
                    y.anahtar("id").metin(a.id);
                    y.anahtar("makineAdi").metin(a.makineAdi);
                    y.anahtar("surum").metin(a.surum);
                    y.anahtar("eslesmeAn").metin(anMetni(a.eslesmeAn));
                    // Revocation is derived rather than read from a flag: an agent whose
                    // belirtecOzeti is empty is listed as revoked, and its row stays in the list.
                    y.anahtar("iptal").mantiksal(a.belirtecOzeti.empty());
                });
            }
        });
    });
    return y.cikti();
}

std::string yazicilarListesi(const Veri& v) {
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("raporlar").dizi([&] {
            for (const auto& r : v.raporlar) {
                // raporYaz leaves the form of a time to its caller. The lambda passed here writes
                // it as text through anMetni, like the other times in these listings.
                raporYaz(y, r, [](JsonYazar& j, DuvarZamani an) { j.metin(anMetni(an)); });
            }
        });
    });
    return y.cikti();
}

// A job's state depends on the time as well as on the job, so the caller passes one simdi and
// every row is judged at that same moment.
std::string islerListesi(const Veri& v, DuvarZamani simdi) {
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("isler").dizi([&] {
            for (const auto& is : v.isler) {
                y.nesne([&] {
                    y.anahtar("id").metin(is.id);
                    y.anahtar("ajanId").metin(is.ajanId);
                    y.anahtar("hedef").metin(is.hedef);
                    y.anahtar("bicim").metin(is.bicim);
                    // Only the size of govde in bytes is listed, which keeps the content of the
                    // jobs out of the answer.
                    y.anahtar("boyut").tamsayi(static_cast<int64_t>(is.govde.size()));
                    y.anahtar("durum").metin(isDurumu(is, simdi));
                    y.anahtar("teslimSayisi").tamsayi(is.teslimSayisi);
                    y.anahtar("eklenmeAn").metin(anMetni(is.eklenmeAn));
                });
            }
        });
    });
    return y.cikti();
}

std::string sonuclarListesi(const Veri& v) {
    // Holds pointers into v.isler, so sorting copies no job. They stay valid because v is const
    // here and outlives the function's work.
    std::vector<const IsKaydi*> bitenler;
    for (const auto& is : v.isler) {
        // Jobs without a result are left out here, and that is what allows the sort and the loop
        // below to dereference sonuc unchecked.
        if (is.sonuc) bitenler.push_back(&is);
    }
    // Orders by the time of the result, not by the order of the jobs. Being stable, it keeps jobs
    // with equal times in their v.isler order, so the listing is repeatable.
    std::stable_sort(bitenler.begin(), bitenler.end(), [](const IsKaydi* a, const IsKaydi* b) {
        return a->sonuc->an < b->sonuc->an;
    });
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("sonuclar").dizi([&] {
            for (const IsKaydi* is : bitenler) {
                y.nesne([&] {
                    y.anahtar("isId").metin(is->id);
                    y.anahtar("ajanId").metin(is->ajanId);
                    y.anahtar("basildi").mantiksal(is->sonuc->basildi);
                    y.anahtar("hata").metin(is->sonuc->hata);
                    y.anahtar("an").metin(anMetni(is->sonuc->an));
                });
            }
        });
    });
    return y.cikti();
}

std::string sayaclarYaz(const Sayaclar& s, int64_t bakimYanitlari, const ArizaKatmani* ariza) {
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("yaziciRaporlari").tamsayi(s.yaziciRaporlari);
        y.anahtar("kaydedilenSonuclar").tamsayi(s.kaydedilenSonuclar);
        y.anahtar("dusurulenSonuclar").tamsayi(s.dusurulenSonuclar);
        y.anahtar("kiraDisiSonuclar").tamsayi(s.kiraDisiSonuclar);
        y.anahtar("bakimYanitlari").tamsayi(bakimYanitlari);
        y.anahtar("arizalar").dizi([&] {
            // ariza may be null. The return leaves only this lambda, so the arizalar key is still
            // written, with an empty array.
            if (ariza == nullptr) return;
            for (const auto& sayi : ariza->sayilar()) {
                y.nesne([&] {
                    y.anahtar("ad").metin(sayi.first);
                    y.anahtar("sayi").tamsayi(sayi.second);
                });
            }
        });
    });
    return y.cikti();
}

std::string isteklerListesi(const std::vector<Istek>& istekler) {
    JsonYazar y;
    y.nesne([&] {
        y.anahtar("istekler").dizi([&] {
            for (const Istek& i : istekler) {
                y.nesne([&] {
                    y.anahtar("ms").tamsayi(i.ms);
                    y.anahtar("ajanId").metin(i.ajanId);
                    y.anahtar("yol").metin(i.yol);
                    y.anahtar("bakim").mantiksal(i.bakim);
                });
            }
        });
    });
    return y.cikti();
}

std::string tekUye(const char* ad, const std::string& deger) {
    JsonYazar y;
    y.nesne([&] { y.anahtar(ad).metin(deger); });
    return y.cikti();
}

}  // namespace

// Registers the handlers on http_. They capture this, so the Servis has to outlive any request
// being served. A handler that can fail answers through hataYanitla and returns at once, so a
// refused request never reaches the success answer below it.
void Servis::yonetimYollariniKur() {
    http_.Post("/yonetim/kod", [this](const Request&, Response& y) {
        auto kod = durum_.kodUret();
        if (!kod) return hataYanitla(y, kod.error());
        jsonYanitla(y, tekUye("kod", *kod));
    });

    http_.Post("/yonetim/isler", [this](const Request& r, Response& y) {
        std::string ajanId, hedef, bicim, govdeB64;
        Hata h = govdeOku(r, [&](JsonAlanlar& f) {
            f.metin("ajanId", ajanId);
            f.metin("hedef", hedef);
            f.metin("bicim", bicim);
            f.metin("govde", govdeB64);
        });
        if (h) return hataYanitla(y, h);
        // Decoding comes before isEkle, so a body that is not base64 gets a 400 and adds no job.
        auto govde = base64Coz(govdeB64);
        if (!govde) return hataYanitla(y, 400, "govde base64 degil");
        auto id = durum_.isEkle(ajanId, std::move(hedef), std::move(bicim), std::move(*govde));
        if (!id) return hataYanitla(y, id.error());
        jsonYanitla(y, tekUye("id", *id));
    });

    // The group matches one path segment without a slash: /yonetim/ajanlar/a1/iptal hands "a1" to
    // iptalEt.
    http_.Post(R"(/yonetim/ajanlar/([^/]+)/iptal)", [this](const Request& r, Response& y) {
        if (Hata h = durum_.iptalEt(r.matches[1])) return hataYanitla(y, h);
        y.status = 204;
    });

    http_.Post("/yonetim/sonuc-dusur", [this](const Request& r, Response& y) {
        int64_t adet = 0;
        // Tells a missing adet from an explicit 0, which the initial value alone could not: the
        // first gets a 400, the second goes on to sonuclariDusur.
        bool adetGeldi = false;
        if (Hata h = govdeOku(r, [&](JsonAlanlar& f) { f.tamsayi("adet", adet, adetGeldi); })) {
            return hataYanitla(y, h);
        }
        if (!adetGeldi) return hataYanitla(y, 400, "adet gerekli");
        durum_.sonuclariDusur(adet);
        y.status = 204;
    });

    http_.Post("/yonetim/bakim", [this](const Request& r, Response& y) {
        int64_t sureMs = 0;
        bool sureGeldi = false;
        std::string yenidenDene;
        if (Hata h = govdeOku(r, [&](JsonAlanlar& f) {
                f.tamsayi("sureMs", sureMs, sureGeldi);
                f.metin("yenidenDene", yenidenDene);
            })) {
            return hataYanitla(y, h);
        }
        // Zero is accepted; a missing or negative duration is refused before bakimaAl changes
        // anything. yenidenDene is not checked here and is handed over as read.
        if (!sureGeldi || sureMs < 0) return hataYanitla(y, 400, "sureMs gerekli");
        bakimaAl(std::chrono::milliseconds(sureMs), std::move(yenidenDene));
        y.status = 204;
    });
    http_.Post("/yonetim/kapan", [this](const Request& r, Response& y) {
        int64_t sureMs = 0;
        bool sureGeldi = false;
        if (Hata h = govdeOku(r, [&](JsonAlanlar& f) { f.tamsayi("sureMs", sureMs, sureGeldi); })) {
            return hataYanitla(y, h);
        }
        if (!sureGeldi || sureMs < 0) return hataYanitla(y, 400, "sureMs gerekli");
        // A false from kapan becomes a 409, so the caller can tell a refused request from a
        // shutdown it started itself.
        if (!kapan(std::chrono::milliseconds(sureMs))) {
            return hataYanitla(y, 409, "sunucu zaten kapaniyor");
        }
        y.status = 204;
    });
    http_.Post("/yonetim/kes", [this](const Request&, Response& y) {
        JsonYazar j;
        // The waits are cut while the answer is being built: beklemeleriKes does the work and its
        // return value is the count reported.
        j.nesne([&] { j.anahtar("kesilen").tamsayi(durum_.beklemeleriKes()); });
        jsonYanitla(y, j.cikti());
    });

    http_.Get("/yonetim/sayaclar", [this](const Request&, Response& y) {
        // The figures come from three sources through separate calls, so under load they need not
        // describe one single instant.
        jsonYanitla(y, sayaclarYaz(durum_.sayaclar(), bakimYanitlari(), ariza_));
    });

    http_.Get("/yonetim/istekler", [this](const Request& r, Response& y) {
        // Without the parameter the listing starts from 0. Text that does not parse gets a 400
        // instead of silently falling back to that default.
        int64_t sonra = 0;
        if (r.has_param("sonra")) {
            const Sonuc<int64_t> n = tamsayiOku(r.get_param_value("sonra"), 10);
            if (!n) return hataYanitla(y, 400, "sonra gecersiz");
            sonra = *n;
        }
        jsonYanitla(y, isteklerListesi(istekKaydi_.liste(sonra)));
    });

    http_.Get("/yonetim/ajanlar", [this](const Request&, Response& y) {
        // The snapshot is a temporary that lives until the whole statement ends, so the list
        // function can safely take it by reference.
        jsonYanitla(y, ajanlarListesi(durum_.anlikGoruntu()));
    });
    http_.Get("/yonetim/yazicilar", [this](const Request&, Response& y) {
        jsonYanitla(y, yazicilarListesi(durum_.anlikGoruntu()));
    });
    http_.Get("/yonetim/isler", [this](const Request&, Response& y) {
        // The time comes from durum_ rather than straight from the system clock, so job states
        // follow the clock that durum_ itself goes by.
        jsonYanitla(y, islerListesi(durum_.anlikGoruntu(), durum_.simdi()));
    });
    http_.Get("/yonetim/sonuclar", [this](const Request&, Response& y) {
        jsonYanitla(y, sonuclarListesi(durum_.anlikGoruntu()));
    });
}

}  // namespace zentrik::deneme
