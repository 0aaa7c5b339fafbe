#include "araclar/yuk-denemesi/is_uretici.hpp"

#include <cmath>
#include <random>

#include "araclar/sanal-yazici/komut_akisi.hpp"
#include "temel/metin.hpp"

namespace zentrik::yuk {

namespace {

std::string sonIsareti(int no) { return "ZSOAK-SON " + std::to_string(no) + ";"; }

std::mt19937_64 uretec(int no, uint64_t tohum) {
    std::seed_seq s{tohum, static_cast<uint64_t>(no)};
    return std::mt19937_64(s);
}

// Text lines the printer's ESC/POS reader passes over as plain text.
std::string hamGovde(int no, size_t boyut) {
    std::string g = basIsareti(no) + "\n";
    for (int satir = 1; g.size() < boyut; ++satir) {
        g += "satir " + std::to_string(satir) + ": zentrik-ajan ham is " + std::to_string(no) +
             " abcdefghijklmnopqrstuvwxyz 0123456789\n";
    }
    g.resize(boyut);
    return g + sonIsareti(no);
}

std::string hamAdim(const std::string& bayt) {
    return R"({"tur":"ham","veri":")" + base64Kodla(bayt) + R"("})";
}

std::string cizimAdimi(const std::string& metin, bool kalin) {
    return R"({"tur":"cizim","metin":")" + metin + R"(","hiza":"sol","kalin":)" +
           (kalin ? "true" : "false") + R"(,"boyut":1,"ters":false})";
}

std::string fisGovdesi(int no, int satirSayisi) {
    std::string adimlar = hamAdim("\x1b@" + basIsareti(no));
    for (int i = 1; i <= satirSayisi; ++i) {
        adimlar +=
            "," + cizimAdimi("Ürün " + std::to_string(i) + " çay şeker   " + std::to_string(i) +
                                 " x 12,50   " + std::to_string(no % 1000) + ",00",
                             i == satirSayisi);
    }
    adimlar += "," + hamAdim(sonIsareti(no));
    return R"({"surum":1,"kagitMm":80,"kopya":1,"olcu":{"genislikNokta":576,"sutun":48,)"
           R"("yaziYukseklikNokta":24,"satirAdimNokta":30,"seritYukseklikNokta":24,)"
           R"("belgeSiniriBayt":65536,"ciktiSiniriBayt":1048576},"adimlar":[)" +
           adimlar + "]}";
}

}  // namespace

IsTanimi isUret(int no, uint64_t tohum, Karisim karisim, int fisSatiri) {
    std::mt19937_64 u = uretec(no, tohum);
    std::uniform_real_distribution<double> oran(0.0, 1.0);
    const bool fis = karisim == Karisim::fis || (karisim == Karisim::karisik && oran(u) < 0.3);
    if (fis) {
        const int satir =
            karisim == Karisim::fis ? fisSatiri : std::uniform_int_distribution<int>(5, 60)(u);
        return {"TERMAL", fisGovdesi(no, satir)};
    }
    // Sizes spread evenly on a log scale; a few big ones make the printer's
    // slow reads and resets felt by the sender.
    const bool buyuk = oran(u) < 0.005;
    const double enAz = buyuk ? std::log(256.0 * 1024) : std::log(64.0);
    const double enCok = buyuk ? std::log(1024.0 * 1024) : std::log(16384.0);
    const auto boyut = static_cast<size_t>(std::exp(enAz + (enCok - enAz) * oran(u)));
    return hamIs(no, boyut);
}

std::string basIsareti(int no) { return "ZSOAK-BAS " + std::to_string(no) + ";"; }

IsTanimi hamIs(int no, size_t boyut) { return {"HAM", hamGovde(no, boyut)}; }

std::optional<Baski> baskiCoz(std::string_view bayt,
                              const std::function<IsTanimi(int no)>& isTanimi) {
    constexpr std::string_view onEk = "ZSOAK-BAS ";
    const size_t bas = bayt.find(onEk);
    if (bas == std::string_view::npos) return std::nullopt;
    const size_t son = bayt.find(';', bas);
    if (son == std::string_view::npos) return std::nullopt;
    const Sonuc<int64_t> no =
        tamsayiOku(bayt.substr(bas + onEk.size(), son - bas - onEk.size()), 10);
    if (!no || *no <= 0 || *no > 1'000'000'000) return std::nullopt;
    const int n = static_cast<int>(*no);
    const IsTanimi is = isTanimi(n);
    // A raw job goes out unchanged; a receipt is drawn here and there, but
    // its last step is its end mark, and TCP keeps the order. The agent may
    // ask a receipt printer about it before and after: those commands are
    // no print data.
    const bool tam =
        is.bicim == "HAM" ? bayt == is.govde : sanal::baskiVerisi(bayt).ends_with(sonIsareti(n));
    return Baski{n, tam};
}

}  // namespace zentrik::yuk
