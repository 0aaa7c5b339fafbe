// The program's arguments in UTF-8 on every platform.
#pragma once

#include <string>
#include <vector>

namespace zentrik {

// The arguments after the program's name. Windows reads its own UTF-16
// command line instead of `argv`, whose ANSI code page cannot hold every
// letter a user may type.
std::vector<std::string> komutSatiri(int argc, char** argv);

}  // namespace zentrik
