/*
 * Copies the arguments into strings unconverted, from argv[1] on, so argc must be at least 1.
 */
#include "temel/komut_satiri.hpp"

namespace zentrik {

std::vector<std::string> komutSatiri(int argc, char** argv) {
    return std::vector<std::string>(argv + 1, argv + argc);
}

}  // namespace zentrik
