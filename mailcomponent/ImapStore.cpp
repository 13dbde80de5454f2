// IMAP through vmime: a session per store, logged in with LOGIN (over TLS when the account asks for
// it), every wait bounded by the mailCommandTimeout setting, the server's certificate checked by
// certificateProblem(). What vmime throws is turned into an error that names the server.
#include "mailcomponent/ImapStore.h"

#include "mailcomponent/MailConnection.h"
#include "mailcomponent/MailPasswords.h"
#include "mailcomponent/MailScriptingError.h"

#include <vmime/security/cert/X509Certificate.hpp>
#include <vmime/security/cert/certificateVerifier.hpp>
#include <vmime/vmime.hpp>

#include <chrono>
#include <sstream>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;
namespace cert = vmime::security::cert;

// The account's trust for the server's certificate; why it failed, for the error.
class CertificateCheck : public cert::certificateVerifier
{
public:
    explicit CertificateCheck(QString certificateFile) : certificateFile_(std::move(certificateFile)) {}
    void verify(std::shared_ptr<cert::certificateChain> chain, const vmime::string& hostname) override
    {
        // Each certificate of the chain is written out as DER bytes, in chain order, because
        // certificateProblem() takes Qt byte arrays and not vmime's certificate objects.
        QList<QByteArray> der;
        for (size_t i = 0; i < chain->getCount(); ++i) {
            const auto certificate = vmime::dynamicCast<cert::X509Certificate>(chain->getAt(i));
            // The cast gives null for a certificate of another type. The reason is stored before
            // the throw, since talking() reads it from this object and not from the exception.
            if (!certificate) {
                problem = QStringLiteral("the server's certificate is not an X.509 certificate");
                throw cert::certificateException(problem.toStdString());
            }
            std::ostringstream bytes;
            vmime::utility::outputStreamAdapter out(bytes);
            certificate->write(out, cert::X509Certificate::FORMAT_DER);
            der.append(QByteArray::fromStdString(bytes.str()));
        }
        // An empty answer means the certificate is accepted. Otherwise the text is both kept and
        // thrown: the throw ends the connection attempt, the kept copy explains it.
        problem = certificateProblem(der, QString::fromStdString(hostname), certificateFile_);
        if (!problem.isEmpty())
            throw cert::certificateException(problem.toStdString());
    }
    // Public for talking(), which takes a text here as the sign that a failure came from the
    // certificate. Empty until a verification fails.
    QString problem;

private:
    QString certificateFile_;
};

// The account's user name, and its password when the server asks to log in.
class PasswordAuthenticator : public vmime::security::defaultAuthenticator
{
public:
    explicit PasswordAuthenticator(const MailAccountSettings& account) : account_(account) {}
    const vmime::string getUsername() const override { return account_.username.toStdString(); }
    const vmime::string getPassword() const override
    {
        // Asked for when vmime logs in, not when the session is made, so an attempt that fails
        // earlier needs no password. The copy lets talking() blank it out of error texts.
        password = mailPassword(account_, MailService::Store);
        return password.toStdString();
    }
    // Mutable because vmime declares getPassword() const.
    mutable QString password;

private:
    // A reference, so the account must outlive this object. ImapStore declares account_ before
    // session_, and members are destroyed in reverse order, so the session goes first.
    const MailAccountSettings& account_;
};

// Each wait for the server ends by the command timeout; vmime restarts it as data comes.
class CommandDeadline : public vmime::net::timeoutHandler
{
public:
    // The clock starts with the handler. Without the reset, deadline_ would be the clock's epoch
    // and the first check could already count as a timeout.
    explicit CommandDeadline(std::chrono::milliseconds timeout) : timeout_(timeout) { resetTimeOut(); }
    bool isTimeOut() override { return Clock::now() >= deadline_; }
    void resetTimeOut() override { deadline_ = Clock::now() + timeout_; }
    // False tells vmime to give up the wait; true would grant the server another period.
    bool handleTimeOut() override { return false; }

private:
    std::chrono::milliseconds timeout_;
    Clock::time_point deadline_;
};

