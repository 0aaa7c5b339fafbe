// The job journal: the jobs the agent has in hand and those it printed, on
// disk in the settings folder, so that neither a crash nor a power cut makes
// it print a job twice or leaves a job without a result. The job loop is its
// one writer.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ajan/gunluk.hpp"
#include "ajan/is.hpp"
#include "temel/baglam.hpp"
#include "temel/dosya.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// What a job in hand when the agent stopped is reported with: its outcome is
// unknown, so it is never printed again by the agent's own decision.
extern const Hata errAjanDurdu;

enum class DefterDurumu { elde, basildi, basilmadi };

// One job the journal remembers.
struct DefterKaydi {
    std::string id;
    std::string jeton;
    int64_t kiraMs = 0;
    Zaman alindigiAn{};  // the zero time when not known, as in Is
    Zaman an{};          // when the job was first written down
    DefterDurumu durum = DefterDurumu::elde;
    std::string hata;  // not printed: the text that is reported

    bool operator==(const DefterKaydi&) const = default;
};

// The job as result delivery needs it: id, token and lease.
Is kayittakiIs(const DefterKaydi& k);
// The print error to report: none when printed, errAjanDurdu when in hand.
Hata kayittakiHata(const DefterKaydi& k);

// What the reader made of a journal's text.
struct DefterOkumasi {
    std::vector<DefterKaydi> kayitlar;  // in the order the jobs were first written down
    bool yarimSon = false;              // the last record was cut short and is left out
    Hata bozukluk;                      // why something before it could not be read
};

// `simdi` and `duvar` are the monotonic and the wall clock read at one moment:
// they turn the file's wall-clock times into monotonic ones and back.
DefterOkumasi defterOku(std::string_view metin, Zaman simdi, DuvarZamani duvar);
// The whole journal for these entries, as the reader reads it.
std::string defterMetni(const std::vector<DefterKaydi>& kayitlar, Zaman simdi, DuvarZamani duvar);

// `dizin`/is-defteri.jsonl, the journal's path.
std::string isDefteriYolu(const std::string& dizin);

// How the journal's file is read: dosyaOku, or a substitute.
using DefterOkuyucu = std::function<Sonuc<std::string>(const std::string& yol)>;

// The journal in memory and on disk. Memory is the record the loop goes by;
// a write that the disk does not take leaves memory changed all the same,
// returns its error, and makes the next write rewrite the whole file.
// An entry leaves only when the service has its result or refuses it (sil),
// however old it is; past kEnCokKayit entries the oldest goes, with a line.
class IsDefteri {
  public:
    static constexpr size_t kEnCokKayit = 1000;

    // Reads the journal at `yol` (none there: an empty one). A torn last
    // record is logged and left out. A file that cannot be read whole is
    // logged, moved aside and started again with what could be read; one
    // that cannot be read at all, after a second of trying, is moved aside
    // and started again empty. Until it is moved aside, nothing is written
    // over it. `b` bounds the second of trying.
    IsDefteri(std::string yol, const Baglam& b, Gunluk& gunluk,
              const DefterOkuyucu& oku = dosyaOku);

    // The entry of the job, if any; valid until the next call.
    const DefterKaydi* bul(const std::string& id) const;
    std::vector<DefterKaydi> kayitlar() const { return kayitlar_; }
    // Whether the file holds what memory holds: no write has failed since
    // the last one that went through.
    bool dosyaGuncel() const { return !yenidenYazilmali_; }

    // The job is about to go to the printer; on the disk when this returns.
    Hata elde(const Is& is);
    // The token and lease of a job handed out again, its state kept; on the disk.
    Hata yenidenVerildi(const Is& is);
    // How the print ended; on the disk when this returns.
    Hata sonuc(const std::string& id, bool basildi, std::string hata);
    // The service has the result, or refuses it for good. Not waited onto the
    // disk: lost in a power cut, the entry is only delivered once more.
    Hata sil(const std::string& id);

  private:
    // Why the file at yol_ is to be moved aside before anything is written there.
    enum class Sorun { bozuk, okunamadi };
    struct Kenar {
        Sorun sorun;
        Hata neden;
    };

    Sonuc<std::string> israrlaOku(const Baglam& b, const DefterOkuyucu& oku);
    void kenaraAlinacak(Sorun sorun, const Hata& neden);
    Hata kenaraAl();
    std::string kenarNedeni() const;
    std::vector<std::string> sigdir();
    DefterKaydi* kayit(const std::string& id);
    Hata yaz(const DefterKaydi& k, Kalicilik kalicilik);
    Hata ekle(const std::string& satir, Kalicilik kalicilik);
    Hata yenidenYaz();

    std::string yol_;
    Saat& saat_;
    Gunluk& gunluk_;
    std::vector<DefterKaydi> kayitlar_;
    uint64_t boy_ = 0;  // the file's length as this object wrote it
    uint64_t sikistirmaSiniri_;
    bool yenidenYazilmali_ = false;  // the file may not hold what memory holds
    std::optional<Kenar> kenar_;     // the file not yet moved aside
};

}  // namespace zentrik
