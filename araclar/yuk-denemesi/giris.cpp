// yuk-denemesi: the agent under load and faults, or waiting idle, measured
// (see the README's performance section).
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "araclar/yuk-denemesi/kosu.hpp"
#include "temel/bayrak.hpp"
#include "temel/konsol.hpp"

using namespace zentrik;

// Turns the flags into one KosuAyarlari and hands it to kosuCalistir, which does the whole run.
// Flags are parsed and checked before a directory is made or a process started, so a bad one costs
// nothing and exits with 2. Exit code 1 means the setup or the run failed or a goal was not met; 0
// means every goal was met, or help was asked for.
int main(int argc, char** argv) {
    const auto cikti = standartCikti();
    int64_t isSayisi = 0, fisSatiri = 0, tohum = 0, bosta = 0, oldurme = 0;
    std::string tur, windows, dizin;
    bool arizasiz = false, yenidenBaslat = false, yaziciDurumlari = false;
    BayrakKumesi b("yuk-denemesi", *cikti);
    b.tamsayi(&isSayisi, "is", 10000, "verilecek is sayisi");
    b.metin(&tur, "tur", "karisik", "karisik, ham ya da fis");
    b.tamsayi(&fisSatiri, "fis-satir", 40, "-tur fis ile bir fisin satir sayisi");
    b.mantiksal(&arizasiz, "arizasiz", false, "sunucu ve yazici arizasiz calisir");
    b.tamsayi(&tohum, "tohum", 1, "arizalari ve isleri ceken sayi ureticinin tohumu");
    b.mantiksal(&yenidenBaslat, "yeniden-baslat", false,
                "ajan SIGKILL ile oldurulup yeniden baslatilir: baski ile onayi arasinda, yavas "
                "yaziciya baski sirasinda ve rastgele anlarda");
    b.tamsayi(&oldurme, "oldurme", 120, "-yeniden-baslat ile islere yayilan oldurme sayisi");
    b.mantiksal(&yaziciDurumlari, "yazici-durumlari", false,
                "her 16. is kagidi biten, kapagi acik ya da hic yanit vermeyen bir yaziciya giden "
                "bir fis olur; bunlarda basildi, kagida tam cikti demektir");
    b.tamsayi(&bosta, "bosta", 0, "is vermeden ajani bu kadar saniye bosta olcer");
    b.metin(&windows, "windows", "", "Linux ajani yerine Wine altinda calisacak Windows exe'si");
    b.metin(&dizin, "dizin", "", "calisma dizini (bos: gecici bir dizin, basarida silinir)");
    // Asking for help also comes back as an error, so it is told apart here to exit with 0.
    if (Hata h = b.ayristir({argv + 1, argv + argc})) {
        return h.iceriyor(errYardimIstendi) ? 0 : 2;
    }
    yuk::KosuAyarlari a;
    if (tur == "karisik" || tur == "ham" || tur == "fis") {
        a.karisim = tur == "ham"   ? yuk::Karisim::ham
                    : tur == "fis" ? yuk::Karisim::fis
                                   : yuk::Karisim::karisik;
    } else {
        std::cout << "yuk-denemesi: -tur karisik, ham ya da fis olmali\n";
        return 2;
    }
    // These limits also keep the narrowing casts to int below from losing anything.
    if (isSayisi < 1 || isSayisi > 1000000 || fisSatiri < 1 || fisSatiri > 200 || bosta < 0) {
        std::cout << "yuk-denemesi: -is 1..1000000, -fis-satir 1..200, -bosta en az 0 olmali\n";
        return 2;
    }
    // Between two kills a few jobs, so each kill has one to aim at.
    if (yenidenBaslat && (oldurme < 3 || isSayisi < 5 * (oldurme + 1))) {
        // The three kinds of kill take turns, so three kills are the fewest that try each. The
        // default 120 kills need 5 x 121 = 605 jobs, which makes every share between kills 5 jobs.
        std::cout << "yuk-denemesi: -oldurme en az 3, -is en az 5 x (-oldurme + 1) olmali\n";
        return 2;
    }
    a.isSayisi = static_cast<int>(isSayisi);
    a.fisSatiri = static_cast<int>(fisSatiri);
    // Idle, nothing is to be measured but the agent's own waiting.
    a.arizali = !arizasiz && bosta == 0;
    // A negative seed wraps to a large unsigned one and still repeats the same run.
    a.tohum = static_cast<uint64_t>(tohum);
    a.yenidenBaslat = yenidenBaslat;
    a.oldurmeSayisi = static_cast<int>(oldurme);
    // Above 0, kosuCalistir waits this long and queues no job.
    a.bostaSaniye = bosta;
    a.yaziciDurumlari = yaziciDurumlari;
    // Noted before `dizin` is filled in below, since the clean-up at the end depends on it.
    const bool geciciDizin = dizin.empty();
    if (geciciDizin) {
        // mkdtemp writes the name it chose over the X's, so this has to be a writable array.
        char sablon[] = "/tmp/yuk-denemesi.XXXXXX";
        if (mkdtemp(sablon) == nullptr) {
            std::cout << "yuk-denemesi: gecici dizin olusturulamadi\n";
            return 1;
        }
        dizin = sablon;
    }
    a.dizin = std::filesystem::absolute(dizin).string();
    if (windows.empty()) {
        a.ajanKomutu = {ZENTRIK_AJAN};
    } else {
        a.wine = true;
        // The agent's own flags are appended to this list at each start, so the program must stay
        // last.
        a.ajanKomutu = {std::string(ZENTRIK_KAYNAK_DIZINI) + "/scripts/wine-calistir",
                        a.dizin + "/wine-onek", std::filesystem::absolute(windows).string()};
    }
    const int kod = yuk::kosuCalistir(a, std::cout);
    // A directory the user named is kept even on success. With the error code overload, a failed
    // removal neither throws nor changes the exit code.
    if (kod == 0 && geciciDizin) {
        std::error_code e;
        std::filesystem::remove_all(dizin, e);
    } else if (kod != 0) {
        std::cout << "yuk-denemesi: ciktilar " << a.dizin << " dizininde\n";
    }
    return kod;
}
