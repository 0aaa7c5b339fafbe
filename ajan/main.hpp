// The run sequence: options, settings (or first-run setup), the log, the
// client and the job loop, ending in the process exit code. The process
// entry itself is giris.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ajan/ayar.hpp"
#include "ajan/derleme.hpp"
#include "ajan/durum_metni.hpp"
#include "ajan/gunluk.hpp"
#include "ajan/yazici_turleri.hpp"
#include "temel/akis.hpp"
#include "temel/baglam.hpp"
#include "temel/sinyal.hpp"
#include "temel/tampon.hpp"

namespace zentrik {

struct Bayraklar {
    std::string Kod;
    std::string Sunucu;
    bool Sessiz = false;
    int64_t Bekle = 25;
    int64_t BildirimDk = 5;
    bool durdur = false;
    bool kur = false;
};

// Parse errors and the usage listing go to `cikti`.
Sonuc<Bayraklar> bayraklariOku(const std::vector<std::string>& argumanlar, Yazar& cikti);

// Claims the notifications for the run context (bildirimleriYakala in
// production); `ad` names the session window.
using BildirimYakalayici =
    std::function<YakalananBildirimler(const Baglam& b, const std::string& ad)>;

// Exit codes: 0 stopped by an interrupt, or another agent already runs for the
// settings folder, or -kur found or made the settings, 1 any other failure, 2 no settings in silent
// mode, 3 token rejected. The log goes to `cikti` as well. `yaziciListesi` lists the print system's
// queues (yaziciListesi in production); `yakala` is called once the options are read and this agent
// is the settings folder's only one.
int calistirAna(const Baglam& b, const std::vector<std::string>& argumanlar,
                std::shared_ptr<Okuyucu> girdi, std::shared_ptr<Yazar> cikti,
                YaziciListesiFn yaziciListesi, const BildirimYakalayici& yakala);

// -durdur: asks the agent running for `dizin` to stop and waits up to `sinir`
// for it. 0 when it stopped or none ran, 1 otherwise.
int durdurmaKomutu(const std::string& dizin, Sure sinir, Yazar& cikti);

// Turns the job loop's error into the exit code; on a rejected token for the
// stored address the settings are deleted.
int donguSonucu(const Hata& donguHatasi, const std::string& etkinAdres,
                const std::string& kayitliAdres, const std::string& ayarDosyasi, Gunluk& gunluk,
                Yazar& cikti);

// First-run setup: asks for what the options left open, pairs, stores the
// settings, registers autostart and gives the new settings.
Sonuc<Ayar> kurulum(const Baglam& b, const Bayraklar& bayraklar, TamponluOkuyucu& girdi,
                    Yazar& cikti, std::string_view varsayilan = varsayilanSunucu);

// What the status window shows of the agent: the address in use, the stored
// id, this build's version, and the settings and log files in `dizin`.
AjanKunyesi ajanKunyesi(const Ayar& ayar, const std::string& etkinAdres, const std::string& dizin);

// Writes the prompt and gives the next line without surrounding white space.
std::string sor(TamponluOkuyucu& girdi, Yazar& cikti, std::string_view soru);

}  // namespace zentrik
