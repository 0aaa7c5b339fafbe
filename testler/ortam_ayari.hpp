// Sets or clears environment variables for one test and puts the old values
// back when it goes.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zentrik::test {

class OrtamAyari {
  public:
    OrtamAyari() = default;
    OrtamAyari(const OrtamAyari&) = delete;
    OrtamAyari& operator=(const OrtamAyari&) = delete;
    ~OrtamAyari() {
        for (auto it = eskiler_.rbegin(); it != eskiler_.rend(); ++it) ata(it->first, it->second);
    }

    // nullopt unsets the variable; "" sets it to an empty value where the
    // platform keeps empty values (on Windows an empty value unsets it).
    OrtamAyari& ayarla(const std::string& ad, std::optional<std::string> deger) {
        const char* eski = std::getenv(ad.c_str());
        eskiler_.emplace_back(ad, eski ? std::optional<std::string>(eski) : std::nullopt);
        ata(ad, deger);
        return *this;
    }

  private:
    static void ata(const std::string& ad, const std::optional<std::string>& deger) {
#ifdef _WIN32
        _putenv_s(ad.c_str(), deger ? deger->c_str() : "");
#else
        if (deger) {
            setenv(ad.c_str(), deger->c_str(), 1);
        } else {
            unsetenv(ad.c_str());
        }
#endif
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> eskiler_;
};

}  // namespace zentrik::test
