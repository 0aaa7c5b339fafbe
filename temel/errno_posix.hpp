// The system's text for an errno value, shared by every POSIX unit and tool.
#pragma once

#include <string>

namespace zentrik {

// Files and the console write the reason with a small first letter after
// the operation and path ("open x: no such file or directory"); the other
// units show it as the system writes it.
enum class IlkHarf { oldugu, kucuk };

// strerror's text for `no`, safe to call from any thread.
std::string errnoMetni(int no, IlkHarf ilk = IlkHarf::oldugu);

}  // namespace zentrik
