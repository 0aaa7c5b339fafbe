/*
 * Turns JSON text into listener calls with a state machine that can stop and resume at any byte.
 * besle loops over a piece, and adim sends each byte, or run of string bytes, to the handler of
 * the current durum_. Structural bytes go through yapi, which opens values and closes containers,
 * with yigin_ telling what may follow a finished value. String and number bytes gather in deger_,
 * raw string runs passing through ham_ first. The state is moved on before the listener is called,
 * and bitir must follow the last piece, as only it can end a number that nothing follows.
 */
#include "temel/json_sozcuk.hpp"

#include "temel/metin.hpp"

namespace zentrik {
namespace {

bool bosluk(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool rakam(char c) { return c >= '0' && c <= '9'; }
// Without the cast, bytes from 0x80 up would be negative where char is signed and would count as
// control characters.
bool denetim(char c) { return static_cast<unsigned char>(c) < 0x20; }
bool yuksekVekil(uint32_t r) { return r >= 0xD800 && r <= 0xDBFF; }
bool dusukVekil(uint32_t r) { return r >= 0xDC00 && r <= 0xDFFF; }

constexpr uint32_t kYerine = 0xFFFD;

}  // namespace

// The shape is checked before converting: "-" fails on its empty rest, "01" on the leading zero,
// "1e3" on the e. The sign stays in the text handed to tamsayiOku, because the magnitude of
// INT64_MIN alone does not fit the type.
std::optional<int64_t> jsonTamsayisi(std::string_view sayi) {
    const std::string_view rakamlar = sayi.starts_with('-') ? sayi.substr(1) : sayi;
    if (rakamlar.empty() || (rakamlar.front() == '0' && rakamlar.size() > 1)) return std::nullopt;
    for (const char c : rakamlar) {
        if (!rakam(c)) return std::nullopt;
    }
    const Sonuc<int64_t> n = tamsayiOku(sayi, 10);
    return n ? std::optional<int64_t>(*n) : std::nullopt;
}

Hata JsonSozcukleyici::besle(std::string_view parca) {
    if (hata_) return hata_;
    // The loop does not advance i itself; adim does, and may leave it in place once when a number
    // ends.
    for (size_t i = 0; i < parca.size();) {
        if (durum_ == Durum::bitti && kip_ == JsonKipi::hosgoren) return {};
        if (Hata h = adim(parca, i)) {
            hata_ = h;
            return h;
        }
    }
    return {};
}

Hata JsonSozcukleyici::bitir() {
    if (hata_) return hata_;
    // Errors found at the end name the length of the whole text.
    bayt_ = konum_;
    // The end of the text also ends a number. For "[1" the listener still gets the 1, then the
    // open array makes the input end too early.
    if (durum_ == Durum::sayi) hata_ = sayiBitir();
    if (!hata_ && durum_ != Durum::bitti) {
        hata_ = sozdizimi(degerGoruldu_ ? "girdi erken bitti" : "bos girdi");
    }
    return hata_;
}

// Consumes at least one byte, except for the byte that ends a number: that
// one is looked at again in the state the number leaves behind.
Hata JsonSozcukleyici::adim(std::string_view parca, size_t& i) {
    bayt_ = konum_;
    const char c = parca[i];
    if (durum_ == Durum::metin) return metinAdimi(parca, i);
    if (durum_ == Durum::sayi) {
        const bool devam = DENE(sayiAdimi(c));
        // Returning before konum_ moves keeps the ending byte out of the number's span. In "12]"
        // the number is delivered with konum() just past the 2, and the next step sees the bracket
        // as a closing one.
        if (!devam) return sayiBitir();
        ekle(std::string_view(&c, 1));
    }
    ++i;
    ++konum_;
    switch (durum_) {
        case Durum::sayi:
            return {};
        case Durum::kacis:
            return kacisAdimi(c);
        case Durum::unicode:
            return unicodeAdimi(c);
        case Durum::sozcuk:
            return sozcukAdimi(c);
        default:
            return yapi(c);
    }
}

Hata JsonSozcukleyici::yapi(char c) {
    if (bosluk(c)) return {};
    switch (durum_) {
        case Durum::deger:
            return degerBasla(c);
        // A closing bracket is accepted only straight after the opening one. After a comma the
        // state is deger, so "[1,]" fails at the bracket; objects work the same way with their two
        // name states.
        case Durum::degerYaDaDiziSonu:
            return c == ']' ? kapat(false) : degerBasla(c);
        case Durum::anahtarYaDaNesneSonu:
            if (c == '}') return kapat(true);
            [[fallthrough]];
        case Durum::anahtar:
            if (c != '"') return sozdizimi("nesnede uye adi bekleniyordu");
            tokenBasi_ = bayt_;
            anahtarMi_ = true;
            tokenBaslat(kJsonAnahtarSiniri);
            durum_ = Durum::metin;
            return {};
        case Durum::ikiNokta:
            if (c != ':') return sozdizimi("nesnede ':' bekleniyordu");
            durum_ = Durum::deger;
            return {};
        case Durum::ayracYaDaKapanis: {
            // The stack cannot be empty here, since degerBitti chooses this state only while a
            // container is open.
            const bool nesne = yigin_.back();
            if (c == ',') {
                durum_ = nesne ? Durum::anahtar : Durum::deger;
                return {};
            }
            if (c == (nesne ? '}' : ']')) return kapat(nesne);
            return sozdizimi(nesne ? "nesnede ',' ya da '}' bekleniyordu"
                                   : "dizide ',' ya da ']' bekleniyordu");
        }
        default:
            return sozdizimi("degerden sonra fazla girdi");
    }
}

Hata JsonSozcukleyici::degerBasla(char c) {
    degerGoruldu_ = true;
    tokenBasi_ = bayt_;
    switch (c) {
        case '{':
            yigin_.push_back(true);
            durum_ = Durum::anahtarYaDaNesneSonu;
            return dinleyiciden(d_.nesneBasi());
        case '[':
            yigin_.push_back(false);
            durum_ = Durum::degerYaDaDiziSonu;
            return dinleyiciden(d_.diziBasi());
        case '"':
            anahtarMi_ = false;
            // The listener is asked for its limit once per string or number, before anything of it
            // is kept.
            tokenBaslat(d_.degerSiniri());
            durum_ = Durum::metin;
            return {};
        case 't':
            return sozcukBasla("true");
        case 'f':
            return sozcukBasla("false");
        case 'n':
            return sozcukBasla("null");
        default:
            break;
    }
    if (c != '-' && !rakam(c)) return sozdizimi("gecersiz deger");
    tokenBaslat(d_.degerSiniri());
    ekle(std::string_view(&c, 1));
    // A leading zero takes no further digits. In "[01]" the 0 is delivered as a number, and the 1
    // at byte 2 then fails for want of a comma or bracket.
    sayiDurumu_ = c == '-' ? SayiDurumu::eksi : c == '0' ? SayiDurumu::sifir : SayiDurumu::tam;
    durum_ = Durum::sayi;
    return {};
}

Hata JsonSozcukleyici::sozcukBasla(std::string_view sozcuk) {
    // The view points at a string literal, so it stays valid when the word is split over several
    // pieces. The first letter has already been matched.
    sozcuk_ = sozcuk;
    sozcukKonumu_ = 1;
    durum_ = Durum::sozcuk;
    return {};
}

Hata JsonSozcukleyici::sozcukAdimi(char c) {
    if (c != sozcuk_[sozcukKonumu_]) return sozdizimi("gecersiz deger");
    // The word is complete on its last letter, without a look at the next byte: "nullx" delivers
    // null first and fails on the x afterwards.
    if (++sozcukKonumu_ < sozcuk_.size()) return {};
    degerBitti();
    if (sozcuk_ == "null") return dinleyiciden(d_.bos());
    return dinleyiciden(d_.mantiksal(sozcuk_ == "true"));
}

// A whole run of plain bytes at once, so that a long string costs one
// append per piece of input rather than one step per byte.
Hata JsonSozcukleyici::metinAdimi(std::string_view parca, size_t& i) {
    const char c = parca[i];
    if (c == '"' || c == '\\') {
        ++i;
        ++konum_;
        // A high surrogate waits through the backslash for its low half.
        if (c == '"') yalnizVekiliBosalt();
        // Raw bytes must reach deger_ before the escape that follows them, which is appended there
        // directly. A UTF-8 sequence cannot run on past a quote or backslash either, so this is
        // where the run is judged.
        DENE(hamiBosalt());
        if (c == '"') return metinBitti();
        durum_ = Durum::kacis;
        return {};
    }
    if (denetim(c)) return sozdizimi("metinde kacissiz denetim karakteri");
    size_t son = i;
    while (son < parca.size() && parca[son] != '"' && parca[son] != '\\' && !denetim(parca[son])) {
        ++son;
    }
    const std::string_view dizi = parca.substr(i, son - i);
    i = son;
    konum_ += dizi.size();
    yalnizVekiliBosalt();
    // Counts the bytes as they came, kept or not. With the resolved escapes added by ekle,
    // "abc\ndef" has length 7 even when only 3 bytes are kept.
    boy_ += dizi.size();
    // Either mode keeps no more than it may hand on; the strict one sees
    // every byte on its way past.
    if (kip_ == JsonKipi::kati) utf8_.besle(dizi);
    // Room left under the limit, counting both buffers. With a limit of 6, 4 bytes in deger_ and 1
    // in ham_, a run of 3 keeps one byte and marks the token cut.
    const size_t yer =
        deger_.size() + ham_.size() < sinir_ ? sinir_ - deger_.size() - ham_.size() : 0;
    if (yer >= dizi.size()) {
        ham_.append(dizi);
    } else {
        ham_.append(dizi.substr(0, yer));
        kesik_ = true;
    }
    return {};
}

Hata JsonSozcukleyici::kacisAdimi(char c) {
    // The two strings pair up by position: n is at index 5, and so is the line feed.
    static constexpr std::string_view kAdlar = "\"\\/bfnrt";
    static constexpr std::string_view kDegerler = "\"\\/\b\f\n\r\t";
    // A waiting high surrogate is left alone here, because this escape may be its low half; every
    // other escape flushes it below.
    if (c == 'u') {
        hex_ = 0;
        hexSayisi_ = 0;
        durum_ = Durum::unicode;
        return {};
    }
    const size_t k = kAdlar.find(c);
    if (k == std::string_view::npos) return sozdizimi("gecersiz kacis");
    yalnizVekiliBosalt();
    ekle(kDegerler.substr(k, 1));
    durum_ = Durum::metin;
    return {};
}

Hata JsonSozcukleyici::unicodeAdimi(char c) {
    const int v = hexDegeri(c);
    if (v < 0) return sozdizimi("gecersiz \\u kacisi");
    hex_ = hex_ * 16 + static_cast<uint32_t>(v);
    if (++hexSayisi_ < 4) return {};
    durum_ = Durum::metin;
    if (bekleyenVekil_ != 0 && dusukVekil(hex_)) {
        kodNoktasiEkle(0x10000 + ((bekleyenVekil_ - 0xD800) << 10) + (hex_ - 0xDC00));
        bekleyenVekil_ = 0;
        return {};
    }
    // The waiting half found no partner, so it becomes U+FFFD ahead of the new unit. A second high
    // surrogate then waits in its place.
    yalnizVekiliBosalt();
    if (yuksekVekil(hex_)) {
        bekleyenVekil_ = hex_;
    } else {
        kodNoktasiEkle(dusukVekil(hex_) ? kYerine : hex_);
    }
    return {};
}

// Only moves the state; adim stores the byte. False means the number is already complete before
// this byte, while an error means it could not end here. "1.5e+3" passes through tam, nokta,
// kesir, us, usIsareti and usRakam.
Sonuc<bool> JsonSozcukleyici::sayiAdimi(char c) {
    const bool us = c == 'e' || c == 'E';
    switch (sayiDurumu_) {
        case SayiDurumu::eksi:
            if (!rakam(c)) return hataDon(sozdizimi("gecersiz deger"));
            sayiDurumu_ = c == '0' ? SayiDurumu::sifir : SayiDurumu::tam;
            return true;
        case SayiDurumu::tam:
            if (rakam(c)) return true;
            [[fallthrough]];
        case SayiDurumu::sifir:
            if (c == '.') sayiDurumu_ = SayiDurumu::nokta;
            if (us) sayiDurumu_ = SayiDurumu::us;
            return c == '.' || us;
        case SayiDurumu::nokta:
            if (!rakam(c)) return hataDon(sozdizimi("sayinin kesir kismi eksik"));
            sayiDurumu_ = SayiDurumu::kesir;
            return true;
        case SayiDurumu::kesir:
            if (us) sayiDurumu_ = SayiDurumu::us;
            return rakam(c) || us;
        case SayiDurumu::us:
            if (c == '+' || c == '-') {
                sayiDurumu_ = SayiDurumu::usIsareti;
                return true;
            }
            [[fallthrough]];
        case SayiDurumu::usIsareti:
            if (!rakam(c)) return hataDon(sozdizimi("sayinin us kismi eksik"));
            sayiDurumu_ = SayiDurumu::usRakam;
            return true;
        case SayiDurumu::usRakam:
            return rakam(c);
    }
    return false;
}

Hata JsonSozcukleyici::sayiBitir() {
    switch (sayiDurumu_) {
        // Reached only from bitir: when a further byte arrives in these states, sayiAdimi either
        // accepts it or reports its own error.
        case SayiDurumu::eksi:
        case SayiDurumu::nokta:
        case SayiDurumu::us:
        case SayiDurumu::usIsareti:
            return sozdizimi("girdi erken bitti");
        default:
            break;
    }
    degerBitti();
    // The token views deger_, which the next string or number clears, so a listener that wants the
    // text later must copy it during the call.
    return dinleyiciden(d_.sayi(JsonMetni{deger_, boy_, kesik_}));
}

Hata JsonSozcukleyici::metinBitti() {
    const JsonMetni m{deger_, boy_, kesik_};
    if (anahtarMi_) {
        // A name is not a value, so it leads to the colon and not through degerBitti.
        durum_ = Durum::ikiNokta;
        return dinleyiciden(d_.anahtar(m));
    }
    degerBitti();
    return dinleyiciden(d_.metin(m));
}

void JsonSozcukleyici::degerBitti() {
    durum_ = yigin_.empty() ? Durum::bitti : Durum::ayracYaDaKapanis;
}

// The container is popped before degerBitti runs, because it now counts as a finished value of its
// parent. Closing "[1]" empties the stack and so completes the text.
Hata JsonSozcukleyici::kapat(bool nesne) {
    tokenBasi_ = bayt_;
    yigin_.pop_back();
    degerBitti();
    return dinleyiciden(nesne ? d_.nesneSonu() : d_.diziSonu());
}

void JsonSozcukleyici::tokenBaslat(size_t sinir) {
    deger_.clear();
    ham_.clear();
    utf8_ = {};
    boy_ = 0;
    sinir_ = sinir;
    kesik_ = false;
    bekleyenVekil_ = 0;
}

// Leaves boy_ alone, since string runs were already counted in metinAdimi. The limit is in bytes,
// not characters.
void JsonSozcukleyici::sakla(std::string_view s) {
    const size_t yer = deger_.size() < sinir_ ? sinir_ - deger_.size() : 0;
    if (s.size() > yer) kesik_ = true;
    deger_.append(s.substr(0, yer));
}

void JsonSozcukleyici::ekle(std::string_view s) {
    boy_ += s.size();
    sakla(s);
}

void JsonSozcukleyici::kodNoktasiEkle(uint32_t r) {
    std::string s;
    utf8Ekle(s, r);
    ekle(s);
}

void JsonSozcukleyici::yalnizVekiliBosalt() {
    if (bekleyenVekil_ == 0) return;
    bekleyenVekil_ = 0;
    kodNoktasiEkle(kYerine);
}

Hata JsonSozcukleyici::hamiBosalt() {
    // Comes before the check for an empty ham_, as nothing may have been kept once the limit is
    // full, yet the bytes still have to be judged. A sequence left unfinished at the end of the
    // run is invalid too.
    if (kip_ == JsonKipi::kati && !utf8_.gecerli()) return sozdizimi("gecersiz utf-8");
    if (ham_.empty()) return {};
    // Repair waits for the whole run, so a character split between two pieces is joined first. It
    // can lengthen the text, which is why the size is compared with the limit again below.
    if (kip_ == JsonKipi::hosgoren && !utf8Gecerli(ham_)) ham_ = utf8Onar(ham_);
    // A long string read in one run moves over rather than being copied.
    if (deger_.empty() && ham_.size() <= sinir_) {
        deger_.swap(ham_);
    } else {
        sakla(ham_);
    }
    ham_.clear();
    return {};
}

Hata JsonSozcukleyici::sozdizimi(std::string_view neden) const {
    return Hata("json cozulemedi: bayt " + std::to_string(bayt_) + ": " + std::string(neden));
}

// Uses konum_ where sozdizimi uses bayt_, so a listener's refusal is placed just past the token: a
// number at bytes 13 and 14 is reported at 15. The cause stays wrapped inside, so callers can
// still recognise it.
Hata JsonSozcukleyici::dinleyiciden(const Hata& h) const {
    if (!h) return {};
    return Hata::sar("json cozulemedi: bayt " + std::to_string(konum_) + ": ", h);
}

}  // namespace zentrik
