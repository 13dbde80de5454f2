// IMAP over MailConnection: one session per store, logged in with LOGIN (over TLS when the account
// asks for it), each command's answer due within the mailCommandTimeout setting and each call of
// the store within mailMessageTimeout, every answer read by the bounded reader of ImapProtocol.
// Errors name the account and the server and keep the server's own answer.
#include "core/mail/ImapStore.h"

#include "core/mail/ImapProtocol.h"
#include "core/mail/MailPasswords.h"
#include "core/mail/MailScriptingError.h"
#include "core/mail/StoredDraft.h"
#include "core/platform/SigpipeGuard.h"

#include <QMap>
#include <QSettings>

#include <algorithm>
#include <deque>
#include <functional>

namespace platform {
namespace {

// Messages whose structures one FETCH asks for.
constexpr qsizetype fetchBatch = 300;
// Bytes of messages asked for and not yet read: enough to fill a slow link, few enough to keep.
constexpr qint64 bytesInFlight = 8 << 20;
// Header fields asked for by one FETCH: a few hundred bytes a message.
constexpr qsizetype senderBatch = 1000;
// APPENDs sent before the first of them is answered, where literals need no go-ahead.
constexpr qsizetype appendsInFlight = 32;
// Longer than any greeting a server sends.
constexpr qsizetype greetingLine = 4096;

using Untagged = std::function<void(const ImapResponse&)>;

// A sorted list of UIDs as a sequence set: "3:5,9".
QByteArray uidSet(const QList<quint32>& uids)
{
    // Runs of consecutive numbers collapse into ranges: for 3, 4, 5, 9 the inner loop moves last
    // to index 2 and writes "3:5", then i becomes 3 and "9" follows. An unsorted list still gives
    // a valid set, just without its ranges. An empty list gives an empty string, which is no
    // sequence set, so callers have to rule that case out.
    QByteArray set;
    for (qsizetype i = 0; i < uids.size();) {
        qsizetype last = i;
        while (last + 1 < uids.size() && uids.at(last + 1) == uids.at(last) + 1)
            ++last;
        if (!set.isEmpty())
            set += ',';
        set += QByteArray::number(uids.at(i));
        if (last > i)
            set += ':' + QByteArray::number(uids.at(last));
        i = last + 1;
    }
    return set;
}

// Adds a string argument to a command: quoted into its text, or as the next literal.
void addArgument(QByteArrayList& text, QByteArrayList& literals, const QByteArray& value)
{
    // The text list stays one entry longer than the literals, as Session::send expects. The empty
    // entry added after a literal receives whatever follows it: a user name sent as a literal
    // leaves LOGIN with the texts "LOGIN " and "", and the space and the password are then added
    // to the second.
    bool literal = false;
    const QByteArray quoted = quotedImapString(value, &literal);
    if (!literal) {
        text.last() += quoted;
        return;
    }
    literals.append(value);
    text.append(QByteArray());
}

// The UID, flags, body sections and structure of a `* n FETCH (...)` response.
struct Fetched {
    quint32 uid = 0;
    QList<QByteArray> flags;
    QMap<QByteArray, QByteArray> sections; // "HEADER", "1.MIME", "" for the whole message...
    std::optional<ImapValue> structure;
};

// Responses of another shape give nullopt, so a handler can pass every untagged answer through
// here and ignore what is not a FETCH. The message's sequence number in the first item is left
// aside; messages are told apart by UID alone.
std::optional<Fetched> fetched(const ImapResponse& response)
{
    const QList<ImapValue>& items = response.items;
    if (response.tag != "*" || items.size() != 3 || !items.at(1).isAtom("FETCH") || items.at(2).kind != ImapValue::List)
        return std::nullopt;
    Fetched found;
    const QList<ImapValue>& pairs = items.at(2).items;
    // The list alternates names and values. A last name without a value is dropped by the bound
    // rather than read past the end.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2) {
        const ImapValue& name = pairs.at(i);
        const ImapValue& value = pairs.at(i + 1);
        if (name.isAtom("UID")) {
            // Text that is not a number becomes 0, which is no valid UID; the callers that collect
            // UIDs remove it.
            found.uid = value.text.toUInt();
        } else if (const auto section = fetchSection(name)) {
            found.sections.insert(*section, value.text);
        } else if (name.isAtom("BODYSTRUCTURE")) {
            found.structure = value;
        } else if (name.isAtom("FLAGS")) {
            // Flags are case-insensitive in IMAP. Lower case here lets flaggedInboxMessages
            // compare with "\\flagged" and "\\deleted" directly.
            for (const ImapValue& flag : value.items)
                found.flags.append(flag.text.toLower());
        }
    }
    return found;
}

} // namespace

