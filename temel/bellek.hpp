// How the process's memory allocator is set up, first thing at start.
#pragma once

namespace zentrik {

// Makes freed job-sized blocks go back to the system, so a shop's
// long-running agent stays as small after its largest job as before it.
void bellegiAyarla();

}  // namespace zentrik
