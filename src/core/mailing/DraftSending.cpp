// The sending run: the account's Drafts mailbox read through its store (Maildir or IMAP), each
// message through the account's transport, its send log in the state folder.
#include "core/mailing/DraftSending.h"

#include "core/mail/ImapStore.h"
#include "core/mail/MailScriptingError.h"
#include "core/mail/MailTransport.h"
#include "core/mail/MaildirStore.h"
#include "core/mail/StoredDraft.h"
#include "core/platform/IgnoringExceptions.h"
#include "core/platform/StateFolder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

using platform::MailScriptingError;

// These words are both written by record and matched by the constructor, so changing one makes the
// lines of existing logs unreadable. NotTried has no word because it is the absence of a line.
const char* stateWord(SendLog::State state)
{
    switch (state) {
    case SendLog::State::Sending: return "sending";
    case SendLog::State::Sent: return "sent";
    case SendLog::State::Failed: return "failed";
    case SendLog::State::NotTried: break;
    }
    return "";
}

// A draft as its store holds it.
struct FoundDraft {
    QByteArray message; // CR LF line ends
    QString path;       // in a Maildir
    quint32 uid = 0;    // on an IMAP server
};

// The Drafts and Sent mailboxes of the sending account.
class AccountMailboxes
{
public:
    // The IMAP store is made only for an IMAP account, and whether imap_ is set decides the branch
    // in each method below. The parameter has been moved from by the time the body runs, so the
    // body must use account_.
    explicit AccountMailboxes(platform::MailAccountSettings account) : account_(std::move(account))
    {
        if (account_.isImap())
            imap_ = std::make_unique<platform::ImapStore>(account_);
    }

    // The result is keyed by Message-ID, and callers take an ID missing from it as a draft that is
    // gone. Each entry carries either a uid or a path, the one remove needs for the same kind of
    // store. Both branches bring the message to CR LF, so that the code after this need not know
    // where it came from.
    QMap<QString, FoundDraft> find(const QSet<QString>& messageIds)
    {
        QMap<QString, FoundDraft> found;
        if (imap_) {
            const auto drafts = imap_->draftsWithMessageIds(messageIds);
            for (auto it = drafts.begin(); it != drafts.end(); ++it)
                found.insert(it.key(), {platform::withCrLf(it->message), {}, it->uid});
            return found;
        }
        named([&] {
            const auto drafts = maildir().draftsWithMessageIds(messageIds);
            for (auto it = drafts.begin(); it != drafts.end(); ++it)
                found.insert(it.key(), {platform::withCrLf(it->message), it->path, 0});
        });
        return found;
    }

    // Expects the CR LF form that find gives. The server gets it unchanged, while a Maildir gets a
    // converted copy, so the caller's bytes stay as they were.
    void fileSent(const QByteArray& message)
    {
        if (imap_)
            return imap_->fileSent(message);
        // Stores hold messages with the line ends of the system.
        named([&] { maildir().fileSent(QByteArray(message).replace("\r\n", "\n")); });
    }

    // The draft must come from find on the same account, since its uid or path means nothing
    // elsewhere.
    void remove(const FoundDraft& draft)
    {
        if (imap_)
            return imap_->removeDraft(draft.uid);
        named([&] { platform::MaildirStore::removeMessage(draft.path); });
    }

private:
    // Made anew for each call, whereas the IMAP store lives as long as this object.
    platform::MaildirStore maildir() const { return platform::MaildirStore(account_.path, account_.draftsMailbox); }
    // Maildir failures name the folder; the account is named too.
    template <typename Call>
    void named(Call&& call)
    {
        try {
            call();
        } catch (const MailScriptingError& failure) {
            throw MailScriptingError(QStringLiteral("The account \"%1\": %2").arg(account_.name, failure.reason()));
        }
    }

    platform::MailAccountSettings account_;
    std::unique_ptr<platform::ImapStore> imap_;
};

// For display only: a host "smtp" with port 587 gives "smtp:587", and an account without an SMTP
// host shows its sendmail program instead.
QString submissionOf(const platform::MailAccountSettings& account)
{
    return account.smtpHostname.isEmpty()
        ? account.sendmailProgram()
        : QStringLiteral("%1:%2").arg(account.smtpHostname, QString::number(account.smtpPortNumber));
}

// The state of a draft the log has not seen sent, from what its store holds.
DraftStatus statusOf(const QString& id, const QString& digest, const FoundDraft* found)
{
    DraftStatus status;
    status.messageId = id;
    // The defaults stand for a draft that was not found: Deleted, with no recipients and no
    // problem.
    if (!found)
        return status;
    // Without a digest there is nothing to compare with, so the draft counts as Present.
    status.state =
        !digest.isEmpty() && platform::draftDigest(found->message) != digest ? DraftState::Edited : DraftState::Present;
    // A draft that cannot be read as a message keeps its state and gets a problem text, which
    // makes sendable() false. Catching here lets the lookup go on to the other drafts.
    try {
        const platform::StoredDraft draft =
            platform::reportingMailFailures([&] { return platform::readStoredDraft(found->message); });
        status.recipients = draft.envelope.recipients.size();
        status.subject = draft.subject;
    } catch (const MailScriptingError& failure) {
        status.problem = failure.reason();
    }
    return status;
}

} // namespace

