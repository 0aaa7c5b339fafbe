// What became of the jobs of a load run, told from the printers' copies of
// them and the results the service keeps, and what the kills met.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "testler/ortak/duzenek.hpp"

namespace zentrik::yuk {

// How a restarted agent reports a job it was printing when it stopped.
inline constexpr std::string_view durduMetni = "baski sirasinda ajan durdu; is yeniden basilmadi";

// One printer connection that carried the job.
struct Kopya {
    bool tam = false;              // every byte of the job came
    bool yaziciSifirladi = false;  // the printer's own fault reset the connection
};

enum class IsSinifi {
    basildi,     // one whole copy, reported printed
    basilamadi,  // no whole copy, reported not printed for a reason of its own
    kesildi,     // cut mid-print when the agent stopped, reported so
    durdu,       // reported stopped mid-print, with all of it or none of it at the printer
    sifirlandi,  // reported printed, reset by the printer after it took every byte
                 // (over raw TCP the sender cannot see that)
    ikiKez,      // the printer got it more than once, in part or whole
    sonucsuz,    // the service has no result for it
    yanlis,      // the result says other than what the printer got
};

IsSinifi siniflandir(const std::vector<Kopya>& kopyalar,
                     const std::optional<test::IsSonucu>& sonuc);

// A copy of job `isNo` that one printer connection carried.
struct YaziciKopyasi {
    int isNo = 0;
    Kopya kopya;
};

enum class OldurmeTuru {
    onaysiz,   // a result refused: printed, not acknowledged
    baskida,   // the first bytes of a slow job at the printer
    rastgele,  // at any moment
};

struct Oldurme {
    OldurmeTuru tur = OldurmeTuru::rastgele;
    bool anindaydi = false;  // the moment aimed at came before the kill
    int isNo = 0;            // the slow job of a kill mid-print
};

struct OldurmeOzeti {
    // Every kind: its kills, and those that came at their moment.
    std::map<OldurmeTuru, std::pair<size_t, size_t>> turler;
    size_t kesilen = 0;           // slow jobs cut by their kill
    size_t yanlisBildirilen = 0;  // of those, reported other than cut
};

struct Siniflandirma {
    std::vector<IsSinifi> siniflar;  // job number - 1 -> what became of it
    OldurmeOzeti oldurmeler;
};

// Jobs 1 to sonuclar.size(), `sonuclar[no - 1]` the result the service keeps
// for job `no`, with every copy the printers got and the run's kills.
Siniflandirma isleriSiniflandir(const std::vector<YaziciKopyasi>& kopyalar,
                                const std::vector<std::optional<test::IsSonucu>>& sonuclar,
                                const std::vector<Oldurme>& oldurmeler);

}  // namespace zentrik::yuk
