// The bytes of "ajan.kilit" that the Linux lock uses, for tests. Both are
// locks of the open file (fcntl F_OFD_SETLK), so they die with it.
#pragma once

#include <sys/types.h>

namespace zentrik {

// Held exclusively by the running agent for its whole run.
inline constexpr off_t kSahipBayti = 0;
// Held exclusively by a start while it takes the agent's byte and writes its
// process id; shared by a reader of the id for as long as the id must stay
// the holder's.
inline constexpr off_t kYazimBayti = 1;

}  // namespace zentrik
