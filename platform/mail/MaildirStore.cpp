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
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

// Checks, makes and reads a mailbox on disk, and delivers a list of drafts in two passes. The
// inbox opens when isMaildir() accepts the root, while create() fills in what is missing through
// makeMaildir() and makeDrafts(). deliverDrafts() first makes each draft's store and writes its
// message under tmp/, then syncs, closes and renames the written files in turn. Failures to open
// or make a store are thrown, but deliverDrafts() notes a draft's failure in its error field and
// goes on with the next one.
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
    // Opening for writing is what creates the marker file; a marker already there is left
    // untouched.
    if (!marker.exists() && !marker.open(QIODevice::WriteOnly))
        throw MailScriptingError(QStringLiteral("The mailbox %1 cannot be made").arg(drafts));
}

// The delivery time a unique name starts with; names without one sort first.
qint64 deliveryTime(const QString& name)
{
    // "1700000000.M5P7Q1.host" gives 1700000000. A name that starts with another character leaves
    // no digits, which toLongLong() turns into 0.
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
    // With an empty root the check would look at /cur, /new and /tmp at the top of the file
    // system.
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
        // The search starts after the three characters of ":2,", so "17.a:2,FS" counts, while
        // "17.F:2,S" does not: its F stands before the flags.
        if (info >= 0 && name.indexOf('F', info + 3) >= 0)
            flagged.append(name);
    }
    std::sort(flagged.begin(), flagged.end(), [](const QString& a, const QString& b) {
        // Times are compared as numbers, since as text "1000" would sort before "999". Equal times
        // fall back to the name, so the order does not depend on the listing.
        const qint64 ta = deliveryTime(a), tb = deliveryTime(b);
        return ta != tb ? ta < tb : a < b;
    });
    for (QString& name : flagged)
        name = cur.filePath(name);
    return flagged;
}

void MaildirStore::deliverDrafts(QList<Draft>& drafts)
{
    // A draft whose file is complete in tmp/ and waits for the second loop, which closes its
    // descriptor. It points into the caller's list, so that list must not be resized before the
    // second loop ends.
    struct Written {
        Draft* draft;
        QByteArray temporary;
        QByteArray delivered;
        int descriptor;
    };
    std::vector<Written> written;
    for (Draft& draft : drafts) {
        const QString folder = draftsFolder(draft.root);
        try {
            MaildirStore(draft.root).create();
        } catch (const MailScriptingError& failure) {
            draft.error = failure.reason();
            continue;
        }
        const QString uniqueName = newUniqueName();
        const QByteArray temporary = QFile::encodeName(folder + "/tmp/" + uniqueName);
        // O_EXCL makes the call fail if the name is already taken, so an existing file is not
        // overwritten.
        const int descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        qsizetype done = 0;
        // write() may take only a part: after 4096 of 10000 bytes the next call starts at 4096. An
        // interrupted call counts as 0 bytes and is repeated; another error leaves done short of
        // the size.
        while (descriptor >= 0 && done < draft.message.size()) {
            const ssize_t count = ::write(descriptor, draft.message.constData() + done, size_t(draft.message.size() - done));
            if (count < 0 && errno != EINTR)
                break;
            done += std::max<ssize_t>(count, 0);
        }
        if (descriptor < 0 || done < draft.message.size()) {
            // The error text is built before close() and unlink(), which may change errno.
            draft.error = QStringLiteral("The draft cannot be written to %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
            if (descriptor >= 0) {
                ::close(descriptor);
                ::unlink(temporary.constData());
            }
            continue;
        }
        // Starts the write-back now, so that the syncs below find the data on its way.
        ::sync_file_range(descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
        written.push_back({&draft, temporary, QFile::encodeName(folder + "/cur/" + uniqueName + ":2,DS"), descriptor});
    }
    for (const Written& file : written) {
        // The data is synced before the rename, or a crash could leave a name in cur/ whose
        // content never reached the disk.
        const bool synced = ::fsync(file.descriptor) == 0;
        // Kept because close() may overwrite errno before the message is built.
        const int syncError = errno;
        ::close(file.descriptor);
        if (!synced || ::rename(file.temporary.constData(), file.delivered.constData()) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(synced ? errno : syncError));
            ::unlink(file.temporary.constData());
            file.draft->error = QStringLiteral("The draft cannot be delivered to %1: %2").arg(draftsFolder(file.draft->root), reason);
            continue;
        }
        file.draft->path = QFile::decodeName(file.delivered);
    }
}

QString MaildirStore::newUniqueName()
{
    static std::atomic<unsigned> deliveries{0};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // '/' and ':' cannot appear in the host part of a Maildir name.
    QString host = QSysInfo::machineHostName();
    host.replace('/', QLatin1String("\\057")).replace(':', QLatin1String("\\072"));
    // At 1700000000123 ms, the third name made by process 42 is "1700000000.M123000P42Q3.host".
    // The atomic counter tells apart names made in the same millisecond, also by different
    // threads.
    return QString::number(now / 1000) + ".M" + QString::number((now % 1000) * 1000) + 'P'
           + QString::number(::getpid()) + 'Q' + QString::number(++deliveries) + '.' + host;
}

} // namespace platform
