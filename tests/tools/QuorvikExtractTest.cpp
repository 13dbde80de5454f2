// quorvik-extract end to end as a child process: inputs from files and standard input, their
// joining, the bad-address file, the statistics, the exit statuses and the text encodings, and
// inputs that fail: missing, shrinking while read, too large for the memory; batches and drafts.
#include "support/QuorvikExtract.h"
#include "support/FileSizeLimit.h"
#include "support/Files.h"
#include "support/MailFixtures.h"
#include "support/NestedMessage.h"
#include "support/PrintQString.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Bad usage: one line that says what is wrong (holding reason, when given), then the usage.
void expectUsageError(const QStringList& arguments, const QString& reason = {})
{
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const Outcome run = extract(arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    const QString err = QString::fromUtf8(run.err);
    const QString firstLine = err.section('\n', 0, 0);
    EXPECT_TRUE(firstLine.startsWith("quorvik-extract: ")) << run.err.toStdString();
    EXPECT_TRUE(firstLine.contains(reason)) << firstLine.toStdString() << " / " << reason.toStdString();
    EXPECT_TRUE(err.section('\n', 1).startsWith("usage: quorvik-extract")) << run.err.toStdString();
}

// googletest builds a new fixture object for each test, so each has a temporary folder of its own,
// removed with the object. Tests can reuse names such as bad.txt without meeting one another's
// files.
class QuorvikExtract : public ::testing::Test
{
protected:
    QString file(const QString& name, const QByteArray& bytes) { return writeFile(dir.filePath(name), bytes); }

    // Runs the tool with arguments given as the system's bytes, which QProcess would take as UTF-8
    // text; its output goes through files in the temporary folder.
    Outcome extractBytes(const std::vector<QByteArray>& arguments)
    {
        // Named variables rather than temporaries: the actions below take plain pointers into
        // these bytes, which have to stay valid for the spawn.
        const QByteArray out = QFile::encodeName(dir.filePath("stdout")),
                         err = QFile::encodeName(dir.filePath("stderr"));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child gets an empty standard input, so it can never wait for the terminal of whoever
        // runs the tests. O_TRUNC below matters when a test calls this twice: the second run must
        // not show the tail of the first one's longer output.
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&actions, 2, err.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // posix_spawn wants pointers to non-const char but does not write through them, hence the
        // casts. The pointers lead into the caller's byte arrays, which outlive the call. The
        // program is given by its path, as posix_spawn does not search PATH.
        std::vector<char*> argv{const_cast<char*>(QV_BIN "/quorvik-extract")};
        for (const QByteArray& argument : arguments)
            argv.push_back(const_cast<char*>(argument.constData()));
        // The null pointer ends the argument list; without it the child's arguments would run on
        // into whatever memory follows.
        argv.push_back(nullptr);
        pid_t pid = 0;
        // The error number comes back as the return value, not in errno, so 0 is success. Passing
        // environ gives the child the test's own environment.
        const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        // EXPECT and not ASSERT: a failed ASSERT returns without a value, which does not compile
        // in a function that returns an Outcome.
        EXPECT_EQ(spawned, 0);
        EXPECT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status)) << "status " << status;
        // WEXITSTATUS means something only after a normal exit. A child killed by a signal yields
        // -1, which no real exit status (0 to 255) can equal, so the caller's comparison fails
        // too.
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(dir.filePath("stdout")),
                readFile(dir.filePath("stderr"))};
    }

    QTemporaryDir dir;
};

TEST_F(QuorvikExtract, ReadsStandardInputWhenGivenNoFile)
{
    const Outcome run = extract({}, "Write to <ann@ab.test>, mailto:bob@ab.test; ann@ab.test x..y@ab.test\n");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "ann@ab.test\nbob@ab.test\n");
    EXPECT_EQ(run.err, "");
}

TEST_F(QuorvikExtract, PrintsNothingForATextWithoutAddresses)
{
    // Finding nothing is still success, unlike grep, which ends with 1 when no line matches.
    const Outcome run = extract({}, "no address here");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "");
}

// Texts are joined by a space, as consecutive imports are: a word never runs on into the next
// file, and an address found in an earlier file is not repeated.
TEST_F(QuorvikExtract, JoinsFilesInOrder)
{
    const QString first = file("first.txt", "zed@ab.test x..y@ab.test and then ab");
    const QString empty = file("empty.txt", "");
    const QString second = file("second.txt", "c@de.test zed@ab.test amy@ab.test");
    const Outcome run = extract({first, empty, second});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "zed@ab.test\nc@de.test\namy@ab.test\n");
}

TEST_F(QuorvikExtract, WritesTheBadListToAFile)
{
    const QString bad = dir.filePath("bad.txt");
    file("bad.txt", "old contents that must go");
    const QString input = file("in.txt", "x..y@ab.test ok@ab.test jü..rgen@ab.test x..y@ab.test a|b@ab.test");
    const Outcome run = extract({"--bad", bad, input});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "ok@ab.test\n");
    EXPECT_EQ(readFile(bad), "x..y@ab.test\nj\xC3\xBC..rgen@ab.test\na|b@ab.test\n");

    // No bad candidate: an empty file.
    const Outcome clean = extract({"--bad", bad}, "ok@ab.test");
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(readFile(bad), "");
}

