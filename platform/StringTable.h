// The localized string table: texts are looked up by key with qtTrId("key"); a key missing from
// the table shows the key itself.
#pragma once

namespace platform {

// Installs the compiled table (resources/quorvik_en.ts, built with lrelease -idbased) into the
// application. Returns false, and logs, when the table cannot be loaded.
bool installStringTable();

} // namespace platform
