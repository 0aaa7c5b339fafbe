#include "temel/json_agac.hpp"

#include <set>

#include "temel/metin.hpp"

namespace zentrik {

// Builds the tree as the tokens come: each value goes to the root, to the
// end of the innermost open array, or under the member name just read. A
// parent only grows while it is the innermost open container, so the
// pointers to the open ones stay valid.
class JsonDeger::Kurucu final : public JsonDinleyici {
  public:
    Hata nesneBasi() override {
        acik_.push_back(&yeni(JsonTuru::nesne));
        adlar_.emplace_back();
        return {};
    }
    Hata diziBasi() override {
        acik_.push_back(&yeni(JsonTuru::dizi));
        return {};
    }
    Hata nesneSonu() override {
        acik_.pop_back();
        adlar_.pop_back();
        return {};
    }
    Hata diziSonu() override {
        acik_.pop_back();
        return {};
    }
    Hata anahtar(const JsonMetni& ad) override {
        // A cut name would be kept as another name.
        if (ad.kesik) return Hata("uye adi cok uzun");
        std::string kucuk;
        for (const char c : ad.deger) kucuk += asciiKucuk(c);
        if (!adlar_.back().insert(std::move(kucuk)).second) {
            return Hata("uye adi yineleniyor: " + tirnakla(ad.deger));
        }
        ad_.assign(ad.deger);
        return {};
    }
    Hata metin(const JsonMetni& m) override {
        yeni(JsonTuru::metin).metin_.assign(m.deger);
        return {};
    }
    Hata sayi(const JsonMetni& m) override {
        yeni(JsonTuru::sayi).metin_.assign(m.deger);
        return {};
    }
    Hata mantiksal(bool b) override {
        yeni(JsonTuru::mantiksal).mantiksal_ = b;
        return {};
    }
    Hata bos() override {
        yeni(JsonTuru::bos);
        return {};
    }

    JsonDeger kok;

  private:
    JsonDeger& yeni(JsonTuru turu) {
        JsonDeger& d = acik_.empty() ? kok : yer(*acik_.back());
        d.tur_ = turu;
        return d;
    }

    JsonDeger& yer(JsonDeger& ust) {
        if (ust.tur_ == JsonTuru::nesne) ust.adlar_.push_back(std::move(ad_));
        return ust.ogeler_.emplace_back();
    }

    std::vector<JsonDeger*> acik_;  // innermost last
    // The names of each open object in lower case, innermost last.
    std::vector<std::set<std::string>> adlar_;
    std::string ad_;
};

Sonuc<JsonDeger> JsonDeger::coz(std::string_view metin) {
    Kurucu k;
    JsonSozcukleyici s(k, JsonKipi::kati);
    DENE(s.besle(metin));
    DENE(s.bitir());
    return std::move(k.kok);
}

namespace {
const JsonDeger kYok;
}  // namespace

const JsonDeger& JsonDeger::operator[](std::string_view ad) const {
    for (size_t i = 0; i < adlar_.size(); ++i) {
        if (asciiHarfDuyarsizEsit(adlar_[i], ad)) return ogeler_[i];
    }
    return kYok;
}

const JsonDeger& JsonDeger::operator[](size_t sira) const {
    if (tur_ != JsonTuru::dizi || sira >= ogeler_.size()) return kYok;
    return ogeler_[sira];
}

std::optional<std::string> JsonDeger::metin() const {
    if (tur_ != JsonTuru::metin) return std::nullopt;
    return metin_;
}

std::optional<bool> JsonDeger::mantiksal() const {
    if (tur_ != JsonTuru::mantiksal) return std::nullopt;
    return mantiksal_;
}

std::optional<int64_t> JsonDeger::tamsayi() const {
    if (tur_ != JsonTuru::sayi) return std::nullopt;
    return jsonTamsayisi(metin_);
}

void JsonDeger::yaz(JsonYazar& y) const {
    switch (tur_) {
        case JsonTuru::bos:
            y.ham("null");
            return;
        case JsonTuru::mantiksal:
            y.mantiksal(mantiksal_);
            return;
        case JsonTuru::sayi:
            y.ham(metin_);
            return;
        case JsonTuru::metin:
            y.metin(metin_);
            return;
        case JsonTuru::dizi:
            y.dizi([&] {
                for (const JsonDeger& o : ogeler_) o.yaz(y);
            });
            return;
        case JsonTuru::nesne:
            y.nesne([&] {
                for (size_t i = 0; i < ogeler_.size(); ++i) {
                    y.anahtar(adlar_[i]);
                    ogeler_[i].yaz(y);
                }
            });
            return;
    }
}

}  // namespace zentrik