TEST_F(QuorvikExtract, PrintsStatisticsToStandardError)
{
    // The 36 bytes checked below are two addresses of 11 characters, one of 12 and two spaces.
    const Outcome run = extract({"--stats"}, "one@ab.test two@ab.test x..y@ab.test");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "one@ab.test\ntwo@ab.test\n");
    EXPECT_TRUE(run.err.contains("good: 2, bad: 1")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("36 bytes")) << run.err.toStdString();
    // Only the labels are compared, as the figures behind them differ from run to run.
    for (const char* phase : {"read: ", "scan: ", "output: "})
        EXPECT_TRUE(run.err.contains(phase)) << phase;
}

TEST_F(QuorvikExtract, RejectsBadUsage)
{
    const QString input = file("in.txt", "one@ab.test");
    const std::pair<QStringList, QString> usages[] = {
        {{"--nope", input}, "unknown option --nope"},
        {{input, "--bad"}, "--bad needs a value"},
        {{"-x"}, "unknown option -x"},
        {{"--bad", "a", "--bad", "b", input}, "--bad is given twice"},
        {{"--mail"}, "--mail needs a value"},
        {{"--mail", "subjects"}, "--mail takes senders or bodies, not subjects"},
        {{"--mail", "senders", input}, "--mail reads no files"},
        {{"--mail", "senders", "--mail", "bodies"}, "--mail is given twice"},
        {{"--keep", input}, "--keep needs --filter"},
        {{"--print-text", "--save-set", "set.qvdc", input}, "--print-text and --save-set"}};
    for (const auto& [arguments, reason] : usages)
        expectUsageError(arguments, reason);
    // After "--" every argument is a file.
    const QString dashed = file("--stats", "dash@ab.test");
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(QV_BIN "/quorvik-extract", {"--", "--stats"});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardOutput(), "dash@ab.test\n");
    EXPECT_EQ(process.readAllStandardError(), "");
}

TEST_F(QuorvikExtract, PrintsTheHelpWithHelp)
{
    // Help that was asked for is a result: it goes to standard output with status 0, while the
    // same usage line after a mistake goes to standard error with status 1.
    const Outcome run = extract({"--help", file("in.txt", "one@ab.test")});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out.startsWith("usage: quorvik-extract")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("--filter")) << run.out.toStdString();
    EXPECT_EQ(run.err, "");
}

// "-" is standard input, wherever it stands among the files.
TEST_F(QuorvikExtract, ReadsStandardInputForADash)
{
    const Outcome run = extract({file("a.txt", "a@ab.test"), "-", file("b.txt", "b@ab.test")}, "in@ab.test");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "a@ab.test\nin@ab.test\nb@ab.test\n");
}

// As with cat and grep, an input that cannot be read is named on standard error and the exit status
// is 2, but the others are still read and their addresses printed.
TEST_F(QuorvikExtract, ReadsTheOtherInputsWhenOneCannotBeRead)
{
    {
        // A saved message nested 5,000 levels deep (280 KB) would overrun vmime's stack.
        const Outcome run = extract({file("deep.eml", nestedMultipartMessage(5000, " /")), file("b.txt", "b@ab.test")});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "b@ab.test\n");
        EXPECT_TRUE(run.err.contains("deep.eml") && run.err.contains("multipart")) << run.err.toStdString();
    }
    const QString first = file("first.txt", "one@ab.test x..y@ab.test");
    const QString last = file("last.txt", "two@ab.test");
    const QString missing = dir.filePath("missing.txt");
    const QString bad = dir.filePath("bad.txt");
    for (const QString& unreadable : {missing, dir.path()}) {
        SCOPED_TRACE(unreadable.toStdString());
        const Outcome run = extract({"--bad", bad, first, unreadable, last});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "one@ab.test\ntwo@ab.test\n");
        EXPECT_EQ(readFile(bad), "x..y@ab.test\n");
        EXPECT_TRUE(run.err.contains("cannot read " + QFile::encodeName(unreadable))) << run.err.toStdString();
    }
    const Outcome text = extract({"--print-text", first, missing, last});
    EXPECT_EQ(text.exitCode, 2);
    EXPECT_EQ(text.out, " one@ab.test x..y@ab.test two@ab.test");
}

TEST_F(QuorvikExtract, FailsOnAFileItCannotWrite)
{
    const QString input = file("in.txt", "one@ab.test");

    // The tool does not create missing parent folders for its bad list.
    const QString badInMissingFolder = dir.filePath("no/such/folder/bad.txt");
    const Outcome unwritable = extract({"--bad", badInMissingFolder, input});
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_TRUE(unwritable.err.contains(QFile::encodeName(badInMissingFolder))) << unwritable.err.toStdString();
}

