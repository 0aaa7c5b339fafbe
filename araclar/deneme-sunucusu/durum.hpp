// The development service's state: one-time pairing codes, paired agents,
// the job queue with its leases, results and printer reports. Every change is
// written to the state file before it is answered, so a restart keeps agents
// and jobs, and a change that could not be written is not kept.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "temel/baglam.hpp"
#include "temel/hata.hpp"

namespace zentrik::deneme {

// Sentinels; the HTTP side turns each into its status code.
extern const Hata errGecersizIstek;
extern const Hata errKodGecersiz;
extern const Hata errAjanYok;
extern const Hata errAjanIptal;
extern const Hata errIsYok;
extern const Hata errJetonGecersiz;
extern const Hata errSonucVar;
extern const Hata errSonucDusuruldu;
// A long poll cut on purpose: its connection is dropped without a reply.
extern const Hata errBeklemeKesildi;

struct YaziciDurumu {
    std::string ad;
    std::string durum;
};

struct YaziciRaporu {
    std::string ajanId;
    std::string surum;
    DuvarZamani an{};
    std::vector<YaziciDurumu> yazicilar;
};

struct Ajan {
    std::string id;
    // SHA-256 of the token in hex; empty once the token was revoked.
    std::string belirtecOzeti;
    std::string makineAdi;
    std::string surum;
    DuvarZamani eslesmeAn{};
};

struct IsSonucu {
    bool basildi = false;
    std::string hata;
    DuvarZamani an{};
};

struct IsKaydi {
    std::string id;
    std::string ajanId;
    std::string hedef;
    std::string bicim;
    std::string govde;  // bytes
    std::string jeton;
    DuvarZamani eklenmeAn{};
    int64_t teslimSayisi = 0;
    DuvarZamani kiraBitis{};  // meaningful once handed out
    std::optional<IsSonucu> sonuc;
};

// Everything the state file holds.
struct Veri {
    uint64_t sonAjanNo = 0;
    uint64_t sonIsNo = 0;
    std::vector<std::string> kodOzetleri;  // SHA-256 of unused pairing codes
    std::vector<Ajan> ajanlar;
    std::vector<YaziciRaporu> raporlar;  // the latest one per agent
    std::vector<IsKaydi> isler;
};

struct Eslesme {
    std::string belirtec;
    std::string ajanId;
};

// What happened since the service started, for whoever watches a run.
struct Sayaclar {
    int64_t yaziciRaporlari = 0;     // printer reports stored
    int64_t kaydedilenSonuclar = 0;  // results stored
    int64_t dusurulenSonuclar = 0;   // valid results refused on purpose (sonuclariDusur)
    int64_t kiraDisiSonuclar = 0;    // results stored after their job's lease had run out
};

// "sirada", "kirada", "kira-doldu", "basildi" or "basarisiz".
std::string isDurumu(const IsKaydi& is, DuvarZamani simdi);

class Durum {
  public:
    // Reads the state file when it exists; a file that cannot be read is an
    // error, never silently replaced. Without a file name the state lives in
    // memory only.
    static Sonuc<std::unique_ptr<Durum>> ac(std::filesystem::path dosya, std::shared_ptr<Saat> saat,
                                            Sure kira);

    Sonuc<std::string> kodUret();
    Sonuc<Eslesme> eslestir(std::string_view kod, std::string makineAdi, std::string surum);
    // The id of the agent holding `belirtec`; none for an unknown or revoked token.
    std::optional<std::string> belirtecSahibi(std::string_view belirtec);
    Hata iptalEt(const std::string& ajanId);

    Hata yazicilariKaydet(const std::string& ajanId, std::string surum,
                          std::vector<YaziciDurumu> yazicilar);

    Sonuc<std::string> isEkle(const std::string& ajanId, std::string hedef, std::string bicim,
                              std::string govde);
    // Leases the agent's oldest job that is queued or whose lease ran out and
    // whose format is in `bicimler`, waiting up to `sure` for one to come.
    Sonuc<std::optional<IsKaydi>> isBekle(const std::string& ajanId,
                                          const std::vector<std::string>& bicimler,
                                          std::chrono::milliseconds sure);
    Hata sonucKaydet(const std::string& ajanId, const std::string& isId, const std::string& jeton,
                     bool basildi, std::string hata);
    // The next `adet` valid results are refused with errSonucDusuruldu and
    // not stored, so tests can show re-delivery.
    void sonuclariDusur(int64_t adet);

    // A test that holds every acknowledgement back learns from these when an
    // agent has one to give; a load run, what the service saw.
    Sayaclar sayaclar();

    Veri anlikGoruntu();
    DuvarZamani simdi() const { return saat_->duvar(); }
    Saat& saat() const { return *saat_; }
    Sure kira() const { return kira_; }

    // Ends every long poll at once and makes later ones return no job.
    void kapat();
    // Ends every long poll open now with errBeklemeKesildi, as a restart of
    // the service would; later ones wait as usual. Says how many there were.
    int64_t beklemeleriKes();
    // While true, every long poll, open or new, ends with errBeklemeKesildi.
    void beklemeleriKapat(bool kapali);

  private:
    Durum(std::filesystem::path dosya, std::shared_ptr<Saat> saat, Sure kira, Veri veri);
    // Applies `f` to a copy of the state and keeps it only when `f` succeeds
    // and the copy is on disk. The caller holds mu_.
    Hata degistir(const std::function<Hata(Veri&)>& f);
    // Index of the job isBekle would hand out now, if any.
    std::optional<size_t> siradakiIs(const std::string& ajanId,
                                     const std::vector<std::string>& bicimler);
    // When the agent's first running lease ends, if any runs.
    std::optional<DuvarZamani> ilkKiraBitisi(const std::string& ajanId);

    const std::filesystem::path dosya_;
    const std::shared_ptr<Saat> saat_;
    const Sure kira_;
    std::mutex mu_;
    std::condition_variable degisti_;
    Veri veri_;
    int64_t dusurulecek_ = 0;
    Sayaclar sayaclar_;
    bool kapali_ = false;
    int64_t bekleyenler_ = 0;  // long polls waiting now
    uint64_t kesmeNesli_ = 0;  // how many times the long polls were cut
    bool beklemelerKapali_ = false;
};

}  // namespace zentrik::deneme
