// quorvik-extract end to end as a child process: inputs from files and standard input, their
// joining, the bad-address file, the statistics, the exit statuses and the text encodings.
#include "support/Files.h"
#include "support/QuorvikExtract.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class QuorvikExtract : public ::testing::Test
{
protected:
    QString file(const QString& name, const QByteArray& bytes) { return writeFile(dir.filePath(name), bytes); }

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
    const Outcome run = extract({"--stats"}, "one@ab.test two@ab.test x..y@ab.test");
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.out, "one@ab.test\ntwo@ab.test\n");
    EXPECT_TRUE(run.err.contains("good: 2, bad: 1")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("36 bytes")) << run.err.toStdString();
    for (const char* phase : {"read: ", "scan: ", "output: "})
        EXPECT_TRUE(run.err.contains(phase)) << phase;
}

TEST_F(QuorvikExtract, RejectsBadUsage)
{
    const QString input = file("in.txt", "one@ab.test");
    const QStringList usages[] = {{"--nope", input}, {input, "--bad"}, {"-x"}, {"--bad", "a", "--bad", "b", input},
                                  {"--mail"}, {"--mail", "subjects"}, {"--mail", "senders", input},
                                  {"--mail", "senders", "--mail", "bodies"}};
    for (const QStringList& arguments : usages) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Outcome run = extract(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.startsWith("usage: quorvik-extract")) << run.err.toStdString();
    }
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

TEST_F(QuorvikExtract, FailsOnAFileItCannotReadOrWrite)
{
    const QString input = file("in.txt", "one@ab.test");
    const QString missing = dir.filePath("missing.txt");
    const Outcome unreadable = extract({input, missing});
    EXPECT_EQ(unreadable.exitCode, 2);
    EXPECT_EQ(unreadable.out, "");
    EXPECT_TRUE(unreadable.err.contains(QFile::encodeName(missing))) << unreadable.err.toStdString();

    const Outcome folder = extract({dir.path()});
    EXPECT_EQ(folder.exitCode, 2);
    EXPECT_TRUE(folder.err.contains(QFile::encodeName(dir.path()))) << folder.err.toStdString();

    const QString badInMissingFolder = dir.filePath("no/such/folder/bad.txt");
    const Outcome unwritable = extract({"--bad", badInMissingFolder, input});
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_TRUE(unwritable.err.contains(QFile::encodeName(badInMissingFolder))) << unwritable.err.toStdString();
}

// UTF-8 (with or without a byte-order mark), UTF-16 by its byte-order mark, ISO 8859-1 otherwise;
// the output is UTF-8 whatever the input was, and a mix of encodings is one joined text.
TEST_F(QuorvikExtract, DecodesEachInputByThePlainTextRule)
{
    const QString address = QString::fromUtf8("jürgen@straße.test");
    const QByteArray expected = address.toUtf8() + "\nann@ab.test\n";
    const QByteArray text = address.toUtf8() + "\xC2\xA0" "ann@ab.test";
    auto utf16 = [&](QStringConverter::Encoding encoding) {
        QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
        return QByteArray(encoder.encode(QString::fromUtf8(text)));
    };
    const struct {
        const char* name;
        QByteArray bytes;
    } inputs[] = {
        {"utf8.txt", text},
        {"utf8-bom.txt", "\xEF\xBB\xBF" + text},
        {"latin1.txt", address.toLatin1() + "\xA0" "ann@ab.test"},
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
    const Outcome mixed = extract(all);
    EXPECT_EQ(mixed.exitCode, 0);
    EXPECT_EQ(mixed.out, expected);
}

// A UTF-16 text with a lone surrogate has no exact UTF-8 form: every input is then scanned as the
// pane scans its text, with the same lists.
TEST_F(QuorvikExtract, ScansTextsWithALoneSurrogateAsThePaneDoes)
{
    const QString latin1 = file("latin1.txt", "jos\xE9@ab.test x..y@ab.test");
    QByteArray utf16("\xFF\xFE", 2);
    for (char16_t unit : u"ab@cd.test \xD800x@cd.test jos\u00E9@ab.test")
        if (unit)
            utf16.append(char(unit & 0xFF)).append(char(unit >> 8));
    const QString lone = file("lone.txt", utf16);
    const QString bad = dir.filePath("bad.txt");
    const Outcome run = extract({"--stats", "--bad", bad, latin1, lone});
    EXPECT_EQ(run.exitCode, 0);
    const QList<QByteArray> lines = run.out.split('\n');
    ASSERT_EQ(lines.size(), 4) << run.out.toStdString();
    EXPECT_EQ(lines[0], "jos\xC3\xA9@ab.test");
    EXPECT_EQ(lines[1], "ab@cd.test");
    EXPECT_TRUE(lines[2].endsWith("x@cd.test"));
    EXPECT_EQ(readFile(bad), "x..y@ab.test\n");
    EXPECT_TRUE(run.err.contains("decoded")) << run.err.toStdString();
}

// An input large enough to be cut into pieces and scanned on several threads.
TEST_F(QuorvikExtract, ScansLargeInputsInOrder)
{
    QByteArray text;
    QByteArray expected;
    for (int i = 0; i < 400000; ++i) {
        const QByteArray address = "user" + QByteArray::number(qint64(i) * 7919 % 400000) + "@host.test";
        expected += address + '\n';
        text += address + (i % 5 ? " " : "\n<" + address + ">\t");
    }
    ASSERT_GT(text.size(), 8 << 20);
    const Outcome run = extract({file("large.txt", text)});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.out == expected);
}

// RTF and Word files are read as the import reads them, by extension in any case.
TEST_F(QuorvikExtract, ReadsDocumentsByTheirExtension)
{
    const QString rtf = file("Letter.RTF", readFile(QV_FIXTURES "/documents/sample.rtf"));
    const QString doc = file("letter.doc", readFile(QV_FIXTURES "/documents/sample.doc"));
    const QString rtfInDoc = file("saved-as.doc", "{\\rtf1\\ansi write to amy@ab.test\\par}");
    for (const QString& path : {rtf, doc}) {
        const Outcome run = extract({path});
        EXPECT_EQ(run.exitCode, 0) << path.toStdString();
        EXPECT_EQ(run.out, "anna.muller@example.org\njorg@example.net\n") << path.toStdString();
    }
    EXPECT_EQ(extract({rtfInDoc}).out, "amy@ab.test\n");

    const Outcome refused = extract({file("broken.doc", "not a document at all")});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains("broken.doc"));
}

TEST_F(QuorvikExtract, PrintsTheImportedTextJoinedAsImportsAre)
{
    const QString rtf = file("a.rtf", "{\\rtf1\\ansi caf\\'e9\\par next}");
    const QString text = file("b.txt", "plain");
    const Outcome run = extract({"--print-text", rtf, file("empty.txt", ""), text});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(QString::fromUtf8(run.out), QString::fromUtf8(" caf\u00e9\nnext plain"));
}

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
    EXPECT_EQ(extract({"--filter", dir.filePath("missing.txt"), main}).exitCode, 2);
}

} // namespace