// UTF-8 (with or without a byte-order mark), UTF-16 by its byte-order mark, ISO 8859-1 otherwise;
// the output is UTF-8 whatever the input was, and a mix of encodings is one joined text.
TEST_F(QuorvikExtract, DecodesEachInputByThePlainTextRule)
{
    // Both ü and ß lie outside ASCII but inside ISO 8859-1, so the same address can be written in
    // each of the encodings below.
    const QString address = QString::fromUtf8("jürgen@straße.test");
    const QByteArray expected = address.toUtf8() + "\nann@ab.test\n";
    // The separator is a no-break space, C2 A0 in UTF-8 and the single byte A0 in ISO 8859-1, so
    // it too has to be decoded before it can end the address. The literal is split because the "a"
    // of "ann" is a hex digit and would be read as part of the escape.
    const QByteArray text = address.toUtf8() +
        "\xC2\xA0"
        "ann@ab.test";
    auto utf16 = [&](QStringConverter::Encoding encoding) {
        // A new encoder for each call, since an encoder keeps state and writes the byte-order mark
        // only at its start. Without the mark the tool would not recognise the text as UTF-16.
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder.encode(QString::fromUtf8(text)));
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } inputs[] = {
        {"utf8.txt", text},
        {"utf8-bom.txt", "\xEF\xBB\xBF" + text},
        {"latin1.txt",
         address.toLatin1() +
             "\xA0"
             "ann@ab.test"},
        {"utf16le.txt", utf16(QStringConverter::Utf16LE)},
        {"utf16be.txt", utf16(QStringConverter::Utf16BE)},
    };
    QStringList all;
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.name);
        all << file(input.name, input.bytes);
        const Outcome run = extract({all.last()});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, expected);
    }
    // All five files hold the same two addresses. Two lines in the result therefore mean that the
    // decoded forms compare equal across the encodings; otherwise there would be duplicates.
    const Outcome mixed = extract(all);
    EXPECT_EQ(mixed.exitCode, 0);
    EXPECT_EQ(mixed.out, expected);
}

// A UTF-16 text with a lone surrogate has no exact UTF-8 form: every input is then scanned as the
// pane scans its text, with the same lists.
TEST_F(QuorvikExtract, ScansTextsWithALoneSurrogateAsThePaneDoes)
{
    // The é is one byte here and a UTF-16 unit in the other file, yet the expected list has the
    // address once: both are compared as decoded text.
    const QString latin1 = file("latin1.txt", "jos\xE9@ab.test x..y@ab.test");
    QByteArray utf16("\xFF\xFE", 2);
    // The loop over the literal also meets its terminating zero, which the condition skips. Each
    // unit is appended low byte first, to match the mark FF FE: D800 becomes 00 D8.
    for (char16_t unit : u"ab@cd.test \xD800x@cd.test jos\u00E9@ab.test")
        if (unit)
            utf16.append(char(unit & 0xFF)).append(char(unit >> 8));
    const QString lone = file("lone.txt", utf16);
    const QString bad = dir.filePath("bad.txt");
    const Outcome run = extract({"--stats", "--bad", bad, latin1, lone});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "jos\xC3\xA9@ab.test\nab@cd.test\n\xED\xA0\x80x@cd.test\n");
    EXPECT_EQ(readFile(bad), "x..y@ab.test\n");
    EXPECT_TRUE(run.err.contains("decoded")) << run.err.toStdString();
}

// Addresses that differ only in a lone surrogate stay distinct: each surrogate is written in the
// three-byte form UTF-8 gives the code points of its range, in the list, the bad list and
// through the filter.
TEST_F(QuorvikExtract, WritesLoneSurrogatesSoThatEntriesStayDistinct)
{
    QByteArray utf16("\xFF\xFE", 2);
    // The first and last high surrogates and the first low one. Were they all replaced by one
    // substitute character, the three good addresses would collapse into one. The literals break
    // off before "a..b" because "a" would continue the hex escape.
    for (char16_t unit : u"\xD800x@cd.test \xDBFFx@cd.test \xDC00x@cd.test \xD800"
                         "a..b@cd.test \xD801"
                         "a..b@cd.test")
        if (unit)
            utf16.append(char(unit & 0xFF)).append(char(unit >> 8));
    const QString lone = file("lone.txt", utf16);
    // The bits of each unit are spread over three bytes as 4, 6 and 6: D800 gives ED A0 80, DBFF
    // gives ED AF BF and DC00 gives ED B0 80.
    const QByteArray good = "\xED\xA0\x80x@cd.test\n\xED\xAF\xBFx@cd.test\n\xED\xB0\x80x@cd.test\n";
    const QString bad = dir.filePath("bad.txt");
    const Outcome run = extract({"--bad", bad, lone});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, good);
    EXPECT_EQ(readFile(bad),
              "\xED\xA0\x80"
              "a..b@cd.test\n\xED\xA0\x81"
              "a..b@cd.test\n");
    // The file is filtered by itself: with --keep everything must stay, without it nothing may. An
    // entry that lost its surrogate on one side only would break one of the two.
    EXPECT_EQ(extract({"--filter", lone, "--keep", lone}).out, good);
    EXPECT_EQ(extract({"--filter", lone, lone}).out, "");
}

// An input large enough to be cut into pieces and scanned on several threads.
TEST_F(QuorvikExtract, ScansLargeInputsInOrder)
{
    QByteArray text;
    QByteArray expected;
    for (int i = 0; i < 400000; ++i) {
        // 7919 shares no factor with 400000, so the numbers are a permutation of 0 to 399999: 0,
        // 7919, 15838 and so on, with i = 51 giving 3869. No address repeats by accident, and
        // sorted output would not pass. The product reaches about 3.2 billion, too much for an
        // int, hence qint64.
        const QByteArray address = "user" + QByteArray::number(qint64(i) * 7919 % 400000) + "@host.test";
        // The text names every fifth address a second time, in angle brackets, but the expected
        // list has it once: 480000 mentions, 400000 lines.
        expected += address + '\n';
        text += address + (i % 5 ? " " : "\n<" + address + ">\t");
    }
    // Guards the premise of the test: if the generated text were made smaller, the test would
    // still pass without exercising what it is for.
    ASSERT_GT(text.size(), 8 << 20);
    const Outcome run = extract({file("large.txt", text)});
    EXPECT_EQ(run.exitCode, 0);
    // Not EXPECT_EQ, which would print megabytes of both texts when they differ.
    EXPECT_TRUE(run.out == expected);
}

