// The settings file, read from disk as the agent reads it at start.
#include <unistd.h>

#include <filesystem>

#include "ajan/ayar.hpp"
#include "temel/dosya.hpp"
#include "testler/fuzz/girdi.hpp"

using namespace zentrik;

namespace {

// One file for the whole run, removed when the run ends.
struct GeciciDosya {
    std::string yol = (std::filesystem::temp_directory_path() /
                       ("zentrik-fuzz-ayar-" + std::to_string(getpid()) + ".json"))
                          .string();
    ~GeciciDosya() { static_cast<void>(dosyaSil(yol)); }
};

}  // namespace

// NOLINTNEXTLINE(readability-identifier-naming): libFuzzer's entry point
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
    static const GeciciDosya dosya;
    if (dosyaYaz(dosya.yol, fuzz::girdi(veri, boyut))) __builtin_trap();
    // Only faults and sanitizer reports count; a refused file is a fine answer.
    static_cast<void>(dosyadanAyar(dosya.yol));
    return 0;
}