// A setting that is no number converts to 0 and is raised to 1, like zero and negative values, so
// the rate can be used as a divisor.
int sendingRate()
{
    return std::max(1, QSettings().value(sendingRateKey, defaultSendingRate).toInt());
}

SendLog::SendLog(const DraftRun& run)
{
    // Hashing gives a name of 24 hex digits that is valid for a file whatever characters the ID
    // holds. It depends on the first ID alone, so the same run finds its log again after a
    // restart.
    const QByteArray key =
        QCryptographicHash::hash(run.messageIds.value(0).toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    path_ = platform::stateFilePath(QStringLiteral("sent-drafts-%1.log").arg(QString::fromLatin1(key)));
    QFile log(path_);
    // A run that has no log yet starts with every message NotTried.
    if (!log.open(QIODevice::ReadOnly))
        return;
    while (!log.atEnd()) {
        const QByteArray line = log.readLine().trimmed();
        const qsizetype space = line.indexOf(' ');
        if (space < 0)
            continue;
        const QByteArray word = line.left(space);
        const QString id = QString::fromUtf8(line.mid(space + 1));
        // Later lines replace earlier ones: "sending X" followed by "sent X" leaves Sent, while a
        // "sending X" with nothing after it leaves Sending, the mark of a run that was cut off.
        // Lines with another first word are ignored.
        for (const State state : {State::Sending, State::Sent, State::Failed})
            if (word == stateWord(state))
                states_.insert(id, state);
    }
}

// Writes to disk first and changes states_ last, so a state seen in memory after a successful call
// is also in the file. sendDrafts relies on the throw to keep a message from going out when its
// "sending" line could not be stored.
void SendLog::record(const QString& messageId, State state)
{
    const QByteArray line = QByteArray(stateWord(state)) + ' ' + messageId.toUtf8() + '\n';
    const QByteArray path = QFile::encodeName(path_);
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Counts as written only when the whole line was taken and flushed; a short write is a failure
    // too.
    bool written =
        fd >= 0 && ::write(fd, line.constData(), size_t(line.size())) == ssize_t(line.size()) && ::fdatasync(fd) == 0;
    // Kept before close, which may set errno itself.
    const int error = errno;
    if (fd >= 0)
        written = ::close(fd) == 0 && written;
    if (!written)
        throw MailScriptingError(QStringLiteral("The send log %1 cannot be written: %2")
                                     .arg(path_, QString::fromLocal8Bit(std::strerror(error))));
    // A log just made is on disk once its folder's entry is too.
    if (!folderSynced_) {
        // Syncing the file does not secure its name in the folder, so the folder is synced as
        // well, once for each SendLog object. After a failure the flag stays false and the next
        // record tries again.
        const int folder =
            ::open(QFile::encodeName(QFileInfo(path_).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        folderSynced_ = folder >= 0 && ::fsync(folder) == 0;
        if (folder >= 0)
            ::close(folder);
        if (!folderSynced_)
            throw MailScriptingError(QStringLiteral("The send log %1 cannot be written: %2")
                                         .arg(path_, QString::fromLocal8Bit(std::strerror(errno))));
    }
    states_.insert(messageId, state);
}

bool DraftStatus::sendable() const
{
    // Sent and Uncertain are ruled out here even when the draft still lies in Drafts, which is how
    // the counts below agree with what sendDrafts skips.
    return (state == DraftState::Present || state == DraftState::Edited) && problem.isEmpty();
}

qsizetype DraftsOverview::messagesToSend() const
{
    return std::count_if(drafts.begin(), drafts.end(), [](const DraftStatus& draft) { return draft.sendable(); });
}

qsizetype DraftsOverview::recipientsToSend() const
{
    qsizetype recipients = 0;
    for (const DraftStatus& draft : drafts)
        if (draft.sendable())
            recipients += draft.recipients;
    return recipients;
}

// The first match wins when several enabled accounts hold the address.
platform::MailAccountSettings sendingAccountOf(const DraftRun& run)
{
    for (const platform::MailAccountSettings& account : platform::readMailAccounts())
        if (account.active && account.owns(run.sender))
            return account;
    throw MailScriptingError(
        QStringLiteral("No enabled mail account has the address %1, from which the drafts were made").arg(run.sender));
}

DraftsOverview lookUpDrafts(const DraftRun& run)
{
    const platform::IgnoringExceptions muted;
    const platform::MailAccountSettings account = sendingAccountOf(run);
    DraftsOverview overview{account.name, submissionOf(account), {}};
    const SendLog log(run);
    AccountMailboxes mailboxes(account);
    const QMap<QString, FoundDraft> found = mailboxes.find(QSet<QString>(run.messageIds.begin(), run.messageIds.end()));
    for (qsizetype i = 0; i < run.messageIds.size(); ++i) {
        const QString& id = run.messageIds.at(i);
        const auto draft = found.constFind(id);
        // A run with fewer digests than IDs gives an empty digest here, which statusOf accepts.
        DraftStatus status = statusOf(id, run.digests.value(i), draft == found.constEnd() ? nullptr : &*draft);
        // The log outranks the mailbox: a draft sent but not yet removed shows as Sent, not
        // Present. Failed has no branch, so such a draft keeps its mailbox state and is offered
        // again.
        if (log.state(id) == SendLog::State::Sent)
            status.state = DraftState::Sent;
        else if (log.state(id) == SendLog::State::Sending)
            status.state = DraftState::Uncertain;
        overview.drafts.append(status);
    }
    return overview;
}

// Takes each ID through log, mailbox, wait, transport, log again, and filing. Mail failures end up
// in the result together with the count sent so far; exceptions of other types leave the function.
SendingResult sendDrafts(const DraftRun& run, const SendingOptions& options, std::stop_token stop,
                         const std::function<void(const DraftStatus& sent)>& sent)
{
    const platform::IgnoringExceptions muted;
    using Clock = std::chrono::steady_clock;
    // Start to start in milliseconds: 20 per minute gives 60000 / 20 = 3000.
    const auto gap = std::chrono::milliseconds(60000 / std::max(1, options.perMinute));
    SendingResult result;
    QString current;
    bool taken = false;
    try {
        const platform::MailAccountSettings account = sendingAccountOf(run);
        SendLog log(run);
        AccountMailboxes mailboxes(account);
        std::mutex waiting;
        std::condition_variable_any woken;
        std::optional<Clock::time_point> lastStart;
        for (qsizetype i = 0; i < run.messageIds.size(); ++i) {
            current = run.messageIds.at(i);
            taken = false;
            const SendLog::State state = log.state(current);
            // Failed is not in this list, so a refused message is tried again by the next run
            // unless the user skipped it.
            if (state == SendLog::State::Sent || state == SendLog::State::Sending || options.skipped.contains(current))
                continue;
            // The draft as it stands now: edits made since the run was looked at go too.
            const QMap<QString, FoundDraft> found = mailboxes.find({current});
            if (!found.contains(current))
                continue;
            // Needed besides the check after the wait, because the first message has no wait.
            if (stop.stop_requested()) {
                result.stopped = true;
                break;
            }
            if (lastStart) {
                std::unique_lock lock(waiting);
                // The predicate is never true and nothing notifies woken, so this ends only at the
                // deadline or on a stop request. The mutex guards no data; the wait just requires
                // a lock.
                woken.wait_until(lock, stop, *lastStart + gap, [] { return false; });
                if (stop.stop_requested()) {
                    result.stopped = true;
                    break;
                }
            }
            const FoundDraft& draft = found.value(current);
            // Done before anything is logged, so a draft with a bad address ends the run but can
            // be sent by a later one once it is corrected.
            const platform::StoredDraft message =
                platform::reportingMailFailures([&] { return platform::readStoredDraft(draft.message); });
            lastStart = Clock::now();
            // Must come before the transport call. If the program dies between the two, the next
            // run finds Sending and leaves the message alone instead of risking a second copy.
            log.record(current, SendLog::State::Sending);
            try {
                platform::sendThroughAccount(message.outgoing, message.envelope, account);
            } catch (const MailScriptingError& failure) {
                // Replaces Sending, which would otherwise bar the message from later runs.
                log.record(current, SendLog::State::Failed);
                throw MailScriptingError(QStringLiteral("The account \"%1\" cannot send the draft %2: %3")
                                             .arg(account.name, current, failure.reason()));
            }
            log.record(current, SendLog::State::Sent);
            taken = true;
            ++result.sent;
            // The copy in Sent as the draft was, Bcc and all, as mail programs keep it.
            mailboxes.fileSent(draft.message);
            // Last on purpose: when filing in Sent throws, the draft is still in Drafts. The log
            // already says Sent by then, so neither failure makes a later run send it again.
            mailboxes.remove(draft);
            DraftStatus status;
            status.messageId = current;
            status.state = DraftState::Sent;
            status.recipients = message.envelope.recipients.size();
            status.subject = message.subject;
            if (sent)
                sent(status);
        }
    } catch (const MailScriptingError& failure) {
        result.failure = failure.reason();
        // Empty when the run failed before its first message, for example because no account holds
        // the sender.
        result.failedMessageId = current;
        result.failedAfterSending = taken;
    }
    return result;
}
