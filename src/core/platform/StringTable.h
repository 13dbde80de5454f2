// The localized string table: texts are looked up by key with qtTrId("key"); a key missing from
// the table shows the key itself.
#pragma once

namespace platform {

// Installs the compiled tables (resources/quorvik_<language>.ts, built with lrelease -idbased) into
// the application: the English one, and over it the one of the user's language (the locale, as
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG give it) with Qt's own texts in that language where they
// are installed. Returns false, and logs, when the English table cannot be loaded.
bool installStringTable();

} // namespace platform
