/*
 * Parses command-line options into variables that the caller owns. The typed definers store the
 * default at once and keep a pointer to the target, so each target must stay alive and in place
 * until parsing is done. ayristir then calls birSecenek with an index that moves forward until the
 * options end, and the rest becomes kalanlar_. Apart from a help request, a failure goes through
 * basarisiz, which prints the line and the usage and hands the same line back as the error.
 */
#include "temel/bayrak.hpp"

#include <algorithm>
#include <optional>
#include <string_view>

#include "temel/metin.hpp"

namespace zentrik {

const Hata errYardimIstendi("flag: help requested");

namespace {

// Matches whole spellings, case included: "True" is read, while "tRUE" and an empty text give
// nullopt, which birSecenek turns into an error.
std::optional<bool> mantiksalOku(std::string_view s) {
    for (std::string_view d : {"1", "t", "T", "true", "TRUE", "True"}) {
        if (s == d) return true;
    }
    for (std::string_view y : {"0", "f", "F", "false", "FALSE", "False"}) {
        if (s == y) return false;
    }
    return std::nullopt;
}

}  // namespace

BayrakKumesi::BayrakKumesi(std::string ad, Yazar& cikti) : ad_(std::move(ad)), cikti_(cikti) {}

void BayrakKumesi::metin(std::string* hedef, std::string ad, std::string varsayilan,
                         std::string yardim) {
    *hedef = varsayilan;
    ekle({std::move(ad), hedef, std::move(yardim),
          varsayilan.empty() ? std::string() : tirnakla(varsayilan)});
}

void BayrakKumesi::mantiksal(bool* hedef, std::string ad, bool varsayilan, std::string yardim) {
    *hedef = varsayilan;
    ekle({std::move(ad), hedef, std::move(yardim), varsayilan ? "true" : ""});
}

void BayrakKumesi::tamsayi(int64_t* hedef, std::string ad, int64_t varsayilan, std::string yardim) {
    *hedef = varsayilan;
    ekle({std::move(ad), hedef, std::move(yardim),
          varsayilan == 0 ? std::string() : std::to_string(varsayilan)});
}

void BayrakKumesi::ekle(Bayrak b) {
    // Inserting at the lower bound keeps the list sorted by name whatever the order of definition;
    // the usage listing prints it as it stands and relies on this.
    const auto yer =
        std::lower_bound(bayraklar_.begin(), bayraklar_.end(), b.ad,
                         [](const Bayrak& x, const std::string& ad) { return x.ad < ad; });
    bayraklar_.insert(yer, std::move(b));
}

BayrakKumesi::Bayrak* BayrakKumesi::bul(const std::string& ad) {
    for (Bayrak& b : bayraklar_) {
        if (b.ad == ad) return &b;
    }
    return nullptr;
}

// Usage and error texts are for a person; the parse error itself reaches the
// caller as a value whether or not its text could be shown.
void BayrakKumesi::yaz(const std::string& metin) { static_cast<void>(cikti_.Write(metin)); }

void BayrakKumesi::kullanimYaz() {
    std::string s = "Usage of " + ad_ + ":\n";
    for (const Bayrak& b : bayraklar_) {
        s += "  -" + b.ad;
        if (std::holds_alternative<std::string*>(b.hedef)) s += " string";
        if (std::holds_alternative<int64_t*>(b.hedef)) s += " int";
        s += "\n    \t" + b.yardim;
        if (!b.varsayilanMetni.empty()) s += " (default " + b.varsayilanMetni + ")";
        s += "\n";
    }
    yaz(s);
}

Hata BayrakKumesi::basarisiz(std::string satir) {
    yaz(satir + "\n");
    kullanimYaz();
    return Hata(std::move(satir));
}

Hata BayrakKumesi::ayristir(const std::vector<std::string>& argumanlar) {
    size_t i = 0;
    for (;;) {
        // An error leaves through DENE before kalanlar_ is assigned. False means the options
        // ended, with i at the first argument to keep.
        if (!DENE(birSecenek(argumanlar, i))) break;
    }
    kalanlar_.assign(argumanlar.begin() + static_cast<std::ptrdiff_t>(i), argumanlar.end());
    return {};
}

bool BayrakKumesi::verildi(const std::string& ad) const {
    for (const Bayrak& b : bayraklar_) {
        if (b.ad == ad) return b.verildi;
    }
    return false;
}

Sonuc<bool> BayrakKumesi::birSecenek(const std::vector<std::string>& argumanlar, size_t& i) {
    if (i >= argumanlar.size()) return false;
    const std::string& arg = argumanlar[i];
    // An empty argument or a lone "-" is a plain argument; i stays on it, so it lands in
    // kalanlar_.
    if (arg.size() < 2 || arg[0] != '-') return false;
    size_t tire = 1;
    if (arg[1] == '-') {
        if (arg.size() == 2) {  // "--" ends the options
            ++i;
            return false;
        }
        tire = 2;
    }
    std::string ad = arg.substr(tire);
    // "---x" leaves "-x" here and "-=x" leaves "=x", neither of which can be a name.
    if (ad.empty() || ad[0] == '-' || ad[0] == '=') {
        return hataDon(basarisiz("bad flag syntax: " + arg));
    }
    ++i;

    std::optional<std::string> deger;
    // The first "=" splits, so "-kod=a=b" gives kod the value "a=b". With "-kod=" deger holds an
    // empty text, which still counts as a value and keeps the next argument from being taken.
    if (const size_t esit = ad.find('='); esit != std::string::npos) {
        deger = ad.substr(esit + 1);
        ad.resize(esit);
    }

    Bayrak* b = bul(ad);
    if (b == nullptr) {
        // Checked after the lookup, so a defined option named h or help wins over the help
        // request.
        if (ad == "help" || ad == "h") {
            kullanimYaz();
            return hataDon(errYardimIstendi);
        }
        return hataDon(basarisiz("flag provided but not defined: -" + ad));
    }
    b->verildi = true;

    if (bool** hedef = std::get_if<bool*>(&b->hedef)) {
        const std::optional<bool> v = deger ? mantiksalOku(*deger) : std::optional<bool>(true);
        if (!v) {
            return hataDon(basarisiz("invalid boolean value " + tirnakla(*deger) + " for -" + ad +
                                     ": parse error"));
        }
        **hedef = *v;
        return true;
    }

    // The next argument is taken whatever it looks like: "-ad -sessiz" stores the text "-sessiz"
    // in ad.
    if (!deger && i < argumanlar.size()) deger = argumanlar[i++];
    if (!deger) return hataDon(basarisiz("flag needs an argument: -" + ad));

    if (std::string** hedef = std::get_if<std::string*>(&b->hedef)) {
        **hedef = *deger;
        return true;
    }
    // Base 0 lets the prefix choose the base: "0x1f" gives 31 and "010" gives 8.
    const Sonuc<int64_t> sayi = tamsayiOku(*deger, 0);
    if (!sayi) {
        const char* neden = sayi.error() == errSayiAraligi ? "value out of range" : "parse error";
        return hataDon(
            basarisiz("invalid value " + tirnakla(*deger) + " for flag -" + ad + ": " + neden));
    }
    *std::get<int64_t*>(b->hedef) = *sayi;
    return true;
}

}  // namespace zentrik
