// Harvesting and drafts over IMAP through a link that delays every packet by 10 ms each way (a
// Python proxy in front of a Dovecot the benchmark starts): quorvik-extract --mail senders and
// --mail bodies beside Python imaplib scripts that fetch the same in batches, interleaved, with
// the wall time and peak memory of each run; then drafts per second for 2,000 drafts.
// Usage: bench-imap [MESSAGES [DRAFTS]]
// QV_BENCH_BASELINE=/path/to/older/quorvik-extract: compares the lists, the rejected candidates
// and the text of both harvests with that program's. QV_BENCH_RAWLOG=FOLDER: the server writes
// each session's commands and answers there.
#include "MailAccountsFile.h"
#include "support/Dovecot.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Forwards each chunk 10 ms after it arrives, in both directions.
const char* delayingProxy = R"(
import asyncio, sys
target = int(sys.argv[1])
async def pipe(reader, writer):
    loop = asyncio.get_running_loop()
    while True:
        data = await reader.read(65536)
        if not data:
            loop.call_later(0.01, writer.close)
            return
        loop.call_later(0.01, writer.write, data)
async def serve(client_reader, client_writer):
    server_reader, server_writer = await asyncio.open_connection('127.0.0.1', target)
    await asyncio.gather(pipe(client_reader, server_writer), pipe(server_reader, client_writer))
async def main():
    server = await asyncio.start_server(serve, '127.0.0.1', 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()
asyncio.run(main())
)";

// UID SEARCH, then the messages' header field or whole bytes in UID batches.
const char* pythonHarvest = R"(
import imaplib, sys
port, what = int(sys.argv[1]), sys.argv[2]
imap = imaplib.IMAP4('127.0.0.1', port)
imap.login('tester', 'secret')
imap.select('INBOX', readonly=True)
uids = imap.uid('SEARCH', 'FLAGGED UNDELETED')[1][0].split()
batch, item = (1000, 'BODY.PEEK[HEADER.FIELDS (FROM)]') if what == 'senders' else (300, 'BODY.PEEK[]')
count = 0
for i in range(0, len(uids), batch):
    for part in imap.uid('FETCH', b','.join(uids[i:i + batch]).decode(), '(' + item + ')')[1]:
        if isinstance(part, tuple):
            count += 1
imap.logout()
print(count)
)";

// Message i: mostly short plain text; every tenth with a 40 KB attachment, every hundredth 1 MB.
QByteArray message(int i)
{
    const QByteArray n = QByteArray::number(i);
    QByteArray text =
        "From: Person " + n + " <person" + n + "@example.test>\r\nSubject: message " + n + "\r\nMIME-Version: 1.0\r\n";
    const QByteArray body = "Hello, this is message " + n + ". Write to contact" + n +
        "@example.test or to list@example.test.\r\n" + QByteArray("A line of ordinary prose.\r\n").repeated(40);
    // The hundredth is tested first because such an i is a multiple of ten as well. Base64 makes
    // four characters of every three bytes: i = 200 gives 768 KiB, so 1,048,576 characters in the
    // mail; i = 30 gives 30 KiB, so 40,960; i = 7 gives none and the plain form below.
    const qsizetype attachment = i % 100 == 0 ? 768 << 10 : i % 10 == 0 ? 30 << 10 : 0;
    if (!attachment)
        return text + "Content-Type: text/plain; charset=utf-8\r\n\r\n" + body;
    QByteArray bytes(attachment, '\0');
    // The bytes depend only on position and message number, so each run of the benchmark builds
    // the same mailbox. The multiplier is odd, so the low byte goes through all 256 values before
    // it repeats.
    for (qsizetype j = 0; j < bytes.size(); ++j)
        bytes[j] = char((j * 7919 + i) & 0xff);
    QByteArray encoded = bytes.toBase64();
    // Lines of 76 characters: each insertion shifts the rest by two, so the next break is 78
    // further on, at 76, 154, 232 and so on.
    for (qsizetype at = 76; at < encoded.size(); at += 78)
        encoded.insert(at, "\r\n");
    // The body ends in a line break, which puts the next boundary at the start of a line. Base64
    // has no hyphen, so the attachment can't contain the boundary.
    return text +
        "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n" +
        body +
        "--b\r\nContent-Type: application/octet-stream; name=data.bin\r\nContent-Disposition: attachment; "
        "filename=data.bin\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
        encoded + "\r\n--b--\r\n";
}

