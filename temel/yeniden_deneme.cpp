/*
 * Works out how long to wait before another try. yenidenDeneOku reads a requested wait in the two
 * forms of HTTP's Retry-After, a count of seconds or a date, and limits it to between zero and
 * enUzunIstenenBekleme. istenenBekleme lengthens a requested wait by a random share of up to half,
 * while titret shortens a longest wait by up to half. Both draw their chance from the Zar they are
 * given, so a caller can pass surecZari or one with fixed answers.
 */
#include "temel/yeniden_deneme.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <random>

namespace zentrik {

using namespace std::chrono_literals;
using std::chrono::milliseconds;

namespace {

class SurecZari final : public Zar {
  public:
    SurecZari() {
        std::random_device kaynak;
        std::seed_seq tohum{kaynak(), kaynak(), kaynak(), kaynak()};
        motor_.seed(tohum);
    }

    double sapma() override {
        // A draw changes the engine's state, and threads may share the one instance that surecZari
        // returns.
        std::lock_guard kilit(mu_);
        return std::uniform_real_distribution<double>(0.0, 1.0)(motor_);
    }

  private:
    std::mutex mu_;
    std::mt19937_64 motor_;
};

// `alt` plus the share `sapma` of the way to `ust`, both whole milliseconds.
Sure arada(milliseconds alt, milliseconds ust, double sapma) {
    if (ust <= alt) return alt;
    // The clamp keeps the result between the two bounds whatever the Zar answers. With alt 500,
    // ust 1000 and sapma 0.25 the share is 125, giving 625 ms.
    const double pay = std::clamp(sapma, 0.0, 1.0) * static_cast<double>((ust - alt).count());
    return alt + milliseconds(std::llround(pay));
}

// The field's value without the optional whitespace around it.
std::string_view kirpilmis(std::string_view s) {
    const size_t bas = s.find_first_not_of(" \t");
    // A value of nothing but blanks becomes empty, which neither the seconds nor the date forms
    // accept.
    if (bas == std::string_view::npos) return {};
    return s.substr(bas, s.find_last_not_of(" \t") - bas + 1);
}

// Reads an HTTP date left to right; every step says whether it matched.
class TarihOkuyucu {
  public:
    explicit TarihOkuyucu(std::string_view s) : s_(s) {}

    bool metin(std::string_view beklenen) {
        // A failed match leaves i_ where it was, so the caller may try another text at the same
        // place. Too short a remainder simply compares unequal.
        if (s_.substr(i_, beklenen.size()) != beklenen) return false;
        i_ += beklenen.size();
        return true;
    }

    // Exactly `basamak` digits.
    bool sayi(size_t basamak, int& deger) {
        // i_ does not pass the end of s_, so the subtraction cannot wrap.
        if (s_.size() - i_ < basamak) return false;
        deger = 0;
        for (size_t k = 0; k < basamak; ++k) {
            const char c = s_[i_ + k];
            if (c < '0' || c > '9') return false;
            deger = deger * 10 + (c - '0');
        }
        i_ += basamak;
        return true;
    }

    // One of `adlar`; its index in `sira`.
    template <size_t N>
    bool ad(const std::array<std::string_view, N>& adlar, int& sira) {
        for (size_t k = 0; k < N; ++k) {
            if (metin(adlar[k])) {
                sira = static_cast<int>(k);
                return true;
            }
        }
        return false;
    }

    // Asked last by each date form, so text after a complete date makes it fail.
    bool bitti() const { return i_ == s_.size(); }

