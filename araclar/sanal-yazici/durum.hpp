// The virtual printer's state, shared by its connections and kept across
// them: the conditions it was started in, its print buffer printing at a
// set speed, and what each connection asked and got printed.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "araclar/sanal-yazici/komut_akisi.hpp"
#include "temel/baglam.hpp"
#include "temel/hata.hpp"

namespace zentrik::sanal {

struct DurumAyari {
    bool kagitYok = false;
    // The paper ends once this many bytes of print data are printed.
    std::optional<uint64_t> kagitBiter;
    bool kapakAcik = false;
    bool cevrimdisi = false;
    bool kesiciHatasi = false;
    bool sessiz = false;      // sends nothing back
    bool onaysiz = false;     // takes GS ( H as nothing to answer
    bool tekIstemci = false;  // resets a connection while another is open

    bool operator==(const DurumAyari&) const = default;
};

// "kagit-biter=5000,kapak-acik"; an empty text is a ready printer.
Sonuc<DurumAyari> durumAyariOku(std::string_view liste);

struct BaglantiSayimi {
    uint64_t basilan = 0;
    uint64_t basilmayan = 0;  // still in the buffer
    // "DLE EOT 1", "GS ( H abcd" (the id with control bytes escaped), in order.
    std::vector<std::string> sorgular;
};

class YaziciDurumu {
  public:
    // `baskiHizi` bytes of print data a second; 0 prints on arrival.
    YaziciDurumu(DurumAyari a, int64_t baskiHizi);

    const DurumAyari& ayar() const { return a_; }

    // Takes a connection's pieces as they arrived at `simdi`.
    void isle(int no, const std::vector<AkisOlayi>& olaylar, Zaman simdi);
    // Prints what is due by `simdi` and hands over the bytes that are to go
    // back on connection `no`.
    std::string gidecek(int no, Zaman simdi);
    // When printing next finishes a piece of the buffer or runs out of
    // paper; nothing while the buffer is empty, printing is stopped, or it
    // prints on arrival.
    std::optional<Zaman> sonrakiAn(Zaman simdi);
    // Everything the connection put in the buffer is printed, or printing
    // has stopped with some of it still there.
    bool bitti(int no, Zaman simdi);
    // Ends the connection's account; what it left in the buffer stays there.
    BaglantiSayimi kapat(int no);

  private:
    // Print data not yet printed, or a GS ( H to answer once it is reached.
    struct Parca {
        int no;
        uint64_t kalan;
        std::optional<std::string> kimlik;
    };

    bool durdu() const;
    uint8_t durumBayti(unsigned n) const;
    // Prints what the time up to `simdi` allows.
    void ilerle(Zaman simdi);
    // Prints at most `butce` bytes, answering the GS ( H it reaches.
    void yazdir(uint64_t butce);

    const DurumAyari a_;
    const int64_t hiz_;
    std::mutex mu_;
    bool kagitYok_;
    std::optional<uint64_t> kagitKalan_;
    std::deque<Parca> tampon_;
    // Printing time that did not add up to a whole byte, in bytes a second
    // times nanoseconds.
    uint64_t artik_ = 0;
    Zaman son_{};
    std::map<int, BaglantiSayimi> sayimlar_;
    std::map<int, std::string> cikislar_;
};

}  // namespace zentrik::sanal