// One logged-in connection. readImapResponse pulls its bytes through line() and literal(), both
// bound by deadline_, so whoever sets deadline_ decides how long the next read may take. Once
// constructed, the session is past TLS and login and knows the server's capabilities.
class ImapStore::Session : public ImapInput
{
public:
    // The whole opening exchange runs here and an error is thrown, so no half-opened session
    // exists. The job and the account are kept by reference and must outlive the session.
    Session(const MailAccountSettings& account, const MailDeadlines& job)
        : job_(job),
          account_(account),
          server_(QStringLiteral("%1:%2").arg(account.hostname).arg(account.portNumber)),
          connection_(account.hostname, account.portNumber,
                      QStringLiteral("The account \"%1\" cannot work with its IMAP server").arg(account.name),
                      job.forCommand())
    {
        limits.keepFetchLiterals = true;
        // The same limit bounds a literal read by the parser and the part of a message that
        // sendFetches asks for. The default, 64 << 20, is 67,108,864 bytes.
        limits.literal = QSettings().value("maximumMessageSize", 64 << 20).toLongLong();
        deadline_ = job_.forCommand();
        // Port 993 speaks TLS from the first byte, so the handshake comes before the greeting.
        // With TLS wanted on another port, such as 143, the greeting is read in plain text and
        // STARTTLS follows.
        const bool implicitTls = account.sslEnabled && account.portNumber == 993;
        if (implicitTls)
            connection_.startTls(account.certificateFile, deadline_);
        // A copy, so that the short line limit holds for the greeting alone and later answers keep
        // the general one.
        ImapLimits greetingLimits = limits;
        greetingLimits.line = greetingLine;
        const ImapResponse greeting = readImapResponse(*this, greetingLimits);
        // A BYE greeting, by which a server turns a client away, ends here with its text in the
        // error.
        if (greeting.tag != "*" || (greeting.status != "OK" && greeting.status != "PREAUTH"))
            fail(QStringLiteral("the server does not take a session now: %1").arg(greeting.serverText()));
        // Many servers list their capabilities in the greeting, which saves a CAPABILITY command.
        readCapabilities(greeting.code);
        if (account.sslEnabled && !implicitTls) {
            if (capabilities_.isEmpty())
                askCapabilities();
            // Going on without STARTTLS would send the password unencrypted although the account
            // asks for TLS, so the session ends before login.
            if (!offers("STARTTLS"))
                throw MailScriptingError(
                    QStringLiteral("The IMAP server %1 does not offer STARTTLS, and the account asks for TLS")
                        .arg(server_));
            expectOk(run("STARTTLS"), "STARTTLS");
            connection_.startTls(account.certificateFile, deadline_);
            // What the server offered before encryption must not be relied on afterwards, so the
            // list is asked for again or taken from the login's answer. While it is empty
            // nonSynchronizing() is false, and literals in LOGIN wait for the go-ahead.
            capabilities_.clear();
        }
        // PREAUTH means that the connection is authenticated already, and LOGIN is not valid in
        // that state.
        if (greeting.status != "PREAUTH")
            login();
        if (capabilities_.isEmpty())
            askCapabilities();
    }

    QByteArray line(qsizetype maxLine) override { return connection_.line(deadline_, maxLine); }
    void literal(qsizetype size, QByteArray* into) override { connection_.read(size, deadline_, into); }
    [[noreturn]] void fail(const QString& reason) override { connection_.fail(reason); }

    // Sends a command: text[0], then each literal followed by the text after it. A literal waits
    // for the server's go-ahead unless it may go without; a tagged answer that comes instead
    // (a refusal) is given in `early`.
    QByteArray send(const QByteArrayList& text, const QByteArrayList& literals = {}, ImapResponse* early = nullptr)
    {
        // Tags count up, a1, a2 and so on, within one session, so an answer can be matched to its
        // command even with several in flight.
        const QByteArray tag = 'a' + QByteArray::number(++lastTag_);
        deadline_ = job_.forCommand();
        QByteArray out = tag + ' ' + text.first();
        for (qsizetype i = 0; i < literals.size(); ++i) {
            // "{5}" announces five bytes and makes the client wait for "+", while "{5+}" lets them
            // follow at once. Literals that need no wait gather in out and leave in a single write
            // with the rest of the command.
            const bool waits = !nonSynchronizing(literals.at(i).size());
            out += '{' + QByteArray::number(literals.at(i).size()) + (waits ? "}\r\n" : "+}\r\n");
            if (waits) {
                connection_.write(out, deadline_);
                out.clear();
                // Untagged answers that arrive before the go-ahead are dropped. The tagged answer
                // of another command is an error here, so a command whose literal waits must not
                // be sent while others are unanswered; appendDrafts keeps to that.
                for (;;) {
                    const ImapResponse answer = next();
                    if (answer.tag == "+")
                        break;
                    if (answer.tag == tag) {
                        // Just the command's first word goes into the error, which keeps a quoted
                        // argument of LOGIN out of the message.
                        if (!early)
                            refused(answer, text.first().left(text.first().indexOf(' ')));
                        *early = answer;
                        // The command is finished at this point and its answer already read. The
                        // caller must compare early.tag with the returned tag before waiting, or
                        // it would wait for an answer that does not come again.
                        return tag;
                    }
                    if (answer.isTagged())
                        fail(QStringLiteral("the server answered a command it was not given"));
                }
            }
            out += literals.at(i) + text.at(i + 1);
        }
        connection_.write(out + "\r\n", deadline_);
        return tag;
    }

    // The next response. Each tagged answer starts the time of the next one anew.
    ImapResponse next()
    {
        ImapResponse answer;
        try {
            answer = readImapResponse(*this, limits);
        } catch (const MailScriptingError& failure) {
            // A server that said goodbye first gave its reason there.
            if (bye_.isEmpty())
                throw;
            throw MailScriptingError(QStringLiteral("%1 after saying \"%2\"").arg(failure.reason(), bye_));
        }
        if (answer.tag == "*") {
            // Counts the untagged answers since the last tagged one, so a server cannot keep a
            // command going without end by sending more of them.
            if (++untagged_ > limits.items)
                fail(QStringLiteral("the server sent more than %1 answers to one command").arg(limits.items));
            // A BYE is kept and not raised at once, because the answer still due may follow it. If
            // reading then fails, the kept text explains why.
            if (answer.status == "BYE")
                bye_ = answer.serverText();
        } else if (answer.isTagged()) {
            untagged_ = 0;
            deadline_ = job_.forCommand();
        }
        return answer;
    }

