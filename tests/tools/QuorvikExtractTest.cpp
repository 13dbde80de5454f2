// quorvik-extract end to end as a child process: inputs from files and standard input, their
// joining, the bad-address file, the statistics, the exit statuses and the text encodings.
#include "platform/mail/MailTestSupport.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Outcome extract(const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(QV_BIN "/quorvik-extract", arguments);
    EXPECT_TRUE(process.waitForStarted());
    process.write(input);
    process.closeWriteChannel();
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    return {process.exitCode(), process.readAllStandardOutput(), process.readAllStandardError()};
}

void expectUsageError(const QStringList& arguments)
{
    SCOPED_TRACE(arguments.join(' ').toStdString());
    const Outcome run = extract(arguments);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(run.err.startsWith("usage: quorvik-extract")) << run.err.toStdString();
}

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
    const QStringList usages[] = {{"--nope", input}, {input, "--bad"}, {"-x"}, {"--bad", "a", "--bad", "b", input}};
    for (const QStringList& arguments : usages)
        expectUsageError(arguments);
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
    const Case cases[] = {
        {{"--batch", "3", list},
         "a1@x.test,a2@x.test,a3@x.test,\na4@x.test,a5@x.test,a6@x.test,\na7@x.test,a8@x.test,a9@x.test,\na10@x.test,\n"},
        {{"--batch", "3", "--filter", filter, list}, "a1@x.test,a3@x.test,a4@x.test,\na5@x.test,a6@x.test,a7@x.test,\na8@x.test,a9@x.test,\n"},
        {{"--batch", "100", list}, "a1@x.test,a2@x.test,a3@x.test,a4@x.test,a5@x.test,a6@x.test,a7@x.test,a8@x.test,a9@x.test,a10@x.test,\n"},
        {{"--batch", "1", file("none.txt", "no address")}, ""},
    };
    for (const Case& c : cases) {
        const Outcome run = extract(c.options + QStringList{"--bad", dir.filePath("bad.txt")});
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.out, c.out) << c.options.join(' ').toStdString();
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(readFile(dir.filePath("bad.txt")), "") << "the bad list is still written";
    EXPECT_EQ(extract({"--batch", "3", list, "--bad", dir.filePath("bad.txt")}).exitCode, 0);
    EXPECT_EQ(readFile(dir.filePath("bad.txt")), "x..y@x.test\n");
}

using mailtest::texts;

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
        message = file("message.txt", "Gr\xfc\xdf" "e,\nbis bald.\n");
        list = file("list.txt", "a1@x.test a2@x.test a3@x.test a4@x.test a5@x.test");
    }
    void TearDown() override { QFile::remove(platform::mailPreferencesPath()); }

    Outcome drafts(const QStringList& options)
    {
        return extract(QStringList{"--batch", "2", "--drafts", "--subject", QString::fromUtf8("Grüße – news"),
                                   "--message", message} + options + QStringList{list});
    }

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
        const QJsonArray made = mailtest::parsedAllByPython(mailtest::draftsOnceThere(store, 3));
        ASSERT_EQ(made.size(), 3);
        QList<QStringList> batches;
        for (const QJsonValue& value : made) {
            const QJsonObject draft = value.toObject();
            EXPECT_EQ(draft["From"].toString(), "Me Myself <me@x.test>");
            EXPECT_EQ(draft["Subject"].toString(), QString::fromUtf8("Grüße – news"));
            EXPECT_EQ(draft["body"].toString(), QString::fromUtf8("Grüße,\nbis bald.\n"));
            batches.append(texts(draft[c.batchField]));
            if (QLatin1String(c.batchField) != QLatin1String("To"))
                EXPECT_EQ(texts(draft["To"]), c.to);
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
        EXPECT_TRUE(run.err.contains("is not an address of Mail's accounts")) << run.err.toStdString();
        EXPECT_TRUE(mailtest::draftsOnceThere(store, 0).isEmpty());
        EXPECT_TRUE(mailtest::draftsIn(other).isEmpty());
    }
}

TEST_F(QuorvikExtractDrafts, FailsOnAMessageFileOrAStoreItCannotRead)
{
    const Outcome missing = extract({"--batch", "2", "--drafts", "--mode", "to", "--from", "me@x.test", "--subject", "s",
                                     "--message", dir.filePath("missing.txt"), list});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("missing.txt")) << missing.err.toStdString();
    QDir(store).removeRecursively();
    EXPECT_EQ(drafts({"--mode", "to", "--from", "me@x.test"}).exitCode, 2);
    EXPECT_FALSE(QFileInfo::exists(store));
}

TEST_F(QuorvikExtractDrafts, RejectsIncompleteMailingOptions)
{
    const QStringList usages[] = {
        {"--batch", "0", list},
        {"--batch", "-2", list},
        {"--batch", "3x", list},
        {"--batch"},
        {"--batch", "2", "--batch", "3", list},
        {"--drafts", "--batch", "2", list},
        {"--batch", "2", "--mode", "to", list},
        {"--batch", "2", "--from", "me@x.test", list},
        {"--batch", "2", "--drafts", "--mode", "to", "--from", "me@x.test", "--subject", "s", list},
        {"--batch", "2", "--drafts", "--mode", "to", "--from", "me@x.test", "--message", message, list},
        {"--batch", "2", "--drafts", "--mode", "to", "--subject", "s", "--message", message, list},
        {"--batch", "2", "--drafts", "--from", "me@x.test", "--subject", "s", "--message", message, list},
        {"--batch", "2", "--drafts", "--mode", "from", "--from", "me@x.test", "--subject", "s", "--message", message, list},
    };
    for (const QStringList& arguments : usages)
        expectUsageError(arguments);
    EXPECT_TRUE(mailtest::draftsOnceThere(store, 0).isEmpty());
}

} // namespace
