// Sending through a submission server on 127.0.0.1 (Python's aiosmtpd) that requires STARTTLS and
// a login: the message goes over TLS after AUTH with the password of the account's command, its
// headers 7-bit (encoded words) though the server offers SMTPUTF8; a refused password, an
// untrusted certificate or a missing STARTTLS fails clearly and sends nothing.
#include "core/mail/MailApplication.h"

#include "RefusedCall.h"
#include "core/mail/MailTransport.h"
#include "support/MailFixtures.h"
#include "support/TlsCertificate.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::MailApplication;
using platform::MailOutgoingMessage;
using platform::MailRecipient;

const QString password = QStringLiteral("s3cret-submission");

class SubmissionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        certificate = TlsCertificate::make(folder.path());
        ASSERT_TRUE(certificate.valid()) << "openssl cannot make a certificate";
        mailtest::makeMaildir(folder.filePath("Mail"));
    }
    void TearDown() override { QFile::remove(platform::mailPreferencesPath()); }

    void useAccount(quint16 port, const QVariantMap& changes = {})
    {
        QVariantMap record = mailtest::maildirAccount("Work", folder.filePath("Mail"), {"me@example.org"});
        record.insert({{"SMTPHostname", "127.0.0.1"},
                       {"SMTPPortNumber", port},
                       {"SMTPUsername", "sender"},
                       {"SMTPSSLEnabled", true},
                       {"CertificateFile", certificate.certificate},
                       {"SMTPPasswordCommand", "/bin/echo " + password}});
        mailtest::writeMailPreferences({mailtest::changed(record, changes)});
    }
    static void send(const QString& subject, const QString& sender)
    {
        const auto mail = MailApplication::applicationWithBundleIdentifier("com.apple.Mail");
        auto message =
            mail->make<MailOutgoingMessage>("outgoing message", {{"subject", subject}, {"content", "Grüße\n"}});
        mail->outgoingMessages().add(message);
        message->setSender(sender);
        message->toRecipients().add(mail->make<MailRecipient>("to recipient", {{"address", "you@example.org"}}));
        message->send();
    }
    mailtest::SmtpServer::Submission submission() const
    {
        return {certificate.certificate, certificate.key, "sender", password};
    }

    QTemporaryDir folder;
    TlsCertificate certificate;
};

TEST_F(SubmissionTest, AMessageGoesOverTlsAfterLoginWithSevenBitHeaders)
{
    mailtest::SmtpServer server(submission(), folder.filePath("received"));
    ASSERT_TRUE(server.listening());
    useAccount(server.port());

    send("Grüße aus Köln", "Jörg Müller <me@example.org>");

    const QStringList received = server.received();
    ASSERT_EQ(received.size(), 1);
    const QByteArray raw = mailtest::readFile(received[0]);
    const QByteArray header = raw.left(raw.indexOf("\n\n"));
    EXPECT_TRUE(std::all_of(header.begin(), header.end(), [](char c) { return quint8(c) < 0x80; }))
        << header.constData();
    EXPECT_TRUE(raw.contains("\nSubject: =?utf-8?")) << raw.constData();
    const QJsonObject delivered = mailtest::parsedByPython(received[0]);
    EXPECT_EQ(delivered["Subject"].toString(), "Grüße aus Köln");
    EXPECT_EQ(delivered["FromName"].toString(), "Jörg Müller");
    EXPECT_EQ(delivered["body"].toString(), "Grüße\n");

    // The same login, tested as the Accounts window tests it.
    EXPECT_NO_THROW(platform::testSmtpLogin(platform::readMailAccounts().first()));
}

TEST_F(SubmissionTest, ThePasswordCommandGetsNoDescriptorOfTheProgram)
{
    mailtest::SmtpServer server(submission(), folder.filePath("received"));
    ASSERT_TRUE(server.listening());
    // Run while the connection to the server is open: it lists its descriptors, then answers.
    const QString listing = folder.filePath("descriptors");
    useAccount(server.port(),
               {{"SMTPPasswordCommand",
                 QStringLiteral("/bin/sh -c \"ls -l /proc/self/fd >%1; echo %2\"").arg(listing, password)}});
    send("Report", "me@example.org");
    ASSERT_EQ(server.received().size(), 1);

    // Standard input, output (the listing) and error, and the folder ls reads, of its own.
    QStringList others;
    for (const QString& line : QString::fromLocal8Bit(mailtest::readFile(listing)).split('\n', Qt::SkipEmptyParts)) {
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        const qsizetype arrow = words.indexOf("->");
        if (arrow < 1)
            continue;
        const QString number = words[arrow - 1];
        if (number != "0" && number != "1" && number != "2" && !words.value(arrow + 1).endsWith("/fd"))
            others.append(number + " -> " + words.value(arrow + 1));
    }
    EXPECT_TRUE(others.isEmpty()) << others.join(", ").toStdString();
}

TEST_F(SubmissionTest, ARefusedLoginOrCertificateOrMissingTlsSendsNothing)
{
    const QString wrong = "not-the-password-42";
    const mailtest::RefusedConnection cases[] = {
        {"a wrong password",
         {{"SMTPPasswordCommand", "/bin/echo " + wrong}},
         true,
         {"127.0.0.1", "AUTH was answered 535"}},
        {"a certificate the account does not trust",
         {{"CertificateFile", QVariant()}},
         true,
         {"certificate of 127.0.0.1 is not trusted", "issuer"}},
        {"a server without STARTTLS when TLS is asked for", {}, false, {"127.0.0.1", "does not offer STARTTLS"}},
        {"a login without TLS to another machine",
         {{"SMTPSSLEnabled", false}, {"SMTPHostname", "smtp.example.org"}},
         true,
         {"smtp.example.org", "unencrypted"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString received = folder.filePath(QStringLiteral("received-%1").arg(&c - std::begin(cases)));
        const auto server = c.tls ? std::make_unique<mailtest::SmtpServer>(submission(), received)
                                  : std::make_unique<mailtest::SmtpServer>(received);
        ASSERT_TRUE(server->listening());
        useAccount(server->port(), c.changes);
        mailtest::expectRefused(c, [] { send("Report", "me@example.org"); }, {wrong, password});
        EXPECT_TRUE(server->received().isEmpty());
    }
}

} // namespace
