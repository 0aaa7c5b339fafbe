// Values fixed when the program is built (CMake cache variables).
#pragma once

namespace zentrik {

// The server address that first-run setup offers; may be empty.
extern const char* const varsayilanSunucu;
// The agent's version, sent with pairing and every printer report.
extern const char* const surum;

}  // namespace zentrik
