// Names that follow the rule in .clang-tidy, one of each kind.
#define ORNEK_MAKRO 1

namespace ornek_alan {

constexpr int kSabit = 1;
constexpr int sabit = 2;

enum class Renk { kirmizi, acikMavi };

struct Nokta {
    int x = 0;
};

class Sinif {
  public:
    void islevAdi(int parametre);

  protected:
    int korunan = 0;

  private:
    int uye_ = 0;
};

template <class T>
using Takma = T;

}  // namespace ornek_alan