    // Reads up to the tagged answer of the tag, handing untagged ones to the handler.
    ImapResponse finish(const QByteArray& tag, const Untagged& untagged = {})
    {
        // Expects the tag's command to be the sole one outstanding, since any other tag is an
        // error. That is why calls that may follow streamed fetches first read those to the end
        // with streamedMessage(0).
        for (;;) {
            ImapResponse answer = next();
            if (answer.tag == tag)
                return answer;
            if (answer.isTagged() || answer.tag == "+")
                fail(QStringLiteral("the server answered a command it was not given"));
            if (untagged)
                untagged(answer);
        }
    }

    ImapResponse run(const QByteArray& command, const Untagged& untagged = {})
    {
        return finish(send({command}), untagged);
    }
    // Runs a command that ends in a string argument (a mailbox's name, a header's value), quoted
    // or as a literal.
    ImapResponse runWith(const QByteArray& command, const QByteArray& argument, const Untagged& untagged = {})
    {
        // No place for an early answer is passed on, so a refusal that comes in place of the
        // go-ahead is thrown by send, while a refusal in the final answer is returned for the
        // caller to judge.
        QByteArrayList text{command + ' '};
        QByteArrayList literals;
        addArgument(text, literals, argument);
        return finish(send(text, literals), untagged);
    }
    // Sends an APPEND of the message with the flags to the mailbox; its tag. The answer, when the
    // server gave it before the message went, is put into early.
    QByteArray sendAppend(const QByteArray& mailbox, const QByteArray& flags, const QByteArray& message,
                          ImapResponse* early)
    {
        // The message goes as a literal whatever its content; the mailbox may become one too, in
        // which case the flags land in the text after it. The empty last text ends the command
        // right after the message.
        QByteArrayList text{"APPEND "};
        QByteArrayList literals;
        addArgument(text, literals, mailbox);
        text.last() += " (" + flags + ") ";
        literals.append(message);
        text.append(QByteArray());
        return send(text, literals, early);
    }

    // The error of a command the server refused, with its answer.
    QString refusal(const ImapResponse& answer, const QByteArray& command) const
    {
        // One call of arg with all the values replaces the markers in a single pass, so a "%1"
        // inside the server's own text is not taken for a marker.
        return QStringLiteral("The IMAP server %1 of the account \"%2\" answered %3 with %4")
            .arg(server_, account_.name, QString::fromUtf8(command), answer.serverText());
    }
    [[noreturn]] void refused(const ImapResponse& answer, const QByteArray& command) const
    {
        throw MailScriptingError(refusal(answer, command));
    }
    void expectOk(const ImapResponse& answer, const QByteArray& command) const
    {
        if (answer.status != "OK")
            refused(answer, command);
    }

    // An exact match against the stored list, which is kept in upper case, so the name has to be
    // given in upper case as well.
    bool offers(const char* capability) const { return capabilities_.contains(QByteArray(capability)); }
    // Whether a literal of that size may go without the server's go-ahead (RFC 7888).
    bool nonSynchronizing(qsizetype size) const { return offers("LITERAL+") || (offers("LITERAL-") && size <= 4096); }

    // Gives the next answer a command's time from now.
    void restartCommandTime() { deadline_ = job_.forCommand(); }

    // Says goodbye without waiting for the answer.
    void logOut() { connection_.write('a' + QByteArray::number(++lastTag_) + " LOGOUT\r\n", deadline_); }

    // Public because the store reads limits.literal when it asks for messages and switches
    // keepFetchLiterals while it discards answers.
    ImapLimits limits;
    // The Drafts mailbox's name as the server writes it, once found.
    QByteArray drafts;

private:
    void readCapabilities(const QByteArray& code)
    {
        // "CAPABILITY " is 11 characters long, so the code "CAPABILITY IMAP4rev1 LITERAL+" gives
        // "IMAP4REV1" and "LITERAL+". Any other code leaves the list as it was.
        if (code.toUpper().startsWith("CAPABILITY "))
            capabilities_ = code.mid(11).toUpper().split(' ');
    }

    void askCapabilities()
    {
        expectOk(run("CAPABILITY",
                     [&](const ImapResponse& answer) {
                         // The list is replaced and not added to, so a second CAPABILITY answer
                         // leaves no entry of the first.
                         if (!answer.items.isEmpty() && answer.items.first().isAtom("CAPABILITY")) {
                             capabilities_.clear();
                             for (const ImapValue& item : answer.items.mid(1))
                                 capabilities_.append(item.text.toUpper());
                         }
                     }),
                 "CAPABILITY");
    }

