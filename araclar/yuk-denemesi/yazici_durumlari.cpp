/*
 * Runs three virtual printers in awkward states next to a load run and tells what reached their
 * paper. baslat starts them, hedef sends every 16th job to one of them in turn, bitti compares
 * their connection records with their job files, and kopyalar decodes those files into copies with
 * a time.
 */
#include "araclar/yuk-denemesi/yazici_durumlari.hpp"

#include <filesystem>

namespace zentrik::yuk {

namespace {

namespace fs = std::filesystem;

// Paper for three 40-line receipts (87 KB each), so that it runs out in the
// middle of the third.
const std::vector<std::vector<std::string>> durumlar = {
    {"-durum", "kagit-biter=262144"},
    {"-durum", "kapak-acik"},
    {"-durum", "sessiz"},
};
// A 40-line receipt takes some tens of milliseconds, so the agent's wait for
// the printer's confirmation is part of the run.
const std::vector<std::string> baskiHizi = {"-baski-hizi", "1048576"};
// One job in this many goes to these printers.
constexpr int kPay = 16;

}  // namespace

std::optional<Baski> kagittakiBaski(const test::YaziciBaglantisi& kayit, std::string_view bayt,
                                    const std::function<IsTanimi(int no)>& isTanimi) {
    if (kayit.basilan == 0) return std::nullopt;
    std::optional<Baski> b = baskiCoz(bayt, isTanimi);
    // All bytes may have arrived while some never got onto paper, as when the roll runs out; such
    // a copy is not whole.
    if (b) b->tam = b->tam && kayit.basilmayan == 0;
    return b;
}

Sonuc<DurumluYazicilar> DurumluYazicilar::baslat(const std::string& dizin) {
    DurumluYazicilar d;
    for (size_t i = 0; i < durumlar.size(); ++i) {
        // Each printer gets its own directory, since job files are named by connection number and
        // would otherwise share names.
        const std::string alt = dizin + "/durumlu-yazici-" + std::to_string(i + 1);
        fs::create_directories(alt);
        std::vector<std::string> ek = durumlar[i];
        ek.insert(ek.end(), baskiHizi.begin(), baskiHizi.end());
        d.yazicilar_.push_back(DENE(test::SanalYazici::baslat(alt, "oku", 2048, ek)));
    }
    return d;
}

std::optional<std::string> DurumluYazicilar::hedef(int no) const {
    if (no % kPay != 0) return std::nullopt;
    // Job 16 gives 1, the printer with its cover open; 32 gives 2, the silent one; 48 gives 0, the
    // one short of paper. The list must not be empty, which baslat sees to.
    return yazicilar_[static_cast<size_t>(no / kPay) % yazicilar_.size()].hedef();
}

Sonuc<bool> DurumluYazicilar::bitti() const {
    for (const test::SanalYazici& y : yazicilar_) {
        // kopyalar looks for one .bin file per connection record, so a printer whose counts differ
        // is not settled yet.
        if (DENE(y.baglantilar()).size() != y.isDosyalari(".bin").size()) return false;
    }
    return true;
}

Sonuc<std::vector<KagitKopyasi>> DurumluYazicilar::kopyalar(
    const std::function<IsTanimi(int no)>& isTanimi) const {
    std::vector<KagitKopyasi> k;
    for (const test::SanalYazici& y : yazicilar_) {
        for (const test::YaziciBaglantisi& b : DENE(y.baglantilar())) {
            char ad[32];
            std::snprintf(ad, sizeof ad, "/is-%04d.bin", b.no);
            const std::string yol = y.isDizini() + ad;
            const std::optional<Baski> baski = kagittakiBaski(b, test::dosyaIcerigi(yol), isTanimi);
            // Nothing on paper, or nothing that decodes to a job: no copy to count.
            if (!baski) continue;
            std::error_code e;
            const auto an = fs::last_write_time(yol, e);
            // File times have their own clock; moved to the system clock they can be compared with
            // other wall-clock times.
            k.push_back({*baski, std::chrono::time_point_cast<std::chrono::system_clock::duration>(
                                     fs::file_time_type::clock::to_sys(an))});
        }
    }
    return k;
}

}  // namespace zentrik::yuk
