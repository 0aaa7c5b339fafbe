// One load run: the development service and the virtual printer with their
// faults, a freshly paired agent, and the jobs fed to it; then the checks
// and the one block of figures.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "araclar/yuk-denemesi/is_uretici.hpp"

namespace zentrik::yuk {

struct KosuAyarlari {
    int isSayisi = 10000;
    Karisim karisim = Karisim::karisik;
    int fisSatiri = 40;
    bool arizali = true;
    uint64_t tohum = 1;
    // Kill the agent this many times over the jobs and start it again each
    // time: a third right after a print whose result is not acknowledged, a
    // third in the middle of a print to a slow printer, a third at random.
    bool yenidenBaslat = false;
    int oldurmeSayisi = 0;
    // Every 16th job a receipt to one of three more printers: one whose
    // paper runs out, one with its cover open, one that never answers.
    bool yaziciDurumlari = false;
    // Instead of jobs: the paired agent left waiting on its long polls
    // this many seconds.
    int64_t bostaSaniye = 0;
    // How the agent is started: its path, or Wine's runner, prefix and exe.
    std::vector<std::string> ajanKomutu;
    bool wine = false;
    std::string dizin;
};

// 0 when every goal was met, 1 when one was not or the run failed.
int kosuCalistir(const KosuAyarlari& a, std::ostream& cikti);

}  // namespace zentrik::yuk
