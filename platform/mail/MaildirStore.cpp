// Reading flagged messages from and delivering drafts into a Maildir++ store. Messages are read
// where they lie and nothing is renamed, so the user's other mail programs see the store as they
// left it; a draft is written into tmp/ and renamed into cur/, as Maildir delivery asks.
#include "platform/mail/MaildirStore.h"

#include "platform/mail/MailScriptingError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace platform {
namespace {

const char* const maildirParts[] = {"cur", "new", "tmp"};

bool isMaildir(const QString& folder)
{
    return std::all_of(std::begin(maildirParts), std::end(maildirParts), [&](const char* part) {
        const QFileInfo info(folder + '/' + part);
        return info.isDir() && info.isReadable();
    });
}

void makeMaildir(const QString& folder)
{
    for (const char* part : maildirParts)
        if (!QDir().mkpath(folder + '/' + part))
            throw MailScriptingError(QStringLiteral("The mailbox %1 cannot be made").arg(folder));
}

QString draftsFolder(const QString& root)
{
    return root + "/.Drafts";
}

void makeDrafts(const QString& root)
{
    const QString drafts = draftsFolder(root);
    makeMaildir(drafts);
    QFile marker(drafts + "/maildirfolder");
    if (!marker.exists() && !marker.open(QIODevice::WriteOnly))
        throw MailScriptingError(QStringLiteral("The mailbox %1 cannot be made").arg(drafts));
}

// The delivery time a unique name starts with; names without one sort first.
qint64 deliveryTime(const QString& name)
{
    const qsizetype digits = std::find_if(name.begin(), name.end(), [](QChar c) { return !c.isDigit(); }) - name.begin();
    return name.left(digits).toLongLong();
}

} // namespace

MaildirStore::MaildirStore(QString root)
    : root_(std::move(root))
{
}

bool MaildirStore::opens() const
{
    return !root_.isEmpty() && isMaildir(root_);
}

void MaildirStore::create() const
{
    if (root_.isEmpty())
        throw MailScriptingError(QStringLiteral("The account has no mailbox folder"));
    makeMaildir(root_);
    makeDrafts(root_);
}

QStringList MaildirStore::flaggedInboxMessages() const
{
    if (!opens())
        throw MailScriptingError(QStringLiteral("The mailbox %1 cannot be opened").arg(root_));
    // Only messages in cur/ carry flags, after ":2," in their names.
    QStringList flagged;
    const QDir cur(root_ + "/cur");
    for (const QString& name : cur.entryList(QDir::Files | QDir::NoDotAndDotDot)) {
        const qsizetype info = name.lastIndexOf(QLatin1String(":2,"));
        if (info >= 0 && name.indexOf('F', info + 3) >= 0)
            flagged.append(name);
    }
    std::sort(flagged.begin(), flagged.end(), [](const QString& a, const QString& b) {
        const qint64 ta = deliveryTime(a), tb = deliveryTime(b);
        return ta != tb ? ta < tb : a < b;
    });
    for (QString& name : flagged)
        name = cur.filePath(name);
    return flagged;
}

QString MaildirStore::deliverDraft(const QByteArray& message) const
{
    create();
    const QString uniqueName = newUniqueName();
    const QString drafts = draftsFolder(root_);
    const QString temporary = drafts + "/tmp/" + uniqueName;
    const QString delivered = drafts + "/cur/" + uniqueName + ":2,DS";
    QFile file(temporary);
    const bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(message) == message.size()
                         && file.flush() && ::fsync(file.handle()) == 0;
    file.close();
    if (!written) {
        QFile::remove(temporary);
        throw MailScriptingError(QStringLiteral("The draft cannot be written to %1: %2").arg(drafts, file.errorString()));
    }
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(delivered).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(temporary);
        throw MailScriptingError(QStringLiteral("The draft cannot be delivered to %1: %2").arg(drafts, reason));
    }
    return delivered;
}

QString MaildirStore::newUniqueName()
{
    static std::atomic<unsigned> deliveries{0};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // '/' and ':' cannot appear in the host part of a Maildir name.
    QString host = QSysInfo::machineHostName();
    host.replace('/', QLatin1String("\\057")).replace(':', QLatin1String("\\072"));
    return QString::number(now / 1000) + ".M" + QString::number((now % 1000) * 1000) + 'P'
           + QString::number(::getpid()) + 'Q' + QString::number(++deliveries) + '.' + host;
}

} // namespace platform
