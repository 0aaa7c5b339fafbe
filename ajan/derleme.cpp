#include "ajan/derleme.hpp"

#include "zentrik_surum.h"  // written by cmake/surum.cmake at every build

namespace zentrik {

const char* const varsayilanSunucu = ZENTRIK_VARSAYILAN_SUNUCU;
const char* const surum = ZENTRIK_SURUM;

}  // namespace zentrik
