// Core dumps of the program: a core holds all its memory, passwords included, so it leaves none
// unless the user's settings ask for them.
#pragma once

namespace platform {

// The key of quorvik.conf that asks for core dumps (false when missing).
inline constexpr const char* coreDumpsSettingKey = "coreDumps";

// Allowed: as large as the system lets the program make them; otherwise none. Only the soft limit
// is changed (RLIMIT_CORE), so that the program stays readable by its own symbolizer, which
// dropping the dumpable flag would prevent.
void allowCoreDumps(bool allowed);

} // namespace platform
