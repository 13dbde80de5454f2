// Reading flagged messages from and delivering drafts into a Maildir++ store. Messages are read
// where they lie and nothing is renamed, so the user's other mail programs see the store as they
// left it; a draft is written into tmp/ and renamed into cur/, as Maildir delivery asks. Message
// files are named and opened as raw bytes with POSIX calls: a name need not be UTF-8, and may
// start with ':' (which Qt takes for a resource).
#include "core/mail/MaildirStore.h"

#include "core/mail/MailScriptingError.h"
#include "core/mail/StoredDraft.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSysInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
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

QString errorText(int error = errno)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Makes the folder and the folders above it that are missing; throws with the one that cannot be
// made and the system's reason.
void makeFolder(const QString& folder)
{
    if (QFileInfo(folder).isDir())
        return;
    const QString parent = QFileInfo(folder).path();
    if (parent != folder)
        makeFolder(parent);
    if (::mkdir(QFile::encodeName(folder).constData(), 0777) != 0 && errno != EEXIST)
        throw MailScriptingError(QStringLiteral("The folder %1 cannot be made: %2").arg(folder, errorText()));
    if (!QFileInfo(folder).isDir())
        throw MailScriptingError(QStringLiteral("%1 is in the way of a mailbox folder: it is no folder").arg(folder));
}

