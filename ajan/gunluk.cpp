#include "ajan/gunluk.hpp"

#include <chrono>

#include "temel/zaman.hpp"

namespace zentrik {

namespace {

// Taken as the count at opening: a file over the cap is emptied by its path
// first; when that fails the old size stands, so the first line empties it.
int64_t baslangicBoyutu(const std::string& yol, int64_t sinir) {
    const Sonuc<int64_t> boyut = dosyaBoyutu(yol);
    if (!boyut) return 0;
    if (*boyut > sinir && !dosyaKes(yol, 0)) return 0;
    return *boyut;
}

}  // namespace

Gunluk::Gunluk(std::shared_ptr<Yazar> hedef, std::shared_ptr<Saat> saat)
    : hedef_(std::move(hedef)), saat_(std::move(saat)) {}

void Gunluk::yaz(std::string_view mesaj) {
    std::lock_guard kilit(mu_);
    std::string satir = takvimMetni(saat_->duvar()) + " ";
    satir.append(mesaj);
    if (mesaj.empty() || mesaj.back() != '\n') satir += '\n';
    // The log is where failures are told; one it cannot write has nowhere
    // else to go, and the agent goes on without it.
    static_cast<void>(hedef_->Write(satir));
}

sinirliDosya::sinirliDosya(std::unique_ptr<Dosya> f, int64_t sinir, int64_t yazilan)
    : f_(std::move(f)), sinir_(sinir), yazilan_(yazilan) {}

YazmaSonucu sinirliDosya::Write(std::string_view veri) {
    if (yazilan_ + static_cast<int64_t>(veri.size()) > sinir_) {
        if (Hata h = f_->Truncate(0)) return {0, h};
        if (Sonuc<int64_t> konum = f_->Seek(0, Nereden::bas); !konum) return {0, konum.error()};
        yazilan_ = 0;
    }
    YazmaSonucu s = f_->Write(veri);
    yazilan_ += static_cast<int64_t>(s.yazilan);
    return s;
}

Hata sinirliDosya::Close() { return f_->Close(); }

YazmaSonucu CokluYazar::Write(std::string_view veri) {
    for (const std::shared_ptr<Yazar>& h : hedefler_) {
        YazmaSonucu s = h->Write(veri);
        if (s.hata) return s;
        if (s.yazilan != veri.size()) return {s.yazilan, Hata("short write")};
    }
    return {veri.size(), {}};
}

std::string gunlukYolu(const std::string& dizin) { return yolBirlestir(dizin, "ajan.log"); }

Sonuc<AcikGunluk> gunlukAcSinirli(const std::string& dizin, int64_t sinir,
                                  std::shared_ptr<Yazar> konsol) {
    DENE(dizinleriOlustur(dizin));
    const std::string yol = gunlukYolu(dizin);
    const int64_t yazilan = baslangicBoyutu(yol, sinir);
    std::unique_ptr<Dosya> f = DENE(yazmayaAc(yol));
    // On a failed seek the file's destructor closes it.
    DENE(f->Seek(0, Nereden::son));
    auto dosya = std::make_shared<sinirliDosya>(std::move(f), sinir, yazilan);
    auto cikis = std::make_shared<CokluYazar>(
        std::initializer_list<std::shared_ptr<Yazar>>{dosya, std::move(konsol)});
    return AcikGunluk{std::make_unique<Gunluk>(std::move(cikis)), std::move(dosya)};
}

Sonuc<AcikGunluk> gunlukAc(const std::string& dizin, std::shared_ptr<Yazar> konsol) {
    return gunlukAcSinirli(dizin, gunlukSiniri, std::move(konsol));
}

}  // namespace zentrik