// Runs the program under /usr/bin/time; gives its wall time in seconds and peak memory in MB.
std::pair<double, double> measured(const QString& program, const QStringList& arguments)
{
    QProcess run;
    run.setStandardOutputFile(QProcess::nullDevice());
    // The time program writes its figures to standard error after the program has ended, so they
    // are the last line there, behind whatever the program itself wrote.
    run.start("/usr/bin/time", QStringList{"-f", "%e %M", program} + arguments);
    // No time limit: a harvest through the slow link may take longer than the 30 seconds Qt waits
    // by default.
    run.waitForFinished(-1);
    const QList<QByteArray> lines = run.readAllStandardError().trimmed().split('\n');
    const QList<QByteArray> figures = lines.last().split(' ');
    // A failed run is reported but doesn't end the benchmark; figures that are missing or
    // unreadable count as 0.
    if (run.exitCode() != 0 || figures.size() != 2)
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), lines.join('\n').constData());
    // The peak is given in kilobytes: 51200 becomes 50 MB.
    return {figures.value(0).toDouble(), figures.value(1).toDouble() / 1024};
}

// The program's standard output, and the file it wrote as --bad.
QByteArray outputOf(const QString& program, const QStringList& arguments, const QString& badFile)
{
    // Both programs compared write to the same path, so a file left by the run before must not
    // pass for this one's. If the program writes none, the word "none" stands in its place.
    QFile::remove(badFile);
    QProcess run;
    run.start(program, arguments + QStringList{"--bad", badFile});
    run.waitForFinished(-1);
    QFile bad(badFile);
    return run.readAllStandardOutput() + "\n--bad--\n" + (bad.open(QIODevice::ReadOnly) ? bad.readAll() : "none");
}

} // namespace

