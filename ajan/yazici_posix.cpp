// The printer queues on systems without the Windows spooler: none yet.
#include <memory>

#include "ajan/yazici.hpp"
#include "ajan/yazici_spooler.hpp"

namespace zentrik {
namespace {

// Every queue fails to open, so a spooler job fails before anything is sent.
class kuyruksuzSpooler final : public spoolerCagrilari {
  public:
    Hata Ac(const std::string& yaziciAdi) override {
        return Hata("yazici acilamadi (" + yaziciAdi +
                    "): bu sistemde yazici kuyrugu desteklenmiyor");
    }
    Hata BelgeBasla() override { return Hata("belge baslatilamadi: yazici acik degil"); }
    void BelgeBitir() override {}
    std::string Durum() override { return "hazir"; }
    void Iptal() override {}
    void Kapat() override {}
    Hata SayfaBasla() override { return Hata("sayfa baslatilamadi: yazici acik degil"); }
    void SayfaBitir() override {}
    Sonuc<size_t> Yaz(std::string_view) override {
        return hataDon(Hata("yaziciya yazilamadi: yazici acik degil"));
    }
};

}  // namespace

Hata spoolerBas(const std::string& yaziciAdi, const std::string& govde) {
    kuyruksuzSpooler c;
    return spoolerYaz(c, yaziciAdi, govde);
}

Sonuc<std::vector<Yazici>> yaziciListesi() { return std::vector<Yazici>{}; }

}  // namespace zentrik