    void login()
    {
        const QString password = mailPassword(account_, MailService::Store);
        QByteArrayList text{"LOGIN "};
        QByteArrayList literals;
        addArgument(text, literals, account_.username.toUtf8());
        text.last() += ' ';
        addArgument(text, literals, password.toUtf8());
        ImapResponse answer;
        const QByteArray tag = send(text, literals, &answer);
        // When send met a waiting literal and got the tagged answer in place of "+", the answer is
        // complete already; otherwise it is still to be read.
        if (answer.tag != tag)
            answer = finish(tag);
        if (answer.status == "OK") {
            readCapabilities(answer.code);
            return;
        }
        // A server may repeat the command in its answer, so the password is blanked before the
        // text reaches an error or passwordRefused. The check for an empty password matters
        // because replacing an empty string would put the substitute between all the characters.
        QString reason = QString::fromUtf8(answer.text).trimmed();
        if (!password.isEmpty())
            reason.replace(password, QLatin1String("(password)"));
        // NO is the answer to wrong credentials. Anything else, such as BAD, says nothing about
        // the password and therefore does not go to passwordRefused.
        if (answer.status != "NO")
            throw MailScriptingError(
                QStringLiteral("The IMAP server %1 of the account \"%2\" answered LOGIN with %3 %4")
                    .arg(server_, account_.name, QString::fromUtf8(answer.status), reason));
        passwordRefused(account_, MailService::Store, reason);
        throw MailScriptingError(
            QStringLiteral("The IMAP server %1 of the account \"%2\" refused the login of \"%3\": %4")
                .arg(server_, account_.name, account_.username,
                     reason.isEmpty() ? QStringLiteral("wrong user name or password") : reason));
    }

    // Refers to the store's job_, so when ImapStore::session() assigns new deadlines there, this
    // session uses them from its next command on.
    const MailDeadlines& job_;
    const MailAccountSettings& account_;
    const QString server_;
    MailConnection connection_;
    // Renewed by send, by each tagged answer and by restartCommandTime, but not by untagged
    // answers: a server that trickles those still runs out of time.
    MailDeadlines::Clock::time_point deadline_;
    int lastTag_ = 0;
    QByteArrayList capabilities_;
    qsizetype untagged_ = 0;
    QString bye_;
};

ImapStore::ImapStore(MailAccountSettings account) : account_(std::move(account))
{}

ImapStore::~ImapStore()
{
    // With fetches unanswered the goodbye is left out and the connection just closes. The errors
    // are caught because an exception must not leave a destructor.
    if (session_ && pending_.empty()) {
        try {
            const SigpipeGuard guard;
            session_->logOut();
        } catch (const MailScriptingError&) {
            // Logging out is a courtesy; the connection closes anyway.
        }
    }
}

void ImapStore::connect()
{
    if (session_)
        return;
    if (account_.hostname.isEmpty())
        throw MailScriptingError(QStringLiteral("The account \"%1\" has no IMAP server").arg(account_.name));
    if (account_.username.isEmpty())
        throw MailScriptingError(
            QStringLiteral("The account \"%1\" has no user name for %2").arg(account_.name, account_.hostname));
    // Checked before the connection is opened, so a refusal here means that nothing was sent to
    // the server.
    refuseUnencryptedPassword(account_.hostname, account_.sslEnabled, QStringLiteral("IMAP"));
    const SigpipeGuard guard;
    // Has to come before the Session, whose constructor takes its first deadline from job_. If
    // that constructor throws, session_ stays null and the next call tries again.
    job_ = MailDeadlines();
    session_ = std::make_unique<Session>(account_, job_);
}

ImapStore::Session& ImapStore::session()
{
    // Connecting runs on deadlines of its own and they are renewed afterwards, so a slow login
    // does not use up the time of the call that caused it. The helpers that use *session_ directly
    // rely on a public method having come through here first.
    connect();
    job_ = MailDeadlines();
    return *session_;
}

// Wraps the public calls that talk to the server. Everything dropped on failure describes commands
// in flight on the lost connection: their tags mean nothing to the next session, whose numbering
// starts again at a1.
template <typename Call>
auto ImapStore::guarded(Call&& call) -> decltype(call())
{
    try {
        const SigpipeGuard guard;
        return call();
    } catch (const MailScriptingError&) {
        // A failed exchange leaves the connection in no known state: the next call logs in anew.
        session_.reset();
        pending_.clear();
        unsent_.clear();
        plans_.clear();
        arrived_.clear();
        throw;
    }
}

qsizetype ImapStore::flaggedInboxMessages()
{
    return guarded([&] {
        Session& imap = session();
        // Reads off the answers still due from an earlier run of flaggedInboxMessage; run() would
        // take their tags for answers to commands it was not given.
        streamedMessage(0);
        // EXAMINE opens the mailbox read-only, so listing and reading change no flags.
        imap.expectOk(imap.run("EXAMINE INBOX"), "EXAMINE INBOX");
        flagged_.clear();
        senders_.clear();
        const ImapResponse searched = imap.run("UID SEARCH FLAGGED UNDELETED", [&](const ImapResponse& answer) {
            if (!answer.items.isEmpty() && answer.items.first().isAtom("SEARCH"))
                for (const ImapValue& uid : answer.items.mid(1))
                    flagged_.append(uid.text.toUInt());
        });
        // Anything gathered before the refusal is dropped, and the flags are then filtered here in
        // the same way the search would have done it.
        if (searched.status != "OK") {
            // A server that cannot search gives the flags of every message in one answer.
            flagged_.clear();
            imap.expectOk(imap.run("UID FETCH 1:* (UID FLAGS)",
                                   [&](const ImapResponse& answer) {
                                       const auto found = fetched(answer);
                                       if (found && found->flags.contains("\\flagged") &&
                                           !found->flags.contains("\\deleted"))
                                           flagged_.append(found->uid);
                                   }),
                          "UID FETCH 1:* (UID FLAGS)");
        }
        // The order and the uniqueness are needed later: uidSet builds its ranges from neighbours,
        // and streamedMessage compares UIDs to tell whether one has been passed. For 9, 3, 3, 0
        // the result is 3, 9 and the count 2.
        flagged_.removeAll(0);
        std::sort(flagged_.begin(), flagged_.end());
        flagged_.erase(std::unique(flagged_.begin(), flagged_.end()), flagged_.end());
        return flagged_.size();
    });
}

