/*
 * Writes through a temporary file that takes the target's place on commit, and returns failures as
 * text.
 */
#include "platform/TextFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace platform {

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        // Read before cancelWriting, which sets an error text of its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

QString writeTextFile(const QString& path, const QString& text)
{
    return writeFile(path, text.toUtf8());
}

QString replacingExtension(const QString& path, const QString& extension)
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf('.');
    // A dot at index 0 starts a hidden name, not an extension: ".profile" becomes ".profile.txt",
    // and "a.tar.gz" becomes "a.tar.txt".
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString folder = path.left(path.size() - name.size());
    return folder + stem + '.' + extension;
}

} // namespace platform
