// Following one spooled job after its document has ended, until the spooler
// has printed it or given up on it, written against three spooler calls so
// that it runs on any system.
#pragma once

#include <string>

#include "ajan/yazici_turleri.hpp"
#include "temel/baglam.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// Where one job stands in its queue.
enum class IsAsamasi {
    bekliyor,  // queued, held or printing, with no fault of its own
    takildi,   // held up by a fault of its own that may still clear (a stopped job, error bits)
    basildi,   // complete
    dustu,     // out of the queue unprinted: aborted, cancelled, deleted
    yok,       // the spooler no longer knows the job
};

struct IsHali {
    IsAsamasi asama = IsAsamasi::bekliyor;
    // The word the job's own state points to, for a stuck job.
    YaziciDurumu soz = YaziciDurumu::hata;
    std::string aciklama;  // what the spooler says of the job, as it says it
};

struct KuyrukHali {
    YaziciDurumu soz = YaziciDurumu::hazir;
    std::string aciklama;  // what the spooler says of the queue, as it says it
};

// The spooler calls about one job that has been queued.
class SpoolerIsi {
  public:
    virtual ~SpoolerIsi() = default;
    virtual IsHali isHali() = 0;
    virtual KuyrukHali kuyrukHali() = 0;
    // Takes the job out of the queue, so that it can never print later.
    virtual Hata sil() = 0;
};

// A fault that lasts this long is not a passing one: the job is taken out.
inline constexpr Sure kArizaSabri = std::chrono::seconds(3);

// Follows the job until it has printed (no error) or failed ("yazici WORD:
// what the spooler said"). A job that fails, stays stuck for kArizaSabri, or
// still waits when `b` reaches its deadline is taken out of the queue and
// reported not printed. Cancelling `b` ends the follow-up as its deadline
// does; the loop hands in a context that a stop request does not cancel.
Hata isiTakipEt(const Baglam& b, SpoolerIsi& is);

// The time polls wait, growing from 10 milliseconds by half each time to two
// seconds, so that a job that prints at once is seen at once and a long wait
// costs little.
Sure takipAraligi(int yoklama);

}  // namespace zentrik
