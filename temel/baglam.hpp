// The run context: cancellation, an optional deadline and the clock that
// measures both. Children inherit the clock, so a test hands in a virtual
// clock once and every wait and deadline below follows it, as does every time
// read through simdi() and duvar(). The printer connections' own time limits
// read the machine's monotonic clock instead.
//
// Waits and deadlines run on the monotonic clock: a time sync that steps
// the wall clock must neither freeze the agent nor end its waits early. The
// wall clock only says what time it is, for the log's line stamps.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "temel/hata.hpp"

namespace zentrik {

using Zaman = std::chrono::steady_clock::time_point;
using DuvarZamani = std::chrono::system_clock::time_point;
using Sure = std::chrono::nanoseconds;

// Sentinels: test them with Hata::iceriyor.
extern const Hata errIptalEdildi;
extern const Hata errSureDoldu;

class Baglam;

class Saat {
  public:
    virtual ~Saat() = default;
    virtual Zaman simdi() = 0;
    virtual DuvarZamani duvar() = 0;
    // Waits until `an` or until `b` is cancelled, whichever is first.
    virtual void bekle(const Baglam& b, Zaman an) = 0;
};

// The machine's clocks; waits really wait.
std::shared_ptr<Saat> gercekSaat();

class Baglam {
  public:
    // A root context: never cancelled by anyone but its own iptal(), no deadline.
    static Baglam kok(std::shared_ptr<Saat> saat = gercekSaat());

    // A child cancelled with its parent or by its own iptal().
    Baglam alt() const;
    // A child that also ends at `an` (or at the parent's deadline when sooner).
    Baglam sonAnla(Zaman an) const;
    Baglam sureyle(Sure s) const;
    // A child that ignores the parent's cancellation and deadline.
    Baglam iptalsiz() const;

    // Cancels this context and every cancellable descendant. Idempotent.
    // The context's callbacks run under a lock that dropping one of its
    // Kayit also takes, so a callback must not drop a registration of the same
    // context (its own included): that would wait for itself forever.
    void iptal() const;

    // Empty while the context runs; errIptalEdildi or errSureDoldu once it ended.
    Hata hata() const;
    bool bitti() const { return !hata().bos(); }
    // Zaman::max() when there is no deadline.
    Zaman sonAn() const;

    Saat& saat() const;
    Zaman simdi() const { return saat().simdi(); }

    // Runs `f` once on cancellation (at once when already cancelled), on the
    // cancelling thread. Reaching a deadline does not call it: whoever waits
    // on a deadline bounds the wait with sonAn(). Dropping the Kayit unregisters;
    // once the drop returns, the callback has either finished or never runs.
    class Kayit;
    [[nodiscard]] Kayit iptaldeCagir(std::function<void()> f) const;

    struct Dugum;

  private:
    explicit Baglam(std::shared_ptr<Dugum> d) : d_(std::move(d)) {}
    std::shared_ptr<Dugum> d_;
    friend class GercekSaat;
};

class Baglam::Kayit {
  public:
    Kayit() = default;
    Kayit(Kayit&&) noexcept;
    Kayit(const Kayit&) = delete;
    Kayit& operator=(const Kayit&) = delete;
    ~Kayit();

  private:
    friend class Baglam;
    std::weak_ptr<Dugum> dugum_;
    unsigned long long no_ = 0;
};

// The cancellable sleep: true when the whole duration passed, false when the
// context ended first.
bool uyu(const Baglam& b, Sure s);

}  // namespace zentrik