// Documents are read as the import reads them, by extension in any case.
TEST_F(QuorvikExtract, ReadsDocumentsByTheirExtension)
{
    const QString rtfInDoc = file("saved-as.doc", "{\\rtf1\\ansi write to amy@ab.test\\par}");
    QStringList documents;
    for (const char* name : {"Letter.RTF", "letter.doc", "letter.DOCX", "letter.odt", "letter.html", "letter.Pdf"}) {
        // The fixture is found by the lower-case extension: "Letter.RTF" gives "sample.rtf". All
        // the samples hold the same two addresses, so one expected list serves for every format.
        const QString fixture = QStringLiteral("sample.") + QString::fromLatin1(name).section('.', 1).toLower();
        documents.append(file(name, readFile(QV_FIXTURES "/documents/" + fixture)));
    }
    for (const QString& path : documents) {
        const Outcome run = extract({path});
        EXPECT_EQ(run.exitCode, 0) << path.toStdString();
        EXPECT_EQ(run.out, "anna.muller@example.org\njorg@example.net\n") << path.toStdString();
    }
    EXPECT_EQ(extract({rtfInDoc}).out, "amy@ab.test\n");
    // Two messages, each begun by a "From " line. Addresses count from the headers as well as the
    // bodies, the quoted ">From" line is body text, and the second body is HTML.
    const QString mbox = file("saved.mbox",
                              "From x\nFrom: Ann <ann@mb.test>\nTo: bo@mb.test\n\n>From cy@mb.test\n\n"
                              "From y\nFrom: di@mb.test\nContent-Type: text/html\n\n<p>ed@mb.test</p>\n");
    EXPECT_EQ(extract({mbox}).out, "ann@mb.test\nbo@mb.test\ncy@mb.test\ndi@mb.test\ned@mb.test\n");
    EXPECT_EQ(extract({file("links.htm", readFile(QV_FIXTURES "/documents/links.html"))}).out,
              "sales@links.test\nshown@links.test\n");

    // A .doc that is no document is refused with status 2 rather than scanned as plain text.
    const Outcome refused = extract({file("broken.doc", "not a document at all")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains("broken.doc"));
}

// The document readers come from a module beside the program: a program without it still scans
// plain text, and says why it cannot read a document.
TEST_F(QuorvikExtract, ScansPlainTextWithoutItsModuleOfDocuments)
{
    // Only the executable is copied, into a folder of its own, so nothing lies beside it.
    // QFile::copy does not create folders, hence mkpath, and it keeps the permissions, so the copy
    // can be run.
    const QString program = dir.filePath("bin/quorvik-extract");
    ASSERT_TRUE(QDir(dir.path()).mkpath("bin"));
    ASSERT_TRUE(QFile::copy(QV_BIN "/quorvik-extract", program));
    const QString text = file("plain.txt", "write to amy@ab.test\n");
    const Outcome plain = runProgram(program, {text});
    EXPECT_EQ(plain.exitCode, 0);
    EXPECT_EQ(plain.out, "amy@ab.test\n");

    const Outcome document = runProgram(program, {file("letter.rtf", "{\\rtf1\\ansi amy@ab.test\\par}")});
    EXPECT_EQ(document.exitCode, 2);
    EXPECT_EQ(document.out, "");
    EXPECT_TRUE(document.err.startsWith("quorvik-extract: cannot load ")) << document.err.toStdString();
    EXPECT_TRUE(document.err.contains("quorvik-extract-formats")) << document.err.toStdString();
}

TEST_F(QuorvikExtract, PrintsTheImportedTextJoinedAsImportsAre)
{
    // In RTF, \'e9 is the é, \par ends the line, and the space after \par only closes the control
    // word, so it is not in the result. The empty file between the two adds no space of its own.
    const QString rtf = file("a.rtf", "{\\rtf1\\ansi caf\\'e9\\par next}");
    const QString text = file("b.txt", "plain");
    const Outcome run = extract({"--print-text", rtf, file("empty.txt", ""), text});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(run.out), QString::fromUtf8(" caf\u00e9\nnext plain"));
}

// A mailbox is scanned a batch of messages at a time as it is read, never held as one text: the
// lists, good and bad, are still those of the imported text, with the other inputs before, between
// and after it (plain text, UTF-16, a second copy of the mailbox), repeats across them included.
TEST_F(QuorvikExtract, ScansAMailboxAsItIsReadAsTheImportedText)
{
    QByteArray mbox;
    for (int i = 0; i < 1500; ++i) {
        const QByteArray n = QByteArray::number(i);
        mbox += "From x Mon Jan  1 00:00:00 2024\nFrom: p" + QByteArray::number(i % 300) +
            "@mb.test\nTo: list@mb.test\n\n" + "body of q" + n + "@mb.test, before.txt@mb.test and bad" +
            QByteArray::number(i % 7) + "..x@mb.test\n\n";
    }
    QStringEncoder toUtf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QStringList inputs = {
        file("before.txt", "first@mb.test p7@mb.test bad3..x@mb.test before.txt@mb.test\n"),
        file("box.mbox", mbox),
        file("wide.txt", toUtf16(u"wide@mb.test q1499@mb.test o'brien@mb.test"_qs)),
        file("again.mbox", mbox),
        file("after.txt", "q10@mb.test last@mb.test"),
    };
    const Outcome text = extract(QStringList{"--print-text"} + inputs);
    ASSERT_EQ(text.exitCode, 0);
    const Outcome ofText = extract({"--bad", dir.filePath("text.bad"), file("imported.txt", text.out)});
    const Outcome run = extract(QStringList{"--bad", dir.filePath("run.bad")} + inputs);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out == ofText.out);
    EXPECT_EQ(run.out.count('\n'), 1 + 300 + 1 + 1500 + 1 + 2);
    EXPECT_TRUE(readFile(dir.filePath("run.bad")) == readFile(dir.filePath("text.bad")));
    EXPECT_EQ(readFile(dir.filePath("run.bad")).count('\n'), 7 + 1);
}

