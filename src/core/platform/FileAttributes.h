// Attributes of files beyond their contents, kept as extended attributes where the file system
// has them.
#pragma once

#include <QString>

namespace platform {

// The extended attribute that says a file's name is shown without its extension.
inline constexpr const char* extensionHiddenAttribute = "user.quorvik.extensionHidden";

// Marks the file's extension as hidden. Skipped, silently, where the file system keeps no extended
// attributes or refuses them: the attribute is a nicety of the file's display.
void hideExtension(const QString& path);

} // namespace platform