// A folder of the user's that is still empty: it becomes a Maildir when the first draft goes in.
bool isEmptyFolder(const QString& folder)
{
    return QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

void makeMaildir(const QString& folder)
{
    for (const char* part : maildirParts)
        makeFolder(folder + '/' + part);
}

// A mailbox beside the inbox: a Maildir with the maildirfolder marker of Maildir++.
void makeMailbox(const QString& mailbox)
{
    makeMaildir(mailbox);
    QFile marker(mailbox + "/maildirfolder");
    if (!marker.exists() && !marker.open(QIODevice::WriteOnly))
        throw MailScriptingError(
            QStringLiteral("The mailbox %1 cannot be made: %2").arg(mailbox, marker.errorString()));
}

// The delivery time a unique name starts with; names without one sort first.
qint64 deliveryTime(const QByteArray& name)
{
    const qsizetype digits =
        std::find_if(name.begin(), name.end(), [](char c) { return c < '0' || c > '9'; }) - name.begin();
    return name.left(digits).toLongLong();
}

class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// The names of the regular files in a folder (links and devices left out); nothing when the
// folder cannot be read.
std::optional<QList<QByteArray>> regularFiles(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    QList<QByteArray> names;
    while (const dirent* entry = ::readdir(dir)) {
        bool regular = entry->d_type == DT_REG;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat info;
            regular = ::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
        }
        if (regular)
            names.append(QByteArray(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

// The unique name of a message file: its name without the flags after ':'.
QByteArray uniqueName(const QByteArray& fileName)
{
    const qsizetype colon = fileName.indexOf(':');
    return colon < 0 ? fileName : fileName.left(colon);
}

} // namespace

MaildirStore::MaildirStore(QString root, QString draftsMailbox)
    : root_(std::move(root)), draftsMailbox_(std::move(draftsMailbox))
{}

QString MaildirStore::draftsFolder(const QString& root, const QString& draftsMailbox)
{
    QString name = draftsMailbox.isEmpty() ? QStringLiteral(".Drafts") : draftsMailbox;
    // A Maildir++ mailbox is a dot-folder directly under the root.
    name.replace('/', '.');
    if (!name.startsWith('.'))
        name.prepend('.');
    return root + '/' + name;
}

QString MaildirStore::problem() const
{
    if (root_.isEmpty())
        return QStringLiteral("no mailbox folder is set");
    const QFileInfo folder(root_);
    if (!folder.exists())
        return QStringLiteral("the folder %1 does not exist").arg(root_);
    if (!folder.isDir())
        return QStringLiteral("%1 is not a folder").arg(root_);
    if (::access(QFile::encodeName(root_).constData(), R_OK | X_OK) != 0)
        return QStringLiteral("the folder %1 cannot be read: %2").arg(root_, errorText());
    if (isMaildir(root_) || isEmptyFolder(root_))
        return {};
    return QStringLiteral("the folder %1 is not a Maildir: it has no cur, new and tmp folders").arg(root_);
}

bool MaildirStore::opens() const
{
    return problem().isEmpty();
}

void MaildirStore::create() const
{
    if (root_.isEmpty())
        throw MailScriptingError(QStringLiteral("no mailbox folder is set"));
    makeMaildir(root_);
    makeMailbox(draftsFolder(root_, draftsMailbox_));
}

QList<QByteArray> MaildirStore::flaggedInboxMessages() const
{
    if (const QString why = problem(); !why.isEmpty())
        throw MailScriptingError(QStringLiteral("The mailbox cannot be opened: %1").arg(why));
    // A new folder, not yet a Maildir, holds no message.
    if (isEmptyFolder(root_))
        return {};
    // Only messages in cur/ carry flags, after ":2," in their names.
    const auto names = regularFiles(QFile::encodeName(root_ + "/cur"));
    if (!names)
        throw MailScriptingError(QStringLiteral("The mailbox %1 cannot be opened: %2").arg(root_, errorText()));
    // In delivery order, then by name; each name's time read once.
    std::vector<std::pair<qint64, QByteArray>> byTime;
    for (const QByteArray& name : *names) {
        const qsizetype info = name.lastIndexOf(":2,");
        const QByteArrayView flags = info < 0 ? QByteArrayView() : QByteArrayView(name).sliced(info + 3);
        if (flags.contains('F') && !flags.contains('T'))
            byTime.emplace_back(deliveryTime(name), name);
    }
    std::sort(byTime.begin(), byTime.end());
    QList<QByteArray> flagged;
    flagged.reserve(qsizetype(byTime.size()));
    for (auto& [time, name] : byTime)
        flagged.append(std::move(name));
    return flagged;
}

std::optional<QByteArray> MaildirStore::readInboxMessage(const QByteArray& fileName, qint64 sizeLimit,
                                                         bool headerOnly) const
{
    const QByteArray root = QFile::encodeName(root_);
    const auto open = [](const QByteArray& path) {
        return ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    };
    QByteArray path = root + "/cur/" + fileName;
    int fd = open(path);
    if (fd < 0 && errno == ENOENT) {
        // Renamed with other flags or moved back to new/ by another program since the selection.
        const QByteArray unique = uniqueName(fileName);
        path.clear();
        for (const char* folder : {"/cur/", "/new/"}) {
            for (const QByteArray& name : regularFiles(root + folder).value_or(QList<QByteArray>()))
                if (!unique.isEmpty() && uniqueName(name) == unique)
                    path = root + folder + name;
            if (!path.isEmpty())
                break;
        }
        if (path.isEmpty())
            return std::nullopt;
        fd = open(path);
    }
    const Descriptor file(fd);
    if (fd < 0) {
        // A link (O_NOFOLLOW refuses it) or a file gone in between is no message of the inbox.
        if (errno == ELOOP || errno == ENOENT)
            return std::nullopt;
        throw MailScriptingError(
            QStringLiteral("The message %1 cannot be read: %2").arg(QFile::decodeName(path), errorText()));
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    QByteArray bytes(qsizetype(std::min<qint64>(info.st_size, sizeLimit)), Qt::Uninitialized);
    // A header is read a few kilobytes at a time, up to the empty line that ends it (a line feed
    // then a line feed or CR LF, as the message parser finds it).
    constexpr qsizetype headerStep = 16 << 10;
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (headerOnly && done > 0) {
            const QByteArrayView read(bytes.constData(), done);
            const qsizetype from = std::max<qsizetype>(0, done - headerStep - 2);
            const qsizetype lf = read.indexOf("\n\n", from), crlf = read.indexOf("\n\r\n", from);
            if (lf >= 0 || crlf >= 0) {
                done = lf >= 0 && (crlf < 0 || lf < crlf) ? lf + 2 : crlf + 3;
                break;
            }
        }
        const qsizetype want = headerOnly ? std::min(headerStep, bytes.size() - done) : bytes.size() - done;
        const ssize_t got = ::read(fd, bytes.data() + done, size_t(want));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw MailScriptingError(
                QStringLiteral("The message %1 cannot be read: %2").arg(QFile::decodeName(path), errorText()));
        if (got == 0)
            break;
        done += got;
    }
    bytes.truncate(done);
    return bytes;
}

void MaildirStore::deliverDrafts(QList<Draft>& drafts)
{
    struct Written {
        Draft* draft;
        QByteArray temporary;
        QByteArray delivered;
        int descriptor;
    };
    std::vector<Written> written;
    // Each Drafts folder is made once for all its drafts: the reason it cannot be, by folder.
    QHash<QString, QString> made;
    for (Draft& draft : drafts) {
        const QString folder = draftsFolder(draft.root, draft.draftsMailbox);
        if (!made.contains(folder)) {
            try {
                MaildirStore(draft.root, draft.draftsMailbox).create();
                made.insert(folder, QString());
            } catch (const MailScriptingError& failure) {
                made.insert(folder, failure.reason());
            }
        }
        if (const QString& problem = made[folder]; !problem.isEmpty()) {
            draft.error = problem;
            continue;
        }
        const QString uniqueName = newUniqueName();
        const QByteArray temporary = QFile::encodeName(folder + "/tmp/" + uniqueName);
        const int descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        qsizetype done = 0;
        while (descriptor >= 0 && done < draft.message.size()) {
            const ssize_t count =
                ::write(descriptor, draft.message.constData() + done, size_t(draft.message.size() - done));
            if (count < 0 && errno != EINTR)
                break;
            done += std::max<ssize_t>(count, 0);
        }
        if (descriptor < 0 || done < draft.message.size()) {
            draft.error = QStringLiteral("The draft cannot be written to %1: %2").arg(folder, errorText());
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
        const bool synced = ::fsync(file.descriptor) == 0;
        const int syncError = errno;
        ::close(file.descriptor);
        if (!synced || ::rename(file.temporary.constData(), file.delivered.constData()) != 0) {
            const QString reason = QString::fromLocal8Bit(std::strerror(synced ? errno : syncError));
            ::unlink(file.temporary.constData());
            file.draft->error = QStringLiteral("The draft cannot be delivered to %1: %2")
                                    .arg(draftsFolder(file.draft->root, file.draft->draftsMailbox), reason);
            continue;
        }
        file.draft->path = QFile::decodeName(file.delivered);
    }
}

QMap<QString, MaildirStore::StoredMessage> MaildirStore::draftsWithMessageIds(const QSet<QString>& messageIds) const
{
    QMap<QString, StoredMessage> found;
    const QString folder = draftsFolder(root_, draftsMailbox_);
    if (!QFileInfo(folder).isDir())
        return found;
    // The mailbox read as a store of its own: a message in new/ is found by its unique name.
    const MaildirStore mailbox(folder);
    for (const char* part : {"/cur/", "/new/"}) {
        const QByteArray path = QFile::encodeName(folder + part);
        const auto names = regularFiles(path);
        if (!names)
            throw MailScriptingError(
                QStringLiteral("The mailbox %1 cannot be read: %2").arg(folder + part, errorText()));
        for (const QByteArray& name : *names) {
            const qsizetype info = name.lastIndexOf(":2,");
            if (info >= 0 && QByteArrayView(name).sliced(info + 3).contains('T'))
                continue;
            // A draft is sent whole, whatever its size.
            std::optional<QByteArray> message = mailbox.readInboxMessage(name, std::numeric_limits<qint64>::max());
            if (!message)
                continue;
            const QString id = messageIdOf(*message);
            if (messageIds.contains(id) && !found.contains(id))
                found.insert(id, {QFile::decodeName(path + name), std::move(*message)});
        }
    }
    return found;
}

void MaildirStore::fileSent(const QByteArray& message) const
{
    const QString folder = root_ + QStringLiteral("/.Sent");
    makeMailbox(folder);
    const QString name = newUniqueName();
    const QByteArray temporary = QFile::encodeName(folder + "/tmp/" + name);
    const QByteArray delivered = QFile::encodeName(folder + "/cur/" + name + ":2,S");
    const auto fail = [&](int error) {
        ::unlink(temporary.constData());
        throw MailScriptingError(
            QStringLiteral("The sent message cannot be filed in %1: %2").arg(folder, errorText(error)));
    };
    const int descriptor = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (descriptor < 0)
        fail(errno);
    const Descriptor file(descriptor);
    qsizetype done = 0;
    while (done < message.size()) {
        const ssize_t count = ::write(descriptor, message.constData() + done, size_t(message.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            fail(errno);
        done += count;
    }
    if (::fsync(descriptor) != 0 || ::rename(temporary.constData(), delivered.constData()) != 0)
        fail(errno);
}

void MaildirStore::removeMessage(const QString& path)
{
    if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT)
        throw MailScriptingError(QStringLiteral("The draft %1 cannot be removed: %2").arg(path, errorText()));
}

QString MaildirStore::newUniqueName()
{
    static std::atomic<unsigned> deliveries{0};
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // '/' and ':' cannot appear in the host part of a Maildir name.
    QString host = QSysInfo::machineHostName();
    host.replace('/', QLatin1String("\\057")).replace(':', QLatin1String("\\072"));
    return QString::number(now / 1000) + ".M" + QString::number((now % 1000) * 1000) + 'P' +
        QString::number(::getpid()) + 'Q' + QString::number(++deliveries) + '.' + host;
}

} // namespace platform