// File names are the system's bytes, whatever their encoding: a Latin-1 name is opened, and the
// bad list written, under exactly the name given.
TEST_F(QuorvikExtract, OpensFileNamesThatAreNotUtf8)
{
    const QByteArray folder = QFile::encodeName(dir.path());
    // The byte E9 before a dot is not valid UTF-8, so the name could not pass through a QString
    // unharmed. That is why this test builds paths as bytes, opens files with the system calls and
    // runs the tool through extractBytes.
    const QByteArray input = folder + "/caf\xE9.txt";
    const QByteArray bad = folder + "/bad-caf\xE9.txt";
    const int fd = ::open(input.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(fd, 0);
    // 25 bytes are two addresses of 12 and the space. The contents are ISO 8859-1 as well, but
    // unlike the name they are decoded, so the output below has C3 A9 for the E9.
    ASSERT_EQ(::write(fd, "caf\xE9@ab.test x..y@ab.test", 25), 25);
    ::close(fd);

    const Outcome run = extractBytes({"--bad", bad, input});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "caf\xC3\xA9@ab.test\n");
    const int badFd = ::open(bad.constData(), O_RDONLY);
    // Zero-filled and larger than the 13 bytes expected, so that the contents end in a null for
    // EXPECT_STREQ whatever read returns.
    char contents[64] = {};
    EXPECT_EQ(badFd >= 0 ? ::read(badFd, contents, sizeof contents) : -1, 13);
    EXPECT_STREQ(contents, "x..y@ab.test\n");
    ::close(badFd);

    const Outcome missing = extractBytes({folder + "/missing-\xE9.txt"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("missing-\xE9.txt")) << missing.err.toStdString();
}

// The bad list goes into a named pipe as a shell's > would put it there, the pipe left in place;
// a regular file is replaced whole and keeps its permissions.
TEST_F(QuorvikExtract, WritesTheBadListIntoANamedPipeInPlace)
{
    const QByteArray pipe = QFile::encodeName(dir.filePath("pipe"));
    ASSERT_EQ(mkfifo(pipe.constData(), 0600), 0);
    // Opening without blocking succeeds although nobody writes yet, and it has to come before the
    // run: with no reader, the tool's own opening of the pipe for writing would wait. The short
    // list then stays in the pipe's buffer until it is read below, after the tool has ended.
    const int reader = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const Outcome run = extract({"--bad", dir.filePath("pipe")}, "x..y@ab.test ok@ab.test");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    char received[64] = {};
    EXPECT_EQ(::read(reader, received, sizeof received), 13);
    EXPECT_STREQ(received, "x..y@ab.test\n");
    ::close(reader);
    struct stat info;
    ASSERT_EQ(::stat(pipe.constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe was replaced";

    const QString regular = file("regular.txt", "old");
    // Read and write for the owner, read for the group, nothing for others. A new file under the
    // usual umask would be readable by others too, so a replacement that did not take over the
    // permissions would show.
    QFile::setPermissions(regular, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    EXPECT_EQ(extract({"--bad", regular}, "a..b@ab.test").exitCode, 0);
    EXPECT_EQ(readFile(regular), "a..b@ab.test\n");
    // Qt reports the current user's rights in separate bits beside the owner's. The mask leaves
    // those out and keeps owner, group and others.
    const auto ownerGroupOther = QFileDevice::Permissions::fromInt(0x7077);
    EXPECT_EQ(QFile::permissions(regular) & ownerGroupOther,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    // The two entries are the pipe, which QDir::System includes, and regular.txt.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::System).size(), 2) << "no temporary file left";
}

// A termination signal while the bad list is being written: the tool ends with the signal, the old
// file is whole and no temporary file stays beside it. The test sends the signal as soon as the
// temporary file appears; writing and syncing some 20 MB takes far longer than that.
TEST_F(QuorvikExtract, LeavesNoTemporaryFileWhenEndedMidWrite)
{
    QByteArray text;
    for (int i = 0; i < 1000000; ++i)
        text += "a" + QByteArray::number(i) + "..b@ab.test\n";
    const QByteArray input = QFile::encodeName(file("in.txt", text));
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        const QString bad = file("bad.txt", "old contents");
        const int watch = inotify_init1(IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_CREATE), 0);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        const QByteArray badPath = QFile::encodeName(bad);
        char* argv[] = {const_cast<char*>(QV_BIN "/quorvik-extract"), const_cast<char*>("--bad"),
                        const_cast<char*>(badPath.constData()), const_cast<char*>(input.constData()), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);

        // The first file made in the folder is the temporary file of the bad list.
        pollfd ready{watch, POLLIN, 0};
        const bool created = poll(&ready, 1, 120000) == 1;
        kill(pid, signal);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ::close(watch);
        ASSERT_TRUE(created) << "no temporary file was made";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "status " << status;
        EXPECT_EQ(readFile(bad), "old contents");
        EXPECT_EQ(QDir(dir.path()).entryList({"bad.txt.*"}, QDir::Files), QStringList());
    }
}

// A file truncated while the tool reads it: the tool neither dies of the vanished pages nor
// pretends it read the file, but names it and exits with 2.
TEST_F(QuorvikExtract, ReportsAFileThatShrinksWhileItIsRead)
{
    QByteArray text;
    QByteArray whole;
    // 64 MB, to make the scan last long enough for the file to be cut in the middle of it.
    for (int i = 0; text.size() < (64 << 20); ++i) {
        const QByteArray address = "name" + QByteArray::number(i) + "@host.test";
        text += address + " filler words between the addresses\n";
        whole += address + '\n';
    }
    const QString path = file("shrinking.txt", text);
    QProcess process;
    process.start(QV_BIN "/quorvik-extract", {path});
    ASSERT_TRUE(process.waitForStarted());
    // Once the file is mapped, it loses all but its first bytes.
    const QString maps = QString("/proc/%1/maps").arg(process.processId());
    QElapsedTimer timer;
    timer.start();
    bool mapped = false;
    // Polls without a pause, as every delay gives the scan time to finish first. The system lists
    // a process's mapped files by path in /proc.
    while (!mapped && timer.elapsed() < 30000)
        mapped = readFile(maps).contains(QFile::encodeName(path));
    ASSERT_TRUE(mapped) << "the file was never mapped";
    // 100 bytes keep the first line, which is 51 long, and part of the second. Touching a mapped
    // page beyond the new end raises SIGBUS, which kills a process that does not handle it.
    ASSERT_TRUE(QFile::resize(path, 100));
    ASSERT_TRUE(process.waitForFinished(120000));
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << "signal " << process.exitCode();
    const QByteArray out = process.readAllStandardOutput();
    // The race can be lost. Only status 0 together with the complete list counts as that; status 0
    // with a shorter list goes on to fail the checks below.
    if (process.exitCode() == 0 && out == whole)
        GTEST_SKIP() << "the scan ended before the file shrank";
    EXPECT_EQ(process.exitCode(), 2);
    const QByteArray err = process.readAllStandardError();
    EXPECT_TRUE(err.contains(QFile::encodeName(path) + ": the file shrank while it was read")) << err.toStdString();
    // What was found before the loss is still printed.
    EXPECT_TRUE(out.startsWith("name0@host.test\n"));
}

// Running out of memory ends the tool with a message and status 2, not an abort. A 3 GB file
// under a 1 GB address-space limit; under AddressSanitizer, which needs far more address space
// than that, its allocator is made to fail above 64 MB instead, for 128 MB of standard input.
TEST_F(QuorvikExtract, ReportsRunningOutOfMemory)
{
    QProcess process;
#if defined(__SANITIZE_ADDRESS__) || defined(__clang__) && __has_feature(address_sanitizer)
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Appended to the options already set, so that those of the surrounding test run stay in
    // force.
    environment.insert("ASAN_OPTIONS",
                       environment.value("ASAN_OPTIONS") + ":allocator_may_return_null=1:max_allocation_size_mb=64");
    process.setProcessEnvironment(environment);
    process.start(QV_BIN "/quorvik-extract", {});
    ASSERT_TRUE(process.waitForStarted());
    const QByteArray block(1 << 20, 'a');
    // Written in blocks of 1 MB, each waited for, so that the test does not pile up the 128 MB
    // itself. The tool may give up before it has read them all, hence the check that it still
    // runs.
    for (int i = 0; i < 128 && process.state() == QProcess::Running; ++i) {
        process.write(block);
        process.waitForBytesWritten(60000);
    }
    // Without this the tool would go on waiting for more input.
    process.closeWriteChannel();
#else
    const QString huge = file("huge.txt", "");
    // The size is computed in 64 bits because 3 << 30 does not fit an int.
    ASSERT_TRUE(QFile::resize(huge, qint64(3) << 30)); // sparse: no disk space taken
    // The modifier runs in the child between fork and exec. The limit therefore binds the tool,
    // which inherits it through exec, and not the test program.
    process.setChildProcessModifier([] {
        const rlimit limit{rlim_t(1) << 30, rlim_t(1) << 30};
        setrlimit(RLIMIT_AS, &limit);
    });
    process.start(QV_BIN "/quorvik-extract", {huge});
#endif
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "signal " << process.exitCode();
    EXPECT_EQ(process.exitCode(), 2);
    // AddressSanitizer warns of the failed allocation first.
    const QByteArray err = process.readAllStandardError();
    EXPECT_TRUE(err.endsWith("\nquorvik-extract: out of memory\n") || err == "quorvik-extract: out of memory\n")
        << err.toStdString();
}

// One row of the filter test: the options put before the inputs, and the list they must give.
struct FilterRun {
    QStringList options;
    QByteArray out;
};

TEST_F(QuorvikExtract, FiltersByASecondSource)
{
    const QString main = file("main.txt", "a@x.test B@x.test c@x.test x..y@x.test");
    const QString filter = file("filter.rtf", "{\\rtf1 c@x.test x@x.test a@x.test b@x.test}");
    const FilterRun runs[] = {
        {{"--filter", filter}, "B@x.test\n"},
        {{"--filter", filter, "--keep"}, "c@x.test\na@x.test\n"},
    };
    for (const FilterRun& r : runs) {
        const Outcome run = extract(r.options + QStringList{"--bad", dir.filePath("bad.txt"), main});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, r.out) << r.options.join(' ').toStdString();
        EXPECT_EQ(readFile(dir.filePath("bad.txt")), "x..y@x.test\n") << "the bad list is the main source's";
    }
    EXPECT_EQ(extract({"--keep", main}).exitCode, 1) << "--keep needs --filter";
    // A filter that cannot be read fails the run; going on without it would print addresses that
    // should have been removed.
    EXPECT_EQ(extract({"--filter", dir.filePath("missing.txt"), main}).exitCode, 2);
}

TEST_F(QuorvikExtract, PrintsTheBatchTextsOfTheList)
{
    QByteArray ten;
    for (int i = 1; i <= 10; ++i)
        ten += "a" + QByteArray::number(i) + "@x.test ";
    const QString list = file("ten.txt", ten + "x..y@x.test");
    const QString filter = file("filter.txt", "a2@x.test a10@x.test");
    struct Case {
        QStringList options;
        QByteArray out;
    };
    // A comma follows every address, the last of a batch included, and each batch is one line. Ten
    // addresses by three make 3, 3, 3 and 1. The filter works before the cutting: without a2 and
    // a10 eight are left, making 3, 3 and 2, with no gaps. An empty list gives no line at all.
    const Case cases[] = {
        {{"--batch", "3", list},
         "a1@x.test,a2@x.test,a3@x.test,\na4@x.test,a5@x.test,a6@x.test,\na7@x.test,a8@x.test,a9@x.test,\na10@x.test,\n"},
        {{"--batch", "3", "--filter", filter, list},
         "a1@x.test,a3@x.test,a4@x.test,\na5@x.test,a6@x.test,a7@x.test,\na8@x.test,a9@x.test,\n"},
        {{"--batch", "100", list},
         "a1@x.test,a2@x.test,a3@x.test,a4@x.test,a5@x.test,a6@x.test,a7@x.test,a8@x.test,a9@x.test,a10@x.test,\n"},
        {{"--batch", "1", file("none.txt", "no address")}, ""},
    };
    for (const Case& c : cases) {
        const Outcome run = extract(c.options + QStringList{"--bad", dir.filePath("bad.txt")});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.out) << c.options.join(' ').toStdString();
        EXPECT_EQ(run.err, "");
    }
    // The last case had no bad candidate, so its empty list has replaced those of the runs before.
    EXPECT_EQ(readFile(dir.filePath("bad.txt")), "") << "the bad list is still written";
    EXPECT_EQ(extract({"--batch", "3", list, "--bad", dir.filePath("bad.txt")}).exitCode, 0);
    EXPECT_EQ(readFile(dir.filePath("bad.txt")), "x..y@x.test\n");
}

using mailtest::texts;

// Adds two mail stores with an account each, a message and a list of recipients. The mail
// preferences lie at the path that platform::mailPreferencesPath() gives, not at one taken from
// the temporary folder, so TearDown removes them lest they reach a later test.
class QuorvikExtractDrafts : public QuorvikExtract
{
protected:
    void SetUp() override
    {
        mailtest::makeMaildir(store);
        mailtest::makeMaildir(other);
        QVariantMap home = mailtest::maildirAccount("Home", store, {"me@x.test"});
        home.insert("FullUserName", "Me Myself");
        mailtest::writeMailPreferences({home, mailtest::maildirAccount("Off", other, {"off@x.test"}, false)});
        // The body as a plain-text import reads it: ISO 8859-1 here, since it is not UTF-8.
        message = file("message.txt",
                       "Gr\xfc\xdf"
                       "e,\nbis bald.\n");
        list = file("list.txt", "a1@x.test a2@x.test a3@x.test a4@x.test a5@x.test");
    }
    void TearDown() override { QFile::remove(platform::mailPreferencesPath()); }

    // Runs the tool with what the drafts tests share; the caller adds --mode, --from and, where
    // needed, --to. Five recipients in batches of two make three drafts. The subject has
    // characters outside ASCII, which must survive the mail header's encoding.
    Outcome drafts(const QStringList& options)
    {
        return extract(QStringList{"--batch", "2", "--drafts", "--subject", QString::fromUtf8("Grüße – news"),
                                   "--message", message} +
                       options + QStringList{list});
    }

    // These initialisers may use dir because the base class, and so its folder, is constructed
    // first. The message and the list are files, written only in SetUp.
    const QString store = dir.filePath("home");
    const QString other = dir.filePath("off");
    QString message;
    QString list;
};

TEST_F(QuorvikExtractDrafts, MakesOneDraftPerBatchAsTheWindowDoes)
{
    const QStringList all{"a1@x.test", "a2@x.test", "a3@x.test", "a4@x.test", "a5@x.test"};
    struct Case {
        QStringList options;
        const char* batchField;
        QStringList to;
    };
    const Case cases[] = {
        {{"--mode", "to", "--to", "ignored@x.test", "--from", "me@x.test"}, "To", {}},
        {{"--mode", "cc", "--to", "list@x.test", "--from", "me@x.test"}, "Cc", {"list@x.test"}},
        {{"--mode", "bcc", "--to", "list@x.test", "--from", "me@x.test"}, "Bcc", {"list@x.test"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.batchField);
        QDir(store + "/.Drafts").removeRecursively();
        const Outcome run = drafts(c.options);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, "quorvik-extract: 3 drafts in Home ▸ Drafts\n");
        const QJsonArray made = mailtest::parsedAllByPython(mailtest::draftsOnceThere(store, 3));
        ASSERT_EQ(made.size(), 3);
        QList<QStringList> batches;
        for (const QJsonValue& value : made) {
            const QJsonObject draft = value.toObject();
            EXPECT_EQ(draft["From"].toString(), "Me Myself <me@x.test>");
            EXPECT_EQ(draft["Subject"].toString(), QString::fromUtf8("Grüße – news"));
            EXPECT_EQ(draft["body"].toString(), QString::fromUtf8("Grüße,\nbis bald.\n"));
            batches.append(texts(draft[c.batchField]));
            if (QLatin1String(c.batchField) != QLatin1String("To")) {
                EXPECT_EQ(texts(draft["To"]), c.to);
            }
        }
        std::sort(batches.begin(), batches.end());
        EXPECT_EQ(batches, (QList<QStringList>{{"a1@x.test", "a2@x.test"}, {"a3@x.test", "a4@x.test"}, {"a5@x.test"}}));
    }
}

TEST_F(QuorvikExtractDrafts, RefusesASenderThatIsNotAnAccountsAddress)
{
    for (const char* sender : {"stranger@x.test", "off@x.test", "ME@x.test", ""}) {
        SCOPED_TRACE(sender);
        const Outcome run = drafts({"--mode", "to", "--from", sender});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains("is not an address of the mail accounts")) << run.err.toStdString();
        EXPECT_TRUE(mailtest::draftsOnceThere(store, 0).isEmpty());
        EXPECT_TRUE(mailtest::draftsIn(other).isEmpty());
    }
}