// vmime asks the factory for its handlers. A new object for each request keeps one wait from
// moving the deadline of another.
class CommandDeadlines : public vmime::net::timeoutHandlerFactory
{
public:
    std::shared_ptr<vmime::net::timeoutHandler> create() override
    {
        return std::make_shared<CommandDeadline>(timeout_);
    }

private:
    // Read when the factory is made, which connect() does for each new session, so a connection
    // keeps one timeout for its whole life.
    const std::chrono::milliseconds timeout_ = MailDeadlines().command;
};

// Joins the path's components with the given separator: the components Mail and Drafts give
// "Mail/Drafts" or "Mail.Drafts". openDraftsMailbox() compares both forms with the configured
// name.
QString joinedPath(const vmime::net::folder::path& path, const char* separator)
{
    return QString::fromStdString(path.toString(separator, vmime::charsets::UTF_8));
}

} // namespace

// What one connection needs, replaced as a whole on reconnecting. The verifier and the
// authenticator are kept under their own types because talking() reads the certificate problem and
// the password from them after a failure.
struct ImapStore::Session {
    std::shared_ptr<vmime::net::session> session;
    std::shared_ptr<vmime::net::store> store;
    std::shared_ptr<CertificateCheck> certificates;
    std::shared_ptr<PasswordAuthenticator> authenticator;
};

ImapStore::ImapStore(MailAccountSettings account) : account_(std::move(account))
{}

// Defined here, where Session is complete, as unique_ptr needs that to delete it.
ImapStore::~ImapStore()
{
    if (session_ && session_->store->isConnected()) {
        // An exception that left a destructor would end the program.
        try {
            session_->store->disconnect();
        } catch (const std::exception&) {
            // Logging out is a courtesy; the connection closes anyway.
        }
    }
}

// The handlers run from the particular to the general: the vmime errors are std::exceptions too,
// so the last handler placed first would swallow the login and STARTTLS cases. The template can
// stay in this file because its callers are all here.
template <typename Call>
auto ImapStore::talking(const QString& what, Call&& call) -> decltype(call())
{
    const QString server = QStringLiteral("%1:%2").arg(account_.hostname).arg(account_.portNumber);
    // No password given to vmime is ever part of a text it passes on.
    const auto scrubbed = [&](const char* text) {
        QString result = QString::fromUtf8(text);
        // The password must not be empty here: replacing an empty string would insert the
        // substitute between all the characters.
        if (session_ && !session_->authenticator->password.isEmpty())
            result.replace(session_->authenticator->password, QLatin1String("(password)"));
        return result;
    };
    try {
        return call();
    } catch (const MailScriptingError&) {
        // Already worded for the user; wrapping it again would name the server twice.
        throw;
    } catch (const vmime::exceptions::authentication_error& failure) {
        // The server's answer without its command tag.
        QString reason = scrubbed(failure.response().c_str()).trimmed();
        // "a003 NO Login failed" starts with 'a' and has NO as its second word, so the text from
        // the third word on is kept: "Login failed". An answer of another form stays whole.
        if (reason.startsWith('a') && reason.section(' ', 1, 1) == QLatin1String("NO"))
            reason = reason.section(' ', 2);
        // Tells the password side that what it supplied was refused, before the error leaves this
        // method.
        passwordRefused(account_, MailService::Store, reason);
        throw MailScriptingError(QStringLiteral("The IMAP server %1 refused the login of \"%2\": %3")
                                     .arg(server, account_.username,
                                          reason.isEmpty() ? QStringLiteral("wrong user name or password") : reason));
    } catch (const vmime::exceptions::command_error& failure) {
        // With TLS required, a refused STARTTLS ends the connection attempt here and gets its own
        // message, since the server's bare answer would not say that the account's TLS setting is
        // the cause.
        if (failure.command() == "STARTTLS")
            throw MailScriptingError(
                QStringLiteral("The IMAP server %1 does not offer STARTTLS, and the account asks for TLS").arg(server));
        throw MailScriptingError(
            QStringLiteral("%1 on the IMAP server %2: %3").arg(what, server, scrubbed(failure.what())));
    } catch (const std::exception& failure) {
        // The stored text decides, not the type of the exception, so the certificate is named as
        // the cause in whatever form vmime passes the failure on.
        if (session_ && !session_->certificates->problem.isEmpty())
            throw MailScriptingError(QStringLiteral("The certificate of %1 is not trusted: %2")
                                         .arg(account_.hostname, session_->certificates->problem));
        throw MailScriptingError(
            QStringLiteral("%1 on the IMAP server %2: %3").arg(what, server, scrubbed(failure.what())));
    }
}

