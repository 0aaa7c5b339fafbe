// What became of one job of a load run, told from the printer's copies of it
// and the result the service keeps.
#pragma once

#include <optional>
#include <string_view>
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

}  // namespace zentrik::yuk
