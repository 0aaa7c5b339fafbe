// The option parser; NUL bytes split the input into arguments.
#include <string>
#include <vector>

#include "temel/bayrak.hpp"
#include "testler/fuzz/girdi.hpp"

using namespace zentrik;

namespace {

class Yutucu final : public Yazar {
  public:
    YazmaSonucu Write(std::string_view veri) override { return {veri.size(), {}}; }
};

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    std::vector<std::string> argumanlar(1);
    for (const char c : fuzz::girdi(veri, boyut)) {
        if (c == '\0') {
            argumanlar.emplace_back();
        } else {
            argumanlar.back() += c;
        }
    }
    Yutucu cikti;
    BayrakKumesi k("zentrik-ajan", cikti);
    std::string sunucu, kod;
    bool kur = false;
    int64_t bekle = 0;
    k.metin(&sunucu, "sunucu", "https://zentrik.example", "servis adresi");
    k.metin(&kod, "kod", "", "eslestirme kodu");
    k.mantiksal(&kur, "kur", false, "kur");
    k.tamsayi(&bekle, "bekle", 30, "bekleme");
    // Only faults and sanitizer reports count; a refused command line is a fine answer.
    static_cast<void>(k.ayristir(argumanlar));
    return 0;
}
