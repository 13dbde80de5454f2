// Drafts as a mail client sees them: a real Dovecot serves the Drafts mailbox over IMAP while
// drafts are made the way batch creation makes them (message, sender, then one recipient at a
// time), and a poller in Python reads every draft it is shown and checks that it is whole.
#include "core/mail/MailApplication.h"

#include "BatchDraft.h"
#include "core/mail/MaildirStore.h"
#include "support/Dovecot.h"
#include "support/MailFixtures.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Polls Drafts until told to stop, then looks once more. Every message it fetches must have the
// size the server gives, every expected recipient and the body; the last look must find them all.
const char* poller = R"(
import email, imaplib, json, os, sys, time
from email import policy
port, password, expected_file, stop_file = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
expected = json.load(open(expected_file, encoding='utf-8'))
imap = imaplib.IMAP4('127.0.0.1', port)
imap.login('tester', password)
print('ready', flush=True)
polls, fetched, faults, last = 0, 0, [], 0
while True:
    stopping = os.path.exists(stop_file)
    typ, data = imap.select('Drafts', readonly=True)
    count = int(data[0])
    polls += 1
    if count:
        typ, data = imap.fetch('1:*', '(RFC822.SIZE BODY.PEEK[])')
        for item in data:
            if not isinstance(item, tuple):
                continue
            fetched += 1
            size = int(item[0].split(b'RFC822.SIZE ')[1].split()[0])
            raw = item[1]
            m = email.message_from_string(raw.decode('utf-8', 'replace'), policy=policy.default)
            to = [a.username + '@' + a.domain for a in m['To'].addresses] if m['To'] else []
            body = m.get_content().replace('\r\n', '\n') if not m.is_multipart() else ''
            fault = []
            if len(raw) != size:
                fault.append('size %d of %d' % (len(raw), size))
            if to != expected['to']:
                fault.append('%d of %d recipients' % (len(to), len(expected['to'])))
            if body != expected['body']:
                fault.append('body %r' % body[:40])
            if fault and len(faults) < 20:
                faults.append(', '.join(fault))
    last = count
    if stopping:
        break
    time.sleep(0.02)
imap.logout()
print(json.dumps({'polls': polls, 'fetched': fetched, 'faults': faults, 'last': last}), flush=True)
)";

TEST(DraftsOverImapTest, AClientPollingDraftsOnlyEverSeesWholeDrafts)
{
    if (!Dovecot::installed())
        GTEST_SKIP() << "dovecot is not installed (scripts/install-deps installs dovecot-imapd)";
    QTemporaryDir folder;
    const QString store = folder.filePath("Mail");
    platform::MaildirStore(store).create();
    mailtest::writeMailPreferences({mailtest::maildirAccount("Local", store, {"me@example.org"})});
    Dovecot dovecot(store);
    ASSERT_TRUE(dovecot.running()) << dovecot.failure().toStdString();

    // 100 recipients, among them addresses whose local part must be quoted or is UTF-8.
    QStringList recipients;
    for (int i = 0; i < 97; ++i)
        recipients.append(QStringLiteral("r%1@example.org").arg(i));
    recipients.insert(17, "a@b@x.org");
    recipients.insert(40, "a\\b@x.org");
    recipients.insert(63, "jörg@müller.de");
    const QString body = "Dear reader,\n\nthe whole text.\n";
    const QString expected = folder.filePath("expected.json");
    mailtest::writeFile(
        expected, QJsonDocument(QJsonObject{{"to", QJsonArray::fromStringList(recipients)}, {"body", body}}).toJson());
    const QString stop = folder.filePath("stop");

    QProcess client;
    client.start("/usr/bin/python3",
                 {"-c", poller, QString::number(dovecot.port()), Dovecot::password(), expected, stop});
    ASSERT_TRUE(client.waitForReadyRead(20000)) << client.readAllStandardError().constData();
    ASSERT_EQ(client.readLine().trimmed(), "ready") << client.readAllStandardError().constData();

    const int draftCount = 60;
    // The event loop's turn between drafts, as between two commands of the user.
    for (int n = 0; n < draftCount; ++n)
        mailtest::makeBatchDraft(QStringLiteral("Draft %1").arg(n), body, "me@example.org", recipients, 20);
    mailtest::writeFile(stop, "");
    ASSERT_TRUE(client.waitForFinished(120000));
    const QJsonObject seen = QJsonDocument::fromJson(client.readAllStandardOutput()).object();
    ASSERT_FALSE(seen.isEmpty()) << client.readAllStandardError().constData();
    EXPECT_TRUE(seen["faults"].toArray().isEmpty()) << QJsonDocument(seen).toJson().constData();
    EXPECT_EQ(seen["last"].toInt(), draftCount);
    EXPECT_GT(seen["polls"].toInt(), 1);
    EXPECT_EQ(mailtest::filesIn(store + "/.Drafts/cur").size(), draftCount);
}

} // namespace