std::optional<QByteArray> ImapStore::flaggedInboxMessage(qsizetype index, Part part)
{
    if (index < 0 || index >= flagged_.size())
        return std::nullopt;
    const quint32 uid = flagged_.at(index);
    return guarded([&] {
        Session& imap = session();
        if (part == Part::Sender) {
            // Senders are fetched in windows of up to senderBatch starting at the index asked for.
            // Reading on from there costs one command per window, while going back before its
            // start fetches a new one.
            if (!senders_.contains(uid)) {
                streamedMessage(0);
                senders_.clear();
                const QList<quint32> batch = flagged_.mid(index, senderBatch);
                // Each UID gets an empty entry first. A message that the server says nothing about
                // then counts as looked up and is not asked for again, and answers for UIDs
                // outside the window are ignored.
                for (const quint32 asked : batch)
                    senders_.insert(asked, {});
                const QByteArray command =
                    "UID FETCH " + uidSet(batch) + " (UID BODY.PEEK[HEADER.FIELDS (FROM SENDER)])";
                imap.expectOk(imap.run(command,
                                       [&](const ImapResponse& answer) {
                                           const auto found = fetched(answer);
                                           if (found && !found->sections.isEmpty() && senders_.contains(found->uid))
                                               senders_[found->uid] = found->sections.first();
                                       }),
                              "UID FETCH");
            }
            return senders_.value(uid);
        }
        // A message already in flight or still queued belongs to the running batch and is just
        // waited for. Any other UID ends that batch and starts a new one at the index.
        const auto asked =
            std::find_if(pending_.begin(), pending_.end(), [&](const Pending& pending) { return pending.uid == uid; });
        if (asked == pending_.end() && !unsent_.contains(uid)) {
            streamedMessage(0);
            // The structures of the batch first, then one command a message for its header and
            // the parts that may hold text (the whole message when it is not multipart), a window
            // of them in flight, read as the job asks for each.
            const QList<quint32> batch = flagged_.mid(index, fetchBatch);
            imap.expectOk(imap.run("UID FETCH " + uidSet(batch) + " (UID BODYSTRUCTURE)",
                                   [&](const ImapResponse& answer) {
                                       const auto found = fetched(answer);
                                       // A message without a structure in the answers gets no
                                       // plan, and sendFetches then asks for it whole.
                                       if (found && found->structure)
                                           plans_.insert(found->uid,
                                                         {planFromBodyStructure(*found->structure),
                                                          bodyStructureBytes(*found->structure)});
                                   }),
                          "UID FETCH (BODYSTRUCTURE)");
            unsent_ = batch;
        }
        // Each message of the batch is due within a command's time of being asked for.
        imap.restartCommandTime();
        return streamedMessage(uid);
    });
}

void ImapStore::sendFetches()
{
    Session& imap = *session_;
    // The partial range caps what the server sends at the literal limit, with the default
    // "BODY.PEEK[]<0.67108864>". A longer message thus arrives cut off at that size and does not
    // break the reader's limit. PEEK keeps the server from setting \Seen.
    const QByteArray whole = "BODY.PEEK[]<0." + QByteArray::number(imap.limits.literal) + '>';
    qint64 inFlight = 0;
    for (const Pending& pending : pending_)
        inFlight += pending.bytes;
    // The byte limit is tested before sending, so the last message may overshoot it: with messages
    // of 3 MiB the third goes out at 6 MiB in flight and the fourth waits at 9. When nothing is
    // pending one is sent whatever its size, or a message larger than the window would never go.
    while (qsizetype(pending_.size()) < fetchBatch && !unsent_.isEmpty() &&
           (pending_.empty() || inFlight < bytesInFlight)) {
        const quint32 uid = unsent_.takeFirst();
        auto [plan, size] = plans_.take(uid);
        // An estimate used to fill the window, not a limit on the reading. A single-part message
        // counts with its stated size, capped at what the partial fetch can return.
        const qint64 bytes = plan ? plan->bytes : std::min(size, imap.limits.literal);
        const QByteArray items = plan ? planFetchItems(*plan) : whole;
        // Commands are queued in the order sent, which is ascending UID order; streamedMessage
        // relies on that when it looks at the front alone.
        pending_.push_back({imap.send({"UID FETCH " + QByteArray::number(uid) + " (UID " + items + ')'}), uid,
                            std::move(plan), bytes});
        inFlight += bytes;
    }
}

