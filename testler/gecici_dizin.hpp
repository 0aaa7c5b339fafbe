// A fresh directory under the system's temporary folder, removed with
// everything in it when the object goes.
#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>

namespace zentrik::test {

class GeciciDizin {
  public:
    GeciciDizin() {
        static std::atomic<int> sayac{0};
        const auto an = std::chrono::steady_clock::now().time_since_epoch().count();
        yol_ = std::filesystem::temp_directory_path() /
               ("zentrik-test-" + std::to_string(an) + "-" + std::to_string(sayac++));
        std::filesystem::create_directories(yol_);
    }
    ~GeciciDizin() {
        std::error_code e;
        std::filesystem::permissions(yol_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, e);
        std::filesystem::remove_all(yol_, e);
    }
    GeciciDizin(const GeciciDizin&) = delete;
    GeciciDizin& operator=(const GeciciDizin&) = delete;

    std::string yol() const { return yol_.string(); }
    // `ad` inside the directory.
    std::string yol(const std::string& ad) const { return (yol_ / ad).string(); }

  private:
    std::filesystem::path yol_;
};

// Whether anything stands at `yol`.
inline bool var(const std::string& yol) { return std::filesystem::exists(yol); }

}  // namespace zentrik::test
