#include "temel/bellek.hpp"

namespace zentrik {

// The Windows heap already takes blocks above half a megabyte straight from
// VirtualAlloc and gives them back when they are freed.
void bellegiAyarla() {}

}  // namespace zentrik
