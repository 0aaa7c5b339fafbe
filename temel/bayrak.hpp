// The command-line option parser: typed options with defaults and help texts,
// a usage listing, and errors returned instead of ending the process.
//
// Forms: -ad, --ad, -ad=deger, -ad deger; a boolean alone means true and takes
// its value only after "=". Parsing stops at the first argument that is not an
// option, or after a bare "--". Integers take a sign and the base prefixes 0x,
// 0o, 0b, or a leading 0 for octal.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "temel/akis.hpp"
#include "temel/hata.hpp"

namespace zentrik {

// Given for -h and -help when no such option is defined.
extern const Hata errYardimIstendi;

class BayrakKumesi {
  public:
    // Error lines and the usage listing go to `cikti`, which must outlive the set.
    BayrakKumesi(std::string ad, Yazar& cikti);

    // Each option writes its default into `hedef` at once and its parsed value later.
    void metin(std::string* hedef, std::string ad, std::string varsayilan, std::string yardim);
    void mantiksal(bool* hedef, std::string ad, bool varsayilan, std::string yardim);
    void tamsayi(int64_t* hedef, std::string ad, int64_t varsayilan, std::string yardim);

    // On an error its line and then the usage listing have been written
    // (for a help request, the listing only).
    Hata ayristir(const std::vector<std::string>& argumanlar);
    // After ayristir: whether the option stood on the command line, and the
    // arguments that followed the options.
    bool verildi(const std::string& ad) const;
    const std::vector<std::string>& kalanlar() const { return kalanlar_; }
    // "Usage of <ad>:" and the options in alphabetical order.
    void kullanimYaz();

  private:
    struct Bayrak {
        std::string ad;
        std::variant<std::string*, bool*, int64_t*> hedef;
        std::string yardim;
        std::string varsayilanMetni;  // empty when the default is the type's zero value
        bool verildi = false;
    };

    void ekle(Bayrak b);
    Bayrak* bul(const std::string& ad);
    void yaz(const std::string& metin);
    // Writes the line and the usage listing, and gives the line as the error.
    Hata basarisiz(std::string satir);
    // Takes the option at `i` and moves past it: true when one was taken,
    // false at the end of the options.
    Sonuc<bool> birSecenek(const std::vector<std::string>& argumanlar, size_t& i);

    std::string ad_;
    Yazar& cikti_;
    std::vector<Bayrak> bayraklar_;
    std::vector<std::string> kalanlar_;
};

}  // namespace zentrik