std::optional<QByteArray> ImapStore::streamedMessage(quint32 uid)
{
    // Commands are answered in the order sent, mailbox order, though a server that runs them
    // side by side may send one's answers before another's completion. UID 0 reads all that are
    // due, keeping none of their literals.
    if (uid == 0) {
        // Messages queued but not yet asked for are forgotten, so that just the answers really due
        // remain to be read.
        unsent_.clear();
        plans_.clear();
    }
    for (;;) {
        // Topping up before each read keeps the link busy while the caller works through the
        // messages.
        if (uid != 0)
            sendFetches();
        if (pending_.empty())
            return std::nullopt;
        Pending& first = pending_.front();
        // The front has a higher UID, so the one wanted was handed out or skipped earlier. With 7
        // and 9 pending, a request for 5 ends here and leaves both for later calls.
        if (uid != 0 && first.uid > uid)
            return std::nullopt;
        if (first.done) {
            // Moved out before pop_front, which destroys the element that first refers to.
            const Pending answered = std::move(first);
            pending_.pop_front();
            // Taken even when the message is skipped, so its bytes are released. With 3, 5 and 9
            // pending and 5 wanted, 3 is read and dropped and the loop goes on to 5.
            const QMap<QByteArray, QByteArray> sections = arrived_.take(answered.uid);
            if (answered.uid != uid)
                continue;
            // Nothing fetched: another client has removed the message since.
            if (sections.isEmpty())
                return std::nullopt;
            return answered.plan ? messageFromPlan(*answered.plan, sections) : sections.value(QByteArray());
        }
        Session& imap = *session_;
        // While draining, literals are read off the connection but not stored. The setting goes
        // back right after the read because the next command needs its literals; if next() throws,
        // guarded discards the session and the setting with it.
        imap.limits.keepFetchLiterals = uid != 0;
        const ImapResponse answer = imap.next();
        imap.limits.keepFetchLiterals = true;
        if (answer.isTagged()) {
            // The whole queue is searched, since a server may complete a later command first. That
            // one is marked done and waits until it reaches the front.
            const auto command = std::find_if(pending_.begin(), pending_.end(),
                                              [&](const Pending& pending) { return pending.tag == answer.tag; });
            if (command == pending_.end())
                imap.fail(QStringLiteral("the server answered a command it was not given"));
            imap.expectOk(answer, "UID FETCH");
            command->done = true;
        } else if (const auto found = fetched(answer); found && uid != 0) {
            // A server may spread a message's sections over several FETCH answers, so they are
            // merged under the UID. Answers for messages nobody asked about, such as flag changes
            // made by another client, are ignored.
            if (std::any_of(pending_.begin(), pending_.end(),
                            [&](const Pending& pending) { return pending.uid == found->uid; }))
                arrived_[found->uid].insert(found->sections);
        }
    }
}

QList<ImapMailbox> ImapStore::listMailboxes(bool specialUse)
{
    // Uses the open session and does not renew the deadlines, so the listing counts against the
    // time of the public call it serves.
    Session& imap = *session_;
    QList<ImapMailbox> mailboxes;
    const QByteArray command = specialUse ? "LIST (SPECIAL-USE) \"\" \"*\"" : "LIST \"\" \"*\"";
    imap.expectOk(imap.run(command,
                           [&](const ImapResponse& answer) {
                               ImapMailbox mailbox;
                               if (parseListResponse(answer, &mailbox))
                                   mailboxes.append(mailbox);
                           }),
                  command);
    return mailboxes;
}

namespace {

// The first selectable mailbox marked with the special use.
const ImapMailbox* markedMailbox(const QList<ImapMailbox>& mailboxes, const char* use)
{
    // The result points into the list passed in, so the caller has to keep that list alive as long
    // as it uses the pointer.
    for (const ImapMailbox& mailbox : mailboxes)
        if (mailbox.has(use) && !mailbox.has("\\Noselect") && !mailbox.has("\\NonExistent"))
            return &mailbox;
    return nullptr;
}

} // namespace

QByteArray ImapStore::draftsMailbox()
{
    Session& imap = *session_;
    if (!imap.drafts.isEmpty())
        return imap.drafts;
    // The list is declared in the condition, so it still exists when found is read. If the server
    // offers no SPECIAL-USE or marks no mailbox there, the plain listing below is searched for the
    // same mark.
    if (imap.offers("SPECIAL-USE"))
        if (const QList<ImapMailbox> marked = listMailboxes(true);
            const ImapMailbox* found = markedMailbox(marked, "\\Drafts"))
            return imap.drafts = found->wireName;
    const QList<ImapMailbox> mailboxes = listMailboxes(false);
    if (const ImapMailbox* found = markedMailbox(mailboxes, "\\Drafts"))
        return imap.drafts = found->wireName;

    // The account's mailbox, its levels written with "/", made level by level where missing with
    // the server's separator.
    const QString wanted = account_.draftsMailbox.isEmpty() ? QStringLiteral("Drafts") : account_.draftsMailbox;
    QChar separator;
    for (const ImapMailbox& mailbox : std::as_const(mailboxes))
        if (!mailbox.separator.isNull())
            separator = mailbox.separator;
    QStringList levels = wanted.split('/', Qt::SkipEmptyParts);
    // Without a separator the server has no hierarchy, so the whole name, "/" included, becomes a
    // single mailbox.
    if (separator.isNull())
        levels = QStringList{levels.join('/')};
    QByteArray name;
    // For "Mail/Drafts" on a server that separates with ".", depth 1 checks or creates "Mail" and
    // depth 2 "Mail.Drafts". After the last round name holds the full path, which is what gets
    // cached.
    for (qsizetype depth = 1; depth <= levels.size(); ++depth) {
        const QStringList path = levels.mid(0, depth);
        name = toModifiedUtf7(path.join(separator.isNull() ? QChar('/') : separator));
        const bool exists = std::any_of(mailboxes.begin(), mailboxes.end(),
                                        [&](const ImapMailbox& mailbox) { return mailbox.levels() == path; });
        if (exists)
            continue;
        const ImapResponse made = imap.runWith("CREATE", name);
        // ALREADYEXISTS is as good as success: the mailbox is there, though the listing did not
        // show it.
        if (made.status != "OK" && !made.code.toUpper().startsWith("ALREADYEXISTS"))
            imap.refused(made, "CREATE " + name);
    }
    return imap.drafts = name;
}

