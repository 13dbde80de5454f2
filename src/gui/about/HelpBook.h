// The application's help book: its title and pages, and its registration with the help viewer.
#pragma once

#include <QString>

// The title the help viewer knows the book by, and the filtering page, relative to the resources.
inline const QString helpBookTitle_k = QStringLiteral("Quorvik Help");
inline const QString filteringPage_k = QStringLiteral("QuorvikHelp/filtering.html");

// Registers the application's help book with the help viewer: 0 when done, -43 (file not found)
// when the application has no resource folder or no book in it.
int RegisterMyHelpBook();