void ImapStore::connect()
{
    // A live connection is reused. After a lost one a whole new Session is built, so no
    // certificate problem or password of the old one remains.
    if (session_ && session_->store->isConnected())
        return;
    if (account_.hostname.isEmpty())
        throw MailScriptingError(QStringLiteral("The account \"%1\" has no IMAP server").arg(account_.name));
    if (account_.username.isEmpty())
        throw MailScriptingError(
            QStringLiteral("The account \"%1\" has no user name for %2").arg(account_.name, account_.hostname));
    refuseUnencryptedPassword(account_.hostname, account_.sslEnabled, QStringLiteral("IMAP"));
    // Filled before talking() runs, because its handlers read both the verifier and the
    // authenticator.
    session_ = std::make_unique<Session>();
    session_->certificates = std::make_shared<CertificateCheck>(account_.certificateFile);
    session_->authenticator = std::make_shared<PasswordAuthenticator>(account_);
    talking(QStringLiteral("Cannot log in"), [&] {
        // TLS on port 993 gives "imaps", encrypted from the first byte. TLS on port 143 gives
        // "imap" with STARTTLS required. Without TLS it is "imap" with both properties false,
        // whatever the port.
        const bool implicitTls = account_.sslEnabled && account_.portNumber == 993;
        session_->session = vmime::net::session::create();
        const vmime::utility::url url(implicitTls ? "imaps" : "imap", account_.hostname.toStdString(),
                                      account_.portNumber);
        auto store = session_->session->getStore(url, session_->authenticator);
        // STARTTLS on other ports, and required: never a plain-text session when TLS is asked for.
        store->setProperty("connection.tls", account_.sslEnabled && !implicitTls);
        store->setProperty("connection.tls.required", account_.sslEnabled && !implicitTls);
        store->setProperty("options.sasl", false);
        // The verifier and the timeout factory must be in place before connect(), which does the
        // TLS handshake and the first waits.
        store->setCertificateVerifier(session_->certificates);
        store->setTimeoutHandlerFactory(std::make_shared<CommandDeadlines>());
        session_->store = store;
        store->connect();
    });
}

QList<QByteArray> ImapStore::flaggedInboxMessages(qint64 sizeLimit)
{
    // Outside talking(), so that a failed login is reported as such and not as an unreadable
    // inbox.
    connect();
    return talking(QStringLiteral("The inbox cannot be read"), [&] {
        using vmime::net::message;
        QList<QByteArray> messages;
        const auto inbox = session_->store->getDefaultFolder();
        // EXAMINE: the server changes no flag, whatever is fetched.
        inbox->open(vmime::net::folder::MODE_READ_ONLY, true);
        // An empty mailbox has no message 1, so the range from 1 to the last (-1) is asked for
        // when there is at least one.
        if (inbox->getMessageCount() > 0) {
            auto all = inbox->getMessages(vmime::net::messageSet::byNumber(1, -1));
            // One request brings the flags of all messages; bodies are then downloaded just for
            // those that pass the test below.
            inbox->fetchMessages(all, vmime::net::fetchAttributes(vmime::net::fetchAttributes::FLAGS));
            for (const auto& found : all) {
                const int flags = found->getFlags();
                // FLAG_MARKED is vmime's name for \Flagged. A message that is both flagged and
                // deleted is left out.
                if (!(flags & message::FLAG_MARKED) || (flags & message::FLAG_DELETED))
                    continue;
                std::ostringstream bytes;
                vmime::utility::outputStreamAdapter out(bytes);
                // Starts at byte 0 and stops after sizeLimit bytes, so a longer message arrives
                // cut off. The last argument asks for PEEK, which leaves \Seen alone.
                found->extract(out, nullptr, 0, size_t(sizeLimit), true);
                messages.append(QByteArray::fromStdString(bytes.str()));
            }
        }
        // False means no expunge: messages marked \Deleted stay in the mailbox.
        inbox->close(false);
        return messages;
    });
}

