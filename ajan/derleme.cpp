#include "ajan/derleme.hpp"

namespace zentrik {

const char* const varsayilanSunucu = ZENTRIK_VARSAYILAN_SUNUCU;
const char* const surum = ZENTRIK_SURUM;

}  // namespace zentrik
