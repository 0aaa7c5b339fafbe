/*
 * Parses the starting conditions and simulates one printer whose buffer all connections share.
 * Parsed pieces enter a single queue in arrival order; elapsed time turns into a byte budget that
 * drains it from the front, and replies collect per connection until they are fetched. The public
 * calls that touch this state take the mutex and bring printing up to the given time before they
 * answer, except the one closing an account, which counts what is left as it stands. The private
 * helpers expect the mutex to be held already.
 */
#include "araclar/sanal-yazici/durum.hpp"

#include <algorithm>

#include "temel/metin.hpp"

namespace zentrik::sanal {
namespace {

constexpr uint64_t kMilyar = 1'000'000'000;

// Every reply to DLE EOT has bits 1 and 4 set and bits 0 and 7 clear.
constexpr uint8_t kSabitBitler = 0x12;

// The reply to GS ( H fn 48 is 37 22, the id, and a NUL.
std::string islemYaniti(const std::string& kimlik) {
    // The NUL is appended separately because inside the literal it would end the C string and be
    // lost.
    return std::string("\x37\x22") + kimlik + std::string(1, '\0');
}

}  // namespace

Sonuc<DurumAyari> durumAyariOku(std::string_view liste) {
    DurumAyari a;
    const std::pair<const char*, bool DurumAyari::*> bayraklar[] = {
        {"kagit-yok", &DurumAyari::kagitYok},     {"kapak-acik", &DurumAyari::kapakAcik},
        {"cevrimdisi", &DurumAyari::cevrimdisi},  {"kesici-hatasi", &DurumAyari::kesiciHatasi},
        {"sessiz", &DurumAyari::sessiz},          {"onaysiz", &DurumAyari::onaysiz},
        {"tek-istemci", &DurumAyari::tekIstemci},
    };
    constexpr std::string_view kBiter = "kagit-biter=";
    // An empty name between or after commas is looked up too and refused, so "kapak-acik," fails;
    // only a wholly empty list skips the loop.
    for (size_t bas = 0; !liste.empty() && bas <= liste.size();) {
        const size_t virgul = std::min(liste.find(',', bas), liste.size());
        const std::string_view ad = liste.substr(bas, virgul - bas);
        bas = virgul + 1;
        if (ad.starts_with(kBiter)) {
            const Sonuc<int64_t> n = tamsayiOku(ad.substr(kBiter.size()), 10);
            if (!n || *n < 0) {
                return hataDon(Hata("kagit-biter bir bayt sayisi ister: " + tirnakla(ad)));
            }
            a.kagitBiter = static_cast<uint64_t>(*n);
            continue;
        }
        const auto b = std::find_if(std::begin(bayraklar), std::end(bayraklar),
                                    [&](const auto& aday) { return ad == aday.first; });
        if (b == std::end(bayraklar)) return hataDon(Hata("bilinmeyen durum " + tirnakla(ad)));
        a.*(b->second) = true;
    }
    return a;
}

// A paper limit of 0 has to start as paper end here, since printing only notices the limit when a
// printed byte brings it to zero.
YaziciDurumu::YaziciDurumu(DurumAyari a, int64_t baskiHizi)
    : a_(a),
      hiz_(std::max<int64_t>(baskiHizi, 0)),
      kagitYok_(a.kagitYok || a.kagitBiter == uint64_t{0}),
      kagitKalan_(a.kagitBiter) {}

bool YaziciDurumu::durdu() const {
    return kagitYok_ || a_.kapakAcik || a_.cevrimdisi || a_.kesiciHatasi;
}

// The bit layouts of Epson's real-time status: n 1 printer, 2 offline
// cause, 3 error cause, 4 roll paper sensor.
uint8_t YaziciDurumu::durumBayti(unsigned n) const {
    // For example, paper end together with a cutter error answers n 2 with 0x12 | 0x20 | 0x40 =
    // 0x72.
    uint8_t b = kSabitBitler;
    switch (n) {
        case 1:
            if (durdu()) b |= 0x08;  // offline
            break;
        case 2:
            if (a_.kapakAcik) b |= 0x04;
            if (kagitYok_) b |= 0x20;        // stopped by paper end
            if (a_.kesiciHatasi) b |= 0x40;  // an error occurred
            break;
        case 3:
            if (a_.kesiciHatasi) b |= 0x08;  // autocutter error
            break;
        default:
            if (kagitYok_) b |= 0x60;  // paper end on both sensor bits
            break;
    }
    return b;
}

void YaziciDurumu::isle(int no, const std::vector<AkisOlayi>& olaylar, Zaman simdi) {
    const std::lock_guard kilit(mu_);
    BaglantiSayimi& sayim = sayimlar_[no];
    for (const AkisOlayi& o : olaylar) {
        // Runs before each piece is queued, so new data gets no credit for earlier idle time. When
        // printing on arrival, it also lets a status query see a paper end caused by data just
        // ahead of it.
        ilerle(simdi);
        switch (o.tur) {
            case AkisOlayi::Tur::baskiVerisi:
                if (!tampon_.empty() && tampon_.back().no == no && !tampon_.back().kimlik) {
                    tampon_.back().kalan += o.bayt;
                } else {
                    tampon_.push_back({no, o.bayt, std::nullopt});
                }
                break;
            case AkisOlayi::Tur::durumSorusu:
                sayim.sorgular.push_back("DLE EOT " + std::to_string(o.n));
                // Status replies skip the buffer and go out even while printing is stopped.
                if (!a_.sessiz && o.n >= 1 && o.n <= 4) {
                    cikislar_[no] += static_cast<char>(durumBayti(o.n));
                }
                break;
            case AkisOlayi::Tur::islemKimligi:
                sayim.sorgular.push_back("GS ( H " + kacisla(o.kimlik));
                // Queued with no bytes of its own, so the answer waits until all data ahead of it
                // is printed.
                if (!a_.onaysiz) tampon_.push_back({no, 0, o.kimlik});
                break;
        }
    }
    ilerle(simdi);
}

std::string YaziciDurumu::gidecek(int no, Zaman simdi) {
    const std::lock_guard kilit(mu_);
    ilerle(simdi);
    const auto c = cikislar_.find(no);
    if (c == cikislar_.end()) return {};
    std::string s = std::move(c->second);
    cikislar_.erase(c);
    return s;
}

std::optional<Zaman> YaziciDurumu::sonrakiAn(Zaman simdi) {
    const std::lock_guard kilit(mu_);
    ilerle(simdi);
    if (hiz_ == 0 || tampon_.empty() || durdu()) return std::nullopt;
    // Capped so the product stays in range; waking early only looks again.
    uint64_t n = std::min(tampon_.front().kalan, kMilyar);
    if (kagitKalan_) n = std::min(n, *kagitKalan_);
    // Rounded up so the byte is really due on waking: at 3 bytes a second one byte needs 333333334
    // ns, as 333333333 ns falls just short.
    const uint64_t birim = n * kMilyar - artik_;
    const auto hiz = static_cast<uint64_t>(hiz_);
    return simdi + std::chrono::nanoseconds((birim + hiz - 1) / hiz);
}

bool YaziciDurumu::bitti(int no, Zaman simdi) {
    const std::lock_guard kilit(mu_);
    ilerle(simdi);
    // Nothing here restarts a stopped printer, so waiting longer would never end.
    return durdu() ||
           std::none_of(tampon_.begin(), tampon_.end(), [&](const Parca& p) { return p.no == no; });
}

BaglantiSayimi YaziciDurumu::kapat(int no) {
    const std::lock_guard kilit(mu_);
    BaglantiSayimi s = std::move(sayimlar_[no]);
    sayimlar_.erase(no);
    cikislar_.erase(no);
    for (const Parca& p : tampon_) {
        if (p.no == no) s.basilmayan += p.kalan;
    }
    return s;
}

void YaziciDurumu::ilerle(Zaman simdi) {
    if (hiz_ == 0) {
        yazdir(UINT64_MAX);
        return;
    }
    if (simdi > son_ && !tampon_.empty() && !durdu()) {
        const auto ns = static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(simdi - son_).count());
        const auto hiz = static_cast<uint64_t>(hiz_);
        // Splitting off whole seconds keeps the product small. At 300 bytes a second, 5 ms yields
        // 1 byte and carries half a byte; the next 5 ms yields 2.
        const uint64_t birim = hiz * (ns % kMilyar) + artik_;
        artik_ = birim % kMilyar;
        yazdir(hiz * (ns / kMilyar) + birim / kMilyar);
    }
    // Connections read the clock before taking the mutex, so a time may arrive late; it must not
    // move the clock back and print the same interval twice.
    son_ = std::max(son_, simdi);
    // A budget left over found no print data: an idle or stopped printer
    // saves up no time to print faster later.
    if (tampon_.empty() || durdu()) artik_ = 0;
}

void YaziciDurumu::yazdir(uint64_t butce) {
    uint64_t kullanilan = 0;
    while (!tampon_.empty() && !durdu()) {
        Parca& p = tampon_.front();
        // Handled before the budget check, so an answer needs no printing time. Both lookups avoid
        // operator[] on the accounts, which would revive one already closed.
        if (p.kimlik) {
            if (!a_.sessiz && sayimlar_.contains(p.no)) cikislar_[p.no] += islemYaniti(*p.kimlik);
            tampon_.pop_front();
            continue;
        }
        uint64_t n = std::min(p.kalan, butce - kullanilan);
        if (kagitKalan_) n = std::min(n, *kagitKalan_);
        if (n == 0) break;
        p.kalan -= n;
        kullanilan += n;
        if (const auto s = sayimlar_.find(p.no); s != sayimlar_.end()) s->second.basilan += n;
        // With 5 bytes of paper and a piece of 8, 5 are printed, 3 stay queued and the loop ends
        // on the stopped state.
        if (kagitKalan_ && (*kagitKalan_ -= n) == 0) kagitYok_ = true;
        if (p.kalan == 0) tampon_.pop_front();
    }
}

}  // namespace zentrik::sanal