  private:
    std::string_view s_;
    size_t i_ = 0;
};

constexpr std::array<std::string_view, 7> kisaGunler{"Mon", "Tue", "Wed", "Thu",
                                                     "Fri", "Sat", "Sun"};
constexpr std::array<std::string_view, 7> uzunGunler{"Monday", "Tuesday",  "Wednesday", "Thursday",
                                                     "Friday", "Saturday", "Sunday"};
constexpr std::array<std::string_view, 12> aylar{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

struct Tarih {
    int yil = 0;
    int ay = 0;  // 0 for January
    int gun = 0;
    int saat = 0;
    int dakika = 0;
    int saniye = 0;
};

// Checks the digits and colons only; httpTarihi checks the ranges.
bool saatOku(TarihOkuyucu& o, Tarih& t) {
    return o.sayi(2, t.saat) && o.metin(":") && o.sayi(2, t.dakika) && o.metin(":") &&
           o.sayi(2, t.saniye);
}

// "Sun, 06 Nov 1994 08:49:37 GMT"
bool imfOku(std::string_view s, Tarih& t) {
    TarihOkuyucu o(s);
    // The weekday has to be a known name, but it is not compared with the date.
    int gun = 0;
    return o.ad(kisaGunler, gun) && o.metin(", ") && o.sayi(2, t.gun) && o.metin(" ") &&
           o.ad(aylar, t.ay) && o.metin(" ") && o.sayi(4, t.yil) && o.metin(" ") && saatOku(o, t) &&
           o.metin(" GMT") && o.bitti();
}

// "Sunday, 06-Nov-94 08:49:37 GMT": a two-digit year more than 50 years
// ahead is the last such year in the past.
bool rfc850Oku(std::string_view s, int buYil, Tarih& t) {
    TarihOkuyucu o(s);
    int gun = 0;
    int yy = 0;
    if (!(o.ad(uzunGunler, gun) && o.metin(", ") && o.sayi(2, t.gun) && o.metin("-") &&
          o.ad(aylar, t.ay) && o.metin("-") && o.sayi(2, yy) && o.metin(" ") && saatOku(o, t) &&
          o.metin(" GMT") && o.bitti())) {
        return false;
    }
    // Starts in the current century. With buYil 2025, 94 gives 2094, which is past 2075 and
    // becomes 1994, while 30 stays 2030.
    t.yil = buYil / 100 * 100 + yy;
    if (t.yil > buYil + 50) t.yil -= 100;
    return true;
}

// "Sun Nov  6 08:49:37 1994"
bool asctimeOku(std::string_view s, Tarih& t) {
    TarihOkuyucu o(s);
    int gun = 0;
    if (!(o.ad(kisaGunler, gun) && o.metin(" ") && o.ad(aylar, t.ay) && o.metin(" "))) {
        return false;
    }
    // A one-digit day is padded with a second space, as in "Nov  6"; without that space two digits
    // are required.
    if (!(o.metin(" ") ? o.sayi(1, t.gun) : o.sayi(2, t.gun))) return false;
    return o.metin(" ") && saatOku(o, t) && o.metin(" ") && o.sayi(4, t.yil) && o.bitti();
}

std::optional<std::chrono::sys_seconds> httpTarihi(std::string_view s, DuvarZamani simdi) {
    const int buYil = static_cast<int>(
        std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(simdi)).year());
    Tarih t;
    // A form that fails midway may leave some fields of t set. That does no harm, since a form
    // that succeeds writes all six.
    if (!imfOku(s, t) && !rfc850Oku(s, buYil, t) && !asctimeOku(s, t)) return std::nullopt;
    // ay counts from 0 and chrono's months from 1. The check with gun.ok() then refuses days that
    // the month lacks, such as 30 February.
    const std::chrono::year_month_day gun{std::chrono::year(t.yil),
                                          std::chrono::month(static_cast<unsigned>(t.ay + 1)),
                                          std::chrono::day(static_cast<unsigned>(t.gun))};
    // 60 is a leap second.
    if (!gun.ok() || t.saat > 23 || t.dakika > 59 || t.saniye > 60) return std::nullopt;
    // Adding durations lets a leap second carry over: 23:59:60 becomes 00:00:00 of the next day.
    return std::chrono::sys_days(gun) + std::chrono::hours(t.saat) +
           std::chrono::minutes(t.dakika) + std::chrono::seconds(t.saniye);
}

// 1*DIGIT; any count of digits, cut at the longest wait.
std::optional<Sure> saniyeler(std::string_view s) {
    // Without this check an empty value would pass the loop and mean a wait of zero.
    if (s.empty()) return std::nullopt;
    const int64_t sinir =
        std::chrono::duration_cast<std::chrono::seconds>(enUzunIstenenBekleme).count();
    int64_t n = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        // Cutting at every digit keeps n from overflowing however long the number is. The loop
        // still runs to the end, so a letter after many digits is refused.
        n = std::min(n * 10 + (c - '0'), sinir);
    }
    return std::chrono::seconds(n);
}

}  // namespace

Zar& surecZari() {
    // Made at the first call; the language guarantees that this happens once even when threads
    // race.
    static SurecZari zar;
    return zar;
}

Sure titret(Sure enUzun, Zar& zar) {
    const milliseconds ust = std::chrono::floor<milliseconds>(enUzun);
    // Half is rounded up and the whole down, so the result in milliseconds stays within the exact
    // bounds.
    const milliseconds alt = std::chrono::ceil<milliseconds>(enUzun / 2);
    // No whole millisecond lies between the bounds: 0.5 ms gives ust 0 and alt 1. The wait is then
    // returned as it came.
    if (ust < alt) return enUzun;
    // Measured down from the top: sapma 0 gives the full wait and 1 the half. For 1000 ms and
    // 0.25, arada returns 625, so 125 comes off and 875 ms remain.
    return ust - (arada(alt, ust, zar.sapma()) - alt);
}

Sure istenenBekleme(Sure istenen, Zar& zar) {
    // A negative request counts as zero, and the limit here also keeps i + i / 2 from growing out
    // of hand.
    const Sure i = std::clamp<Sure>(istenen, Sure::zero(), enUzunIstenenBekleme);
    // Rounded up, so that the wait is not shorter than the one asked for.
    const milliseconds alt = std::chrono::ceil<milliseconds>(i);
    const milliseconds ust =
        std::min(std::chrono::floor<milliseconds>(i + i / 2),
                 std::chrono::duration_cast<milliseconds>(enUzunIstenenBekleme));
    // A request of 10 s spreads over 10 to 15 s if the longest wait allows it. At the longest wait
    // both bounds meet and nothing is added.
    return arada(alt, ust, zar.sapma());
}

std::optional<Sure> yenidenDeneOku(std::string_view deger, DuvarZamani simdi) {
    const std::string_view s = kirpilmis(deger);
    // The order is free of conflict: a date form begins with a weekday's name, so no text can be
    // both.
    if (std::optional<Sure> d = saniyeler(s)) return d;
    const std::optional<std::chrono::sys_seconds> an = httpTarihi(s, simdi);
    if (!an) return std::nullopt;
    // In whole seconds: a date in year 9999 is past the range of nanoseconds.
    const std::chrono::seconds kalan = *an - std::chrono::floor<std::chrono::seconds>(simdi);
    // A date already past gives zero. As simdi was rounded down, the wait may run up to a second
    // beyond the date but does not end before it, unless the longest wait cuts it.
    return Sure(std::clamp(kalan, std::chrono::seconds::zero(),
                           std::chrono::duration_cast<std::chrono::seconds>(enUzunIstenenBekleme)));
}

}  // namespace zentrik