std::shared_ptr<vmime::net::folder> ImapStore::openDraftsMailbox()
{
    connect();
    auto mailbox = talking(QStringLiteral("The Drafts mailbox cannot be found"), [&] {
        // True asks for the whole folder tree, so a Drafts mailbox below another folder is found
        // too.
        const auto folders = session_->store->getRootFolder()->getFolders(true);
        // All folders are searched for the server's mark before any name is compared, so a marked
        // mailbox wins over another one that is merely called "Drafts".
        for (const auto& folder : folders)
            if (folder->getAttributes().getSpecialUse() == vmime::net::folderAttributes::SPECIALUSE_DRAFTS)
                return folder;
        const QString name = account_.draftsMailbox.isEmpty() ? QStringLiteral("Drafts") : account_.draftsMailbox;
        for (const auto& folder : folders)
            if (joinedPath(folder->getFullPath(), "/") == name || joinedPath(folder->getFullPath(), ".") == name)
                return folder;
        vmime::net::folder::path path;
        // "Mail/Drafts" becomes two components, Mail and Drafts. Empty parts are skipped, so a
        // leading or doubled slash makes no nameless folder.
        for (const QString& part : name.split('/', Qt::SkipEmptyParts))
            path.appendComponent(vmime::net::folder::path::component(part.toStdString(), vmime::charsets::UTF_8));
        auto made = session_->store->getFolder(path);
        made->create(vmime::net::folderAttributes());
        return made;
    });
    // vmime appends to the selected mailbox only.
    talking(QStringLiteral("The Drafts mailbox cannot be opened"),
            [&] { mailbox->open(vmime::net::folder::MODE_READ_WRITE); });
    return mailbox;
}

void ImapStore::markDeleted(vmime::net::folder& mailbox, const QString& uid)
{
    // An empty UID and the word "appended", which appendDrafts() records when the server gives no
    // UID, are not numbers and so change nothing. For "42" \Deleted is added and the message's
    // other flags stay.
    bool number = false;
    uid.toULongLong(&number);
    if (number)
        mailbox.setMessageFlags(vmime::net::messageSet::byUID(uid.toStdString()), vmime::net::message::FLAG_DELETED,
                                vmime::net::message::FLAG_MODE_ADD);
}

void ImapStore::appendDrafts(QList<Draft>& drafts)
{
    std::shared_ptr<vmime::net::folder> mailbox;
    // Without the mailbox no draft can be saved, so all get the same reason. Server failures are
    // handed back in the drafts and not thrown.
    try {
        mailbox = openDraftsMailbox();
    } catch (const MailScriptingError& failure) {
        for (Draft& draft : drafts)
            draft.error = failure.reason();
        return;
    }
    for (Draft& draft : drafts) {
        // A try for each draft, so that one refused message does not keep the rest from being
        // saved.
        try {
            talking(QStringLiteral("The draft cannot be saved"), [&] {
                using vmime::net::message;
                vmime::utility::inputStreamStringAdapter bytes(draft.message.toStdString());
                const vmime::net::messageSet added =
                    mailbox->addMessage(bytes, size_t(draft.message.size()), message::FLAG_DRAFT | message::FLAG_SEEN);
                // Stands when the server names no UID. It is not empty, so it still marks success,
                // and markDeleted() later ignores it.
                draft.delivered = QStringLiteral("appended");
                // One appended message makes one range, whose first UID is the new draft's.
                if (added.isUIDSet() && added.getRangeCount() == 1) {
                    const auto& range = dynamic_cast<const vmime::net::UIDMessageRange&>(added.getRangeAt(0));
                    draft.delivered = QString::fromStdString(range.getFirst());
                }
                // The earlier draft goes; without the server's UIDs it stays for the user to remove.
                markDeleted(*mailbox, draft.replaces);
            });
        } catch (const MailScriptingError& failure) {
            draft.error = failure.reason();
        }
    }
}

void ImapStore::deleteDraft(const QString& uid)
{
    // Unlike appendDrafts(), failures here are thrown to the caller.
    const auto mailbox = openDraftsMailbox();
    talking(QStringLiteral("The draft cannot be removed"), [&] { markDeleted(*mailbox, uid); });
}

} // namespace platform