void ImapStore::markDeleted(const QByteArray& mailbox, const QStringList& uids)
{
    QList<quint32> numbers;
    // Text that is no number converts to 0 and is skipped. That covers the word "appended", which
    // appendDrafts records when the server gives no UID.
    for (const QString& uid : uids)
        if (const quint32 number = uid.toUInt())
            numbers.append(number);
    // An empty set would make an invalid command, so the mailbox is not even selected.
    if (numbers.isEmpty())
        return;
    std::sort(numbers.begin(), numbers.end());
    Session& imap = *session_;
    // SELECT and not EXAMINE, because STORE needs the mailbox open for writing. It also leaves
    // this mailbox selected, which removeDraft relies on for its expunge.
    imap.expectOk(imap.runWith("SELECT", mailbox), "SELECT " + mailbox);
    const QByteArray command = "UID STORE " + uidSet(numbers) + " +FLAGS.SILENT (\\Deleted)";
    imap.expectOk(imap.run(command), command);
}

// Server errors are not thrown to the caller but written into the drafts. Afterwards each one has
// delivered set, error set, or both when it was stored but marking its predecessor failed.
void ImapStore::appendDrafts(QList<Draft>& drafts)
{
    try {
        return guarded([&] {
            Session& imap = session();
            const QByteArray mailbox = draftsMailbox();
            const QByteArray command = "APPEND to " + mailbox;
            // Answers due, oldest first: the tag and the draft.
            std::deque<std::pair<QByteArray, qsizetype>> waiting;
            qsizetype next = 0;
            const auto answered = [&](qsizetype index, const ImapResponse& answer) {
                if (answer.status != "OK") {
                    drafts[index].error = imap.refusal(answer, command);
                    return;
                }
                // The answer "APPENDUID 38505 3955" has three parts: the word, the mailbox's
                // UIDVALIDITY and the new UID, so delivered becomes "3955". Without it, "appended"
                // still makes delivered non-empty, which is the sign of success in the steps
                // below.
                const QByteArrayList code = answer.code.split(' ');
                drafts[index].delivered = code.size() >= 3 && code.at(0).toUpper() == "APPENDUID"
                    ? QString::fromLatin1(code.at(2))
                    : QStringLiteral("appended");
            };
            while (next < drafts.size() || !waiting.empty()) {
                // Drafts whose literals may go at once are sent up to the limit without waiting.
                // One that needs the go-ahead is sent when nothing else is due, because send would
                // take another draft's answer for an error while it waits.
                while (next < drafts.size() && qsizetype(waiting.size()) < appendsInFlight &&
                       (waiting.empty() || imap.nonSynchronizing(drafts.at(next).message.size()))) {
                    ImapResponse early;
                    const QByteArray tag = imap.sendAppend(mailbox, "\\Draft \\Seen", drafts.at(next).message, &early);
                    // A refusal in place of the go-ahead settles the draft at once; it must not
                    // enter the queue, as no further answer to it will come.
                    if (early.tag == tag)
                        answered(next, early);
                    else
                        waiting.emplace_back(tag, next);
                    // Advances next as well. After a draft that had to wait, the loop stops
                    // sending and reads its answer first.
                    if (!imap.nonSynchronizing(drafts.at(next++).message.size()))
                        break;
                }
                if (waiting.empty())
                    continue;
                const ImapResponse answer = imap.next();
                if (!answer.isTagged())
                    continue;
                // Matched by tag and not by position, so answers that arrive out of order still
                // reach the right draft.
                const auto found = std::find_if(waiting.begin(), waiting.end(),
                                                [&](const auto& entry) { return entry.first == answer.tag; });
                if (found == waiting.end())
                    imap.fail(QStringLiteral("the server answered a command it was not given"));
                answered(found->second, answer);
                waiting.erase(found);
            }
            // The earlier drafts go once their successors are in; without the server's UIDs they
            // stay for the user to remove.
            QStringList replaced;
            for (const Draft& draft : std::as_const(drafts))
                if (!draft.delivered.isEmpty() && !draft.replaces.isEmpty())
                    replaced.append(draft.replaces);
            // Caught here and not in guarded, because the new drafts are already stored: delivered
            // keeps its value and the error tells that the earlier version remains.
            try {
                markDeleted(mailbox, replaced);
            } catch (const MailScriptingError& failure) {
                for (Draft& draft : drafts)
                    if (!draft.delivered.isEmpty() && !draft.replaces.isEmpty())
                        draft.error = failure.reason();
            }
        });
    } catch (const MailScriptingError& failure) {
        // Whatever the server has not confirmed is not in the mailbox as far as anyone can tell.
        for (Draft& draft : drafts)
            if (draft.delivered.isEmpty() && draft.error.isEmpty())
                draft.error = failure.reason();
    }
}

QByteArray ImapStore::sentMailbox()
{
    Session& imap = *session_;
    if (imap.offers("SPECIAL-USE"))
        if (const QList<ImapMailbox> marked = listMailboxes(true);
            const ImapMailbox* found = markedMailbox(marked, "\\Sent"))
            return found->wireName;
    const QList<ImapMailbox> mailboxes = listMailboxes(false);
    if (const ImapMailbox* found = markedMailbox(mailboxes, "\\Sent"))
        return found->wireName;
    // Servers that mark no mailbox are matched by name, so "SENT" or "sent" is used as it stands
    // and no second mailbox is created beside it.
    for (const ImapMailbox& mailbox : mailboxes)
        if (mailbox.name.compare(QLatin1String("Sent"), Qt::CaseInsensitive) == 0 && !mailbox.has("\\Noselect"))
            return mailbox.wireName;
    const ImapResponse made = imap.run("CREATE Sent");
    if (made.status != "OK" && !made.code.toUpper().startsWith("ALREADYEXISTS"))
        imap.refused(made, "CREATE Sent");
    return "Sent";
}