TEST_F(QuorvikExtractDrafts, FailsOnAMessageFileOrAStoreItCannotRead)
{
    // Spelled out in full because drafts() always passes the message file that exists.
    const Outcome missing = extract({"--batch", "2", "--drafts", "--mode", "to", "--from", "me@x.test", "--subject",
                                     "s", "--message", dir.filePath("missing.txt"), list});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("missing.txt")) << missing.err.toStdString();
    QDir(store).removeRecursively();
    EXPECT_EQ(drafts({"--mode", "to", "--from", "me@x.test"}).exitCode, 2);
    // The tool must not create a store that is gone: the failure would then look like success,
    // with drafts in a folder made up for them.
    EXPECT_FALSE(QFileInfo::exists(store));
}

TEST_F(QuorvikExtractDrafts, DraftsTheStoreDoesNotTakeFailTheRunWithWhatWasSaved)
{
    // Three batches; the last address is long, its draft large.
    writeFile(list, "a1@x.test a2@x.test a3@x.test a4@x.test a" + QByteArray(3000, '5') + "@x.test");
    struct Case {
        const char* what;
        std::function<void()> prepare;
        rlim_t fileSizeLimit;
        int saved;
        QString says;
    };
    const Case cases[] = {
        {"the disk takes no more at the third draft", [] {}, 2000, 2,
         QString::fromUtf8("2 of 3 drafts saved in Home ▸ Drafts; batch 3 has none: ")},
        {"the Drafts mailbox cannot be made", [this] { QFile(store + "/.Drafts/tmp").open(QIODevice::WriteOnly); },
         RLIM_INFINITY, 0, QString::fromUtf8("0 of 3 drafts saved in Home ▸ Drafts; batches 1–3 have none: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(store + "/.Drafts").removeRecursively();
        QDir().mkpath(store + "/.Drafts");
        c.prepare();
        const Outcome run = mailtest::withFileSizeLimit(c.fileSizeLimit, [&] {
            return drafts({"--mode", "to", "--from", "me@x.test"});
        });
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(QString::fromUtf8(run.err).contains(c.says)) << run.err.toStdString();
        EXPECT_EQ(mailtest::draftsIn(store).size(), c.saved);
    }
}

TEST_F(QuorvikExtractDrafts, RejectsIncompleteMailingOptions)
{
    const std::pair<QStringList, QString> usages[] = {
        {{"--batch", "0", list}, "--batch takes a whole number of at least 1, not 0"},
        {{"--batch", "-2", list}, "not -2"},
        {{"--batch", "3x", list}, "not 3x"},
        {{"--batch"}, "--batch needs a value"},
        {{"--batch", "2", "--batch", "3", list}, "--batch is given twice"},
        {{"--drafts", "--batch", "2", list}, "--drafts needs --batch before it"},
        {{"--batch", "2", "--mode", "to", list}, "--mode needs --drafts"},
        {{"--batch", "2", "--from", "me@x.test", list}, "--from needs --drafts"},
        {{"--batch", "2", "--drafts", "--mode", "to", "--from", "me@x.test", "--subject", "s", list},
         "--drafts needs --message FILE"},
        {{"--batch", "2", "--drafts", "--mode", "to", "--from", "me@x.test", "--message", message, list},
         "--drafts needs --subject TEXT"},
        {{"--batch", "2", "--drafts", "--mode", "to", "--subject", "s", "--message", message, list},
         "--drafts needs --from ADDRESS"},
        {{"--batch", "2", "--drafts", "--from", "me@x.test", "--subject", "s", "--message", message, list},
         "--drafts needs --mode to|cc|bcc"},
        {{"--batch", "2", "--drafts", "--mode", "from", "--from", "me@x.test", "--subject", "s", "--message", message,
          list},
         "--mode takes to, cc or bcc, not from"},
    };
    for (const auto& [arguments, reason] : usages)
        expectUsageError(arguments, reason);
    EXPECT_TRUE(mailtest::draftsOnceThere(store, 0).isEmpty());
}

} // namespace
