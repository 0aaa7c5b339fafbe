// Printers in the states a till meets, for runs that ask for them: one whose
// paper runs out during the run, one with its cover open, one that never
// answers. A job to them counts by what reached paper, which their records
// tell, not by the bytes they took.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "araclar/yuk-denemesi/is_uretici.hpp"
#include "testler/ortak/duzenek.hpp"

namespace zentrik::yuk {

// What one connection got on paper: the job it carried, and whether every
// byte of it printed. Nothing when none of it printed or it carried no job.
std::optional<Baski> kagittakiBaski(const test::YaziciBaglantisi& kayit, std::string_view bayt,
                                    const std::function<IsTanimi(int no)>& isTanimi);

struct KagitKopyasi {
    Baski baski;
    std::chrono::system_clock::time_point an;  // when its job file was last written
};

class DurumluYazicilar {
  public:
    // Each in a folder of its own under `dizin`.
    static Sonuc<DurumluYazicilar> baslat(const std::string& dizin);

    // The target of job `no` when it is one of theirs: every 16th job, in
    // turn. Theirs are receipts, which the agent checks with the printer.
    std::optional<std::string> hedef(int no) const;
    // Every connection they took has been recorded.
    Sonuc<bool> bitti() const;
    Sonuc<std::vector<KagitKopyasi>> kopyalar(
        const std::function<IsTanimi(int no)>& isTanimi) const;

  private:
    std::vector<test::SanalYazici> yazicilar_;
};

}  // namespace zentrik::yuk