// The result is keyed by Message-ID; an ID without a draft is simply absent, and an empty set of
// IDs gives an empty map.
QMap<QString, ImapStore::StoredMessage> ImapStore::draftsWithMessageIds(const QSet<QString>& messageIds)
{
    return guarded([&] {
        Session& imap = session();
        streamedMessage(0);
        const QByteArray mailbox = draftsMailbox();
        imap.expectOk(imap.runWith("EXAMINE", mailbox), "EXAMINE " + mailbox);
        // Makes a handler that adds the UIDs of SEARCH answers to the given list. It holds the
        // list by reference, so the list has to live until the command is finished.
        const auto searched = [](QList<quint32>& uids) {
            return [&uids](const ImapResponse& answer) {
                if (!answer.items.isEmpty() && answer.items.first().isAtom("SEARCH"))
                    for (const ImapValue& uid : answer.items.mid(1))
                        uids.append(uid.text.toUInt());
            };
        };
        // A few drafts are searched for on the server; many by the Message-IDs of every draft.
        constexpr qsizetype searchedOneByOne = 8;
        QList<quint32> candidates;
        // A HEADER search matches any value that contains the text, so its hits are candidates
        // only. The Message-ID of each fetched draft is compared in full before it enters the
        // result.
        if (messageIds.size() <= searchedOneByOne) {
            for (const QString& id : messageIds)
                imap.expectOk(imap.runWith("UID SEARCH UNDELETED HEADER Message-ID", id.toUtf8(), searched(candidates)),
                              "UID SEARCH");
        } else {
            QList<quint32> all;
            imap.expectOk(imap.run("UID SEARCH UNDELETED", searched(all)), "UID SEARCH UNDELETED");
            all.removeAll(0);
            std::sort(all.begin(), all.end());
            // With 2500 drafts this makes three commands, for 1000, 1000 and 500 messages, which
            // keeps the command line and the number of answers to each within bounds.
            for (qsizetype i = 0; i < all.size(); i += senderBatch) {
                const QByteArray command =
                    "UID FETCH " + uidSet(all.mid(i, senderBatch)) + " (UID BODY.PEEK[HEADER.FIELDS (MESSAGE-ID)])";
                imap.expectOk(imap.run(command,
                                       [&](const ImapResponse& answer) {
                                           const auto found = fetched(answer);
                                           if (found && !found->sections.isEmpty() &&
                                               messageIds.contains(messageIdOf(found->sections.first())))
                                               candidates.append(found->uid);
                                       }),
                              "UID FETCH");
            }
        }
        // One draft can match several searches, so the list is sorted and freed of duplicates
        // before the messages are fetched whole.
        candidates.removeAll(0);
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        QMap<QString, StoredMessage> drafts;
        for (qsizetype i = 0; i < candidates.size(); i += fetchBatch) {
            const QByteArray command = "UID FETCH " + uidSet(candidates.mid(i, fetchBatch)) + " (UID BODY.PEEK[])";
            imap.expectOk(imap.run(command,
                                   [&](const ImapResponse& answer) {
                                       const auto found = fetched(answer);
                                       if (!found || !found->sections.contains(QByteArray()))
                                           return;
                                       const QByteArray& message = found->sections.value(QByteArray());
                                       const QString id = messageIdOf(message);
                                       // When several drafts carry the same Message-ID, the first
                                       // one to arrive is kept.
                                       if (messageIds.contains(id) && !drafts.contains(id))
                                           drafts.insert(id, {found->uid, message});
                                   }),
                          "UID FETCH");
        }
        return drafts;
    });
}

void ImapStore::fileSent(const QByteArray& message)
{
    return guarded([&] {
        Session& imap = session();
        streamedMessage(0);
        const QByteArray mailbox = sentMailbox();
        ImapResponse answer;
        const QByteArray tag = imap.sendAppend(mailbox, "\\Seen", message, &answer);
        // As in login, the final answer is read here unless send has already received it.
        if (answer.tag != tag)
            answer = imap.finish(tag);
        imap.expectOk(answer, "APPEND to " + mailbox);
    });
}

void ImapStore::removeDraft(quint32 uid)
{
    return guarded([&] {
        Session& imap = session();
        streamedMessage(0);
        markDeleted(draftsMailbox(), {QString::number(uid)});
        // UID EXPUNGE removes this one message. A plain EXPUNGE would remove all the messages
        // marked deleted in the mailbox, so a server without UIDPLUS just keeps the draft marked.
        if (imap.offers("UIDPLUS")) {
            const QByteArray command = "UID EXPUNGE " + QByteArray::number(uid);
            imap.expectOk(imap.run(command), command);
        }
    });
}

void ImapStore::deleteDraft(const QString& uid)
{
    return guarded([&] {
        // Called for its effect: it logs in when needed and renews the deadlines, which the two
        // helpers below take for granted. The draft is marked deleted and not expunged.
        session();
        markDeleted(draftsMailbox(), {uid});
    });
}

} // namespace platform