// Fills the Maildir, then starts the server, the proxy in front of it and the account that points
// at the proxy, each needing the one before. The timed harvests come next, then the optional
// comparison, and the drafts last, so that they don't add to the mail being harvested.
int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const int messages = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int drafts = argc > 2 ? std::atoi(argv[2]) : 2000;
    QTemporaryDir folder;
    // Set before the account file is written, and inherited by the programs started below, which
    // thus look in this temporary folder for their settings.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath("config")));
    const QString store = folder.filePath("Mail");
    for (const char* part : {"/cur", "/new", "/tmp", "/.Drafts/cur", "/.Drafts/new", "/.Drafts/tmp"})
        QDir().mkpath(store + part);
    // Opening it for writing is enough to create it: the empty file marks the folder as a
    // subfolder of the Maildir around it.
    QFile(store + "/.Drafts/maildirfolder").open(QIODevice::WriteOnly);
    qint64 total = 0;
    for (int i = 0; i < messages; ++i) {
        // The F after "2," is the Maildir flag for a flagged message, which the Python script
        // searches for. The number occurs twice in the name, so no two files collide: message 5 is
        // 1700000005.M5P1.host:2,F.
        QFile file(QStringLiteral("%1/cur/%2.M%3P1.host:2,F").arg(store).arg(1700000000 + i).arg(i));
        const QByteArray bytes = message(i);
        total += bytes.size();
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName())), 1;
    }
    const QString rawlog = qEnvironmentVariable("QV_BENCH_RAWLOG");
    Dovecot dovecot(store, Dovecot::Options{.draftsMailbox = "Drafts", .rawlogFolder = rawlog});
    if (!dovecot.running())
        return std::fprintf(stderr, "%s\n", qPrintable(dovecot.failure())), 1;
    QProcess proxy;
    proxy.start("/usr/bin/python3", {"-c", delayingProxy, QString::number(dovecot.port())});
    // The proxy listens on a free port the system picks and prints it once it accepts connections,
    // so this line is both the sign that it is ready and the only source of the port.
    if (!proxy.waitForReadyRead(10000))
        return std::fprintf(stderr, "the proxy did not start\n"), 1;
    const QString port = QString::fromLatin1(proxy.readLine().trimmed());
    // The port is the proxy's, not the server's, so quorvik-extract meets the same delay as the
    // Python script.
    writeMailAccounts({QVariantMap{{"AccountName", "Bench"},
                                   {"AccountType", "IMAPAccount"},
                                   {"EmailAddresses", QStringList{"me@example.org"}},
                                   {"Hostname", "127.0.0.1"},
                                   {"PortNumber", port.toInt()},
                                   {"Username", "tester"},
                                   {"PasswordCommand", "/bin/echo " + Dovecot::password()}}});
    const QString extract = QCoreApplication::applicationDirPath() + "/quorvik-extract";
    std::printf("%d flagged messages, %.1f MB, through a link delaying 10 ms each way\n", messages, total / 1e6);
    for (int round = 1; round <= 2; ++round) {
        for (const char* what : {"senders", "bodies"}) {
            const auto python = measured("/usr/bin/python3", {"-c", pythonHarvest, port, what});
            const auto quorvik = measured(extract, {"--mail", what});
            // The ratio is quorvik-extract's time over Python's: 3 s against 6 s prints 0.50, and
            // less than 1 means quorvik-extract was faster.
            std::printf("round %d %-7s  python imaplib %7.2f s %6.1f MB   quorvik-extract %7.2f s %6.1f MB   "
                        "ratio %.2f\n",
                        round, what, python.first, python.second, quorvik.first, quorvik.second,
                        quorvik.first / python.first);
        }
    }
    if (const QString baseline = qEnvironmentVariable("QV_BENCH_BASELINE"); !baseline.isEmpty()) {
        for (const char* what : {"senders", "bodies"}) {
            for (const QStringList& extra : {QStringList(), QStringList{"--print-text"}}) {
                const QStringList arguments = QStringList{"--mail", what} + extra;
                const QByteArray ours = outputOf(extract, arguments, folder.filePath("bad"));
                const QByteArray theirs = outputOf(baseline, arguments, folder.filePath("bad"));
                // A difference is only printed; the exit code stays the same.
                std::printf("%s %s: %lld bytes of output and --bad, %s the baseline's\n", what,
                            extra.isEmpty() ? "list" : "text", qlonglong(ours.size()),
                            ours == theirs ? "identical to" : "DIFFERENT from");
            }
        }
    }

    QFile list(folder.filePath("list.txt"));
    list.open(QIODevice::WriteOnly);
    for (int i = 0; i < drafts; ++i)
        list.write("r" + QByteArray::number(i) + "@example.test\n");
    list.close();
    QFile text(folder.filePath("message.txt"));
    text.open(QIODevice::WriteOnly);
    text.write("Hello,\n\nthe text of the mailing.\n");
    text.close();
    // One address to a batch, so the list's length is also the number of drafts that the rate
    // below is worked out from.
    const auto made = measured(extract,
                               {"--batch", "1", "--drafts", "--mode", "to", "--from", "me@example.org", "--subject",
                                "News", "--message", text.fileName(), list.fileName()});
    // Counted in the server's store on disk. QDir counts "." and ".." too, hence two off for each
    // folder; a draft may lie in either, depending on whether the server has moved it out of
    // "new".
    const qsizetype stored = QDir(store + "/.Drafts/cur").count() - 2 + QDir(store + "/.Drafts/new").count() - 2;
    std::printf("%d drafts: %.2f s, %.0f drafts/s, %.1f MB peak; %lld on the server\n", drafts, made.first,
                drafts / made.first, made.second, qlonglong(stored));
    // The proxy serves until it is killed. The server object and the temporary folder go at the
    // end of main in reverse order of their making, so the folder outlasts the server.
    proxy.kill();
    proxy.waitForFinished();
    return 0;
}
