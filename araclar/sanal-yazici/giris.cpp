// sanal-yazici: a virtual receipt printer on a raw TCP port (see the README).
#include <mutex>
#include <string>
#include <vector>

#include "araclar/sanal-yazici/baglanti_kaydi.hpp"
#include "araclar/sanal-yazici/dinleyici.hpp"
#include "temel/bayrak.hpp"
#include "temel/dosya.hpp"
#include "temel/konsol.hpp"
#include "temel/sinyal.hpp"

using namespace zentrik;

// Settles all settings before anything is opened, then opens the printer, publishes its address
// and serves until calistir returns. The exit code is 2 for a bad setting, 1 when the printer
// cannot be opened or the address file cannot be written, and 0 after a help request or a normal
// end.
int main(int argc, char** argv) {
    const auto cikti = standartCikti();
    // The console is for a person watching; the printer serves whether or not it shows.
    const auto yaz = [&](const std::string& satir) {
        // The result is dropped on purpose, and text and newline go out in one Write.
        static_cast<void>(cikti->Write(satir + "\n"));
    };

    std::string adres, dizin, kip, arizalar, adresDosyasi, kayitDosyasi, durum;
    int64_t hiz = 0, tohum = 0, baskiHizi = 0;
    BayrakKumesi bayraklar("sanal-yazici", *cikti);
    bayraklar.metin(&adres, "adres", "127.0.0.1:9100", "dinlenen geri donus adresi ve port");
    bayraklar.metin(&dizin, "dizin", "sanal-yazici-isleri", "islerin yazildigi dizin");
    bayraklar.metin(&kip, "kip", "oku",
                    "oku, reddet (baglanti kabul etmez), okuma (kabul eder, hic okumaz) ya da "
                    "yavas");
    bayraklar.tamsayi(&hiz, "hiz", 2048, "yavas kipte ve yavas arizada saniyede okunan bayt");
    bayraklar.metin(
        &arizalar, "ariza", "",
        "baglantilara verilen arizalarin oranlari: reddet=0.01,sifirla=0.01,yavas=0.01");
    bayraklar.tamsayi(&tohum, "tohum", 1, "arizalari ceken sayi ureticinin tohumu");
    bayraklar.metin(&durum, "durum", "",
                    "yazicinin durumu, virgulle: kagit-yok, kagit-biter=BAYT, kapak-acik, "
                    "cevrimdisi, kesici-hatasi, sessiz, onaysiz, tek-istemci; bos: hazir");
    bayraklar.tamsayi(&baskiHizi, "baski-hizi", 0,
                      "saniyede basilan baski verisi (bayt); 0: geldigi anda basilir");
    bayraklar.metin(&adresDosyasi, "adres-dosyasi", "",
                    "dinlemeye baslayinca adresin (127.0.0.1:PORT) yazildigi dosya");
    bayraklar.metin(&kayitDosyasi, "kayit-dosyasi", "",
                    "her baglanti bitince bir JSON satirinin eklendigi dosya");
    if (Hata h = bayraklar.ayristir({argv + 1, argv + argc})) {
        return h.iceriyor(errYardimIstendi) ? 0 : 2;
    }
    const Sonuc<sanal::Kip> k = sanal::kipOku(kip);
    if (!k) {
        yaz("sanal-yazici: " + k.error().metin());
        return 2;
    }

    // Built even when the list is empty, so a bad one is reported here; it is handed to the
    // printer further down only if faults were asked for.
    auto secici = sanal::ArizaSecici::olustur(arizalar, static_cast<uint64_t>(tohum));
    if (!secici) {
        yaz("sanal-yazici: -ariza: " + secici.error().metin());
        return 2;
    }

    const Sonuc<sanal::DurumAyari> durumAyari = sanal::durumAyariOku(durum);
    if (!durumAyari) {
        yaz("sanal-yazici: -durum: " + durumAyari.error().metin());
        return 2;
    }
    if (baskiHizi < 0) {
        yaz("sanal-yazici: -baski-hizi 0 ya da daha buyuk olmali");
        return 2;
    }

    const Baglam b = Baglam::kok();
    const YakalananBildirimler bildirimler = bildirimleriYakala(b, "sanal-yazici");
    // Incomplete signal handling is reported, but the printer still starts.
    if (bildirimler.eksik) yaz("sanal-yazici: " + bildirimler.eksik.metin());
    // The values go in by position, so their order has to follow Ayarlar; `ariza` and `isBitti`
    // are assigned afterwards.
    sanal::Ayarlar a{adres, dizin, *k, hiz, {}, yaz, {}, *durumAyari, baskiHizi};
    if (!arizalar.empty()) a.ariza = std::move(*secici);
    // Connections end on threads of their own; each line goes whole.
    std::mutex kayitKilidi;
    // Captures main's locals by reference. They are declared before `yazici` and so are destroyed
    // after it, an order that has to stay while connections can still call this.
    a.isBitti = [&](const sanal::IsKaydi& is) {
        // Gives, for example, "is 3: 1200 bayt, 2 raster blogu"; a fault, unprinted bytes,
        // queries, files and an error are added only when present.
        std::string satir = "is " + std::to_string(is.no) + ": " + std::to_string(is.bayt) +
                            " bayt, " + std::to_string(is.rasterBlogu) + " raster blogu";
        if (is.ariza != sanal::Ariza::yok) satir += ", ariza: " + std::string(arizaAdi(is.ariza));
        if (is.sayim.basilmayan != 0) {
            satir += ", " + std::to_string(is.sayim.basilmayan) + " bayt basilmadi";
        }
        for (const auto& s : is.sayim.sorgular) satir += "\n  sorgu: " + s;
        for (const auto& d : is.dosyalar) satir += "\n  " + d.string();
        if (is.hata) satir += "\n  hata: " + is.hata.metin();
        yaz(satir);
        if (kayitDosyasi.empty()) return;
        // Taken after the console line, so the lock covers the append to the record file alone.
        const std::lock_guard kilit(kayitKilidi);
        if (Hata h = dosyayaEkle(kayitDosyasi, sanal::baglantiSatiri(is), Kalicilik::sistemde)) {
            // A failed append is reported and the printer goes on serving.
            yaz("sanal-yazici: kayit dosyasina yazilamadi: " + h.metin());
        }
    };
    const auto yazici = sanal::SanalYazici::ac(std::move(a));
    if (!yazici) {
        yaz("sanal-yazici: " + yazici.error().metin());
        return 1;
    }
    // Replaced whole, so whoever waits for the file never reads half of it.
    if (!adresDosyasi.empty()) {
        // Written after the printer has opened, with the address it reports itself and not the
        // text of the flag. Failing here ends the program, since whoever waits for the file would
        // wait in vain.
        if (Hata h = dosyaDegistir(adresDosyasi, (*yazici)->adres() + "\n")) {
            yaz("sanal-yazici: " + h.metin());
            return 1;
        }
    }
    yaz("sanal-yazici " + (*yazici)->adres() + " adresinde (" + kip +
        (durum.empty() ? "" : ", " + durum) + "); isler: " + dizin);
    (*yazici)->calistir(b);
    return 0;
}
