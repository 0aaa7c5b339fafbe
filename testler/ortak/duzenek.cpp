/*
 * Starts the development print service and the virtual printer as child processes and reads back
 * what each has recorded. Both starts go through dinleyeniBaslat, which returns only once the
 * program has named its port, so an object handed to a test can be connected to at once. What the
 * service knows is fetched over its management endpoints on each call, with no copy kept here;
 * what the printer did is read from its record and job files on disk. A restart of the service
 * reuses the port and the state file of the start before it.
 */
#include "testler/ortak/duzenek.hpp"

#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "temel/adres.hpp"
#include "temel/metin.hpp"

namespace zentrik::test {

namespace {

// An upper bound, not a delay: the wait ends as soon as the address file has content or the
// program has ended.
constexpr auto kBaslamaSiniri = 15s;

// Starts the program with its output going to `cikti` and reads the port from
// the address file it writes once it listens; a file left by an earlier
// start goes first.
Sonuc<std::pair<Surec, int>> dinleyeniBaslat(const std::vector<std::string>& arg,
                                             const std::string& adresDosyasi,
                                             const std::string& cikti) {
    // The error is ignored because on a first start there is no file to remove. A file left in
    // place would be read at once, before the new process listens.
    std::error_code e;
    std::filesystem::remove(adresDosyasi, e);
    Surec s = DENE(Surec::baslat(arg, ortamIle({}), cikti));
    const std::string adres = DENE(adresiBekle(s, adresDosyasi, cikti, kBaslamaSiniri));
    const std::optional<HostPort> hp = hostPortAyir(adres);
    // A missing host and port becomes an error here too, so the one check below covers an
    // unreadable address, a port that is no number and one out of range, such as 0 or 70000.
    // Returning there also kills the child, as `s` goes out of scope.
    const Sonuc<int64_t> port = hp ? tamsayiOku(hp->port, 10) : hataDon(errSayiGecersiz);
    if (!port || *port <= 0 || *port > 65535) {
        return hataDon(Hata("adres dosyasinda gecersiz adres: " + tirnakla(adres)));
    }
    return std::pair{std::move(s), static_cast<int>(*port)};
}

}  // namespace

Sonuc<DenemeSunucusu> DenemeSunucusu::baslat(const std::string& dizin,
                                             std::chrono::milliseconds kira,
                                             std::vector<std::string> ekler) {
    std::error_code e;
    std::filesystem::create_directories(dizin, e);
    DenemeSunucusu d(dizin, kira, std::move(ekler));
    // Port 0 lets the system choose a free one; calistir stores the port the program reports.
    DENE(d.calistir(0));
    return d;
}

Hata DenemeSunucusu::calistir(int port) {
    // Each start gets its own output file, "-1.txt" and then "-2.txt" after a restart. Output is
    // appended, so under one name the runs would mix.
    const std::string cikti =
        dizin_ + "/deneme-sunucusu-" + std::to_string(++baslatmaSayisi_) + ".txt";
    const std::string adresDosyasi = dizin_ + "/deneme-sunucusu-adres.txt";
    std::vector<std::string> arg = {ZENTRIK_DENEME_SUNUCUSU,
                                    "calis",
                                    "-port",
                                    std::to_string(port),
                                    "-durum",
                                    dizin_ + "/deneme-sunucusu.json",
                                    "-kira-ms",
                                    std::to_string(kira_.count()),
                                    "-adres-dosyasi",
                                    adresDosyasi};
    arg.insert(arg.end(), ekler_.begin(), ekler_.end());
    // The old process must have ended before a restart on its port: it is killed only by the
    // assignment below, after the new one has had to listen. If the start fails, surec_ and port_
    // keep their values.
    auto [s, p] = DENE(dinleyeniBaslat(arg, adresDosyasi, cikti));
    surec_ = std::move(s);
    port_ = p;
    return {};
}

Hata DenemeSunucusu::durdur() {
    // A process already seen to have ended gets no signal, and the wait then returns at once, so
    // stopping twice succeeds. After a timeout the process is still held, and the destructor kills
    // it.
    surec_->sinyalGonder(SIGTERM);
    if (!surec_->bitisiBekle(10s)) return Hata("deneme-sunucusu durmadi");
    return {};
}

// port_ holds the port reported by the last start, so adres() stays the same for an agent already
// using it.
Hata DenemeSunucusu::yenidenBaslat() { return calistir(port_); }

Sonuc<JsonDeger> DenemeSunucusu::liste(const std::string& ne) const {
    return JsonDeger::coz(DENE(yonetim().liste(ne)));
}

Sonuc<IsKaydi> DenemeSunucusu::is(const std::string& isId) const {
    const JsonDeger d = DENE(liste("isler"));
    for (const JsonDeger& i : d["isler"].ogeler()) {
        // An entry without an id compares unequal to any string and is passed over.
        if (i["id"].metin() != isId) continue;
        // A missing delivery count becomes -1, which keeps it apart from a job delivered 0 times.
        return IsKaydi{i["durum"].metin().value_or(""), i["teslimSayisi"].tamsayi().value_or(-1)};
    }
    return hataDon(Hata("is yok: " + isId));
}

Sonuc<Sonuclar> DenemeSunucusu::sonuclar() const {
    const JsonDeger d = DENE(liste("sonuclar"));
    Sonuclar r;
    for (const JsonDeger& s : d["sonuclar"].ogeler()) {
        // If an id came twice, the later entry would replace the earlier one.
        r[s["isId"].metin().value_or("")] = {s["basildi"].mantiksal().value_or(false),
                                             s["hata"].metin().value_or("")};
    }
    return r;
}

Sonuc<std::optional<IsSonucu>> DenemeSunucusu::sonuc(const std::string& isId) const {
    const Sonuclar hepsi = DENE(sonuclar());
    const auto s = hepsi.find(isId);
    // No result yet is a success holding nullopt; only a failed request or unreadable answer is an
    // error. sonucuBekle relies on this difference.
    if (s == hepsi.end()) return std::optional<IsSonucu>();
    return std::optional(s->second);
}

Sonuc<IsSonucu> DenemeSunucusu::sonucuBekle(const std::string& isId,
                                            std::chrono::milliseconds sinir) const {
    Sonuc<std::optional<IsSonucu>> s = std::optional<IsSonucu>();
    // The wait stops at a result or at the first error, so a failed request is not retried until
    // the limit. The return value is not needed: `s` keeps the last answer, which the lines below
    // sort into error, nothing yet, or result.
    kosuluBekle([&] { return !(s = sonuc(isId)) || s->has_value(); }, sinir);
    const std::optional<IsSonucu> gelen = DENE(std::move(s));
    if (!gelen) return hataDon(Hata(isId + " icin sonuc gelmedi"));
    return *gelen;
}

Sonuc<SanalYazici> SanalYazici::baslat(const std::string& dizin, const std::string& kip,
                                       int64_t hiz, std::vector<std::string> ekler) {
    SanalYazici y(dizin);
    // `dizin` must exist already: nothing here creates it, and without it the output file cannot
    // be opened and the start fails.
    const std::string adresDosyasi = dizin + "/sanal-yazici-adres.txt";
    std::vector<std::string> arg = {
        ZENTRIK_SANAL_YAZICI, "-adres",         "127.0.0.1:0", "-dizin",
        y.isDizini(),         "-kip",           kip,           "-hiz",
        std::to_string(hiz),  "-adres-dosyasi", adresDosyasi,  "-kayit-dosyasi",
        y.kayitDosyasi()};
    arg.insert(arg.end(), ekler.begin(), ekler.end());
    auto [s, p] = DENE(dinleyeniBaslat(arg, adresDosyasi, dizin + "/sanal-yazici.txt"));
    y.surec_ = std::move(s);
    y.port_ = p;
    return y;
}

Sonuc<std::vector<YaziciBaglantisi>> SanalYazici::baglantilar() const {
    std::vector<YaziciBaglantisi> b;
    std::istringstream satirlar(dosyaIcerigi(kayitDosyasi()));
    for (std::string satir; std::getline(satirlar, satir);) {
        if (satirlar.eof()) break;  // a line still being written
        const JsonDeger d = DENE(JsonDeger::coz(satir));
        const std::optional<int64_t> no = d["no"].tamsayi();
        const std::optional<std::string> ariza = d["ariza"].metin();
        const std::optional<int64_t> basilan = d["basilan"].tamsayi();
        const std::optional<int64_t> basilmayan = d["basilmayan"].tamsayi();
        // Filled with defaults first and checked as a whole below, so a record lacking a field
        // ends in an error naming the line instead of passing as a connection with 0 bytes.
        YaziciBaglantisi bag{static_cast<int>(no.value_or(0)),
                             ariza.value_or(""),
                             basilan.value_or(0),
                             basilmayan.value_or(0),
                             {}};
        // An empty array is valid and means no queries; a missing field or another type is not.
        // One element that is no string spoils the whole record.
        bool sorgularTamam = d["sorgular"].tur() == JsonTuru::dizi;
        for (const JsonDeger& s : d["sorgular"].ogeler()) {
            const std::optional<std::string> sorgu = s.metin();
            sorgularTamam = sorgularTamam && sorgu;
            bag.sorgular.push_back(sorgu.value_or(""));
        }
        if (!no || !ariza || !basilan || !basilmayan || !sorgularTamam) {
            return hataDon(Hata("baglanti kaydi anlasilamadi: " + satir));
        }
        b.push_back(std::move(bag));
    }
    return b;
}

std::vector<std::string> SanalYazici::isDosyalari(const std::string& uzanti) const {
    std::vector<std::string> dosyalar;
    std::error_code e;
    // With the error code given, a directory that cannot be opened yields an empty list instead of
    // an exception.
    for (const auto& g : std::filesystem::directory_iterator(isDizini(), e)) {
        if (g.path().extension() == uzanti) dosyalar.push_back(g.path().string());
    }
    // Directory order is unspecified, hence the sort. It compares text, so "10" would come before
    // "9" if the names did not pad their numbers.
    std::sort(dosyalar.begin(), dosyalar.end());
    return dosyalar;
}

}  // namespace zentrik::test
