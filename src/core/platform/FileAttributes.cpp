// Extended attributes through setxattr(2).
#include "core/platform/FileAttributes.h"

#include <QFile>

#include <sys/xattr.h>

namespace platform {

void hideExtension(const QString& path)
{
    (void)setxattr(QFile::encodeName(path).constData(), extensionHiddenAttribute, "1", 1, 0);
}

} // namespace platform
