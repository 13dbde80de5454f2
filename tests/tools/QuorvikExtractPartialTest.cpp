// quorvik-extract --partial and --merge as child processes: a text cut into shards at its line ends,
// each shard scanned alone and the partial results merged, gives the lists of one scan of the whole
// text, byte for byte, whatever the cuts; shards that are not cut at a line end, damaged partial
// results and shards of one file read in different encodings are refused.
#include "support/Files.h"
#include "support/QuorvikExtract.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Addresses in the forms that matter to a merge: repeats within a shard and across shards (the
// first appearance decides the order), bad entries and their repeats, a CR LF line end, and entries
// whose bytes a line-oriented form must carry exactly: a control character, a backslash, text that
// reads like an escape, non-ASCII letters.
const QByteArray text = "Write to anna@ab.test or bob@cd.test.\n"
                        "Bad ones: x:y@cd.test, a..b@ef.test and \"q@gh.test\r\n"
                        "bob@cd.test again, then carl@ij.test\n"
                        "\n"
                        "ctl\x01@kl.test back\\slash@mn.test \\x41@op.test\n"
                        "j\xc3\xb6rg@\xc3\xbc"
                        "ber.test x:y@cd.test d\xc3\xa9j\xc3\xa0@qr.test\n"
                        "anna@ab.test; zed@st.test a..b@ef.test new..bad@uv.test\n"
                        "last@wx.test\n";

// The text's lines, each with its line end.
QByteArrayList linesOf(const QByteArray& bytes)
{
    QByteArrayList lines;
    for (qsizetype start = 0; start < bytes.size();) {
        const qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        lines << bytes.mid(start, next - start);
        start = next;
    }
    return lines;
}

struct Lists {
    QByteArray good;
    QByteArray bad;
};

class QuorvikExtractPartial : public ::testing::Test
{
protected:
    QString file(const QString& name, const QByteArray& bytes) { return writeFile(dir.filePath(name), bytes); }

    // One scan of the whole text, with the extra arguments.
    Lists single(const QByteArray& bytes, const QStringList& arguments = {})
    {
        const Outcome run =
            extract(QStringList{"--bad", dir.filePath("bad-single"), file("whole.txt", bytes)} + arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        return {run.out, readFile(dir.filePath("bad-single"))};
    }

    // The partial result of each shard, read from a file, with the extra arguments of --partial.
    QStringList partials(const QByteArrayList& shards, const QStringList& arguments = {})
    {
        QStringList results;
        for (qsizetype i = 0; i < shards.size(); ++i) {
            const Outcome run = extract(arguments + QStringList{file(QStringLiteral("shard%1").arg(i), shards[i])});
            EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
            EXPECT_EQ(run.err, "");
            results << file(QStringLiteral("partial%1").arg(i), run.out);
        }
        return results;
    }

    // The merge of the partial results, with the extra arguments.
    Lists merged(const QStringList& partialFiles, const QStringList& arguments = {})
    {
        const Outcome run =
            extract(QStringList{"--merge", "--bad", dir.filePath("bad-merged")} + arguments + partialFiles);
        EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
        EXPECT_EQ(run.err, "");
        return {run.out, readFile(dir.filePath("bad-merged"))};
    }

    void expectSameLists(const Lists& got, const Lists& expected)
    {
        EXPECT_EQ(got.good, expected.good);
        EXPECT_EQ(got.bad, expected.bad);
    }

    QTemporaryDir dir;
};

// Every way of cutting the text in two at a line end, every line a shard of its own, and empty
// shards among them, with the shards' bytes deciding their encoding and with --encoding utf-8.
TEST_F(QuorvikExtractPartial, ShardsCutAtAnyLineGiveTheListsOfOneScan)
{
    const Lists expected = single(text);
    ASSERT_FALSE(expected.good.isEmpty());
    ASSERT_FALSE(expected.bad.isEmpty());
    const QByteArrayList lines = linesOf(text);
    for (const QStringList& encoding : {QStringList{"--partial"}, QStringList{"--partial", "--encoding", "utf-8"}}) {
        SCOPED_TRACE(encoding.join(' ').toStdString());
        for (qsizetype cut = 1; cut < lines.size(); ++cut) {
            SCOPED_TRACE(cut);
            const QByteArrayList shards{lines.mid(0, cut).join(), lines.mid(cut).join()};
            expectSameLists(merged(partials(shards, encoding)), expected);
        }
        QByteArrayList each = lines;
        each.insert(0, QByteArray());
        each.insert(3, QByteArray());
        each.append(QByteArray());
        expectSameLists(merged(partials(each, encoding)), expected);
    }
}

// Partial results one after another on standard input merge as the files do.
TEST_F(QuorvikExtractPartial, MergesPartialResultsFromStandardInput)
{
    const Lists expected = single(text);
    QByteArray joined;
    for (const QString& partial : partials(linesOf(text), {"--partial"}))
        joined += readFile(partial);
    const Outcome run = extract({"--merge", "--bad", dir.filePath("bad-stdin")}, joined);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    expectSameLists({run.out, readFile(dir.filePath("bad-stdin"))}, expected);
}

// The filter works on the merged list, as on the list of one scan: removing or keeping its
// addresses, in its order with --keep.
TEST_F(QuorvikExtractPartial, FiltersTheMergedList)
{
    const QString filter = file("filter.txt", "zed@st.test bob@cd.test nobody@yz.test anna@ab.test\n");
    const QStringList shards = partials(linesOf(text), {"--partial"});
    for (const QStringList& mode : {QStringList{"--filter", filter}, QStringList{"--filter", filter, "--keep"}}) {
        SCOPED_TRACE(mode.join(' ').toStdString());
        const Lists expected = single(text, mode);
        ASSERT_NE(expected.good, single(text).good);
        expectSameLists(merged(shards, mode), expected);
    }
}

TEST_F(QuorvikExtractPartial, RefusesAShardThatDoesNotEndWithALineEnd)
{
    const Outcome fromFile = extract({"--partial", file("cut.txt", "anna@ab.test bob@c")});
    EXPECT_EQ(fromFile.exitCode, 2);
    EXPECT_EQ(fromFile.out, "");
    EXPECT_TRUE(fromFile.err.contains("cut.txt does not end with a line end")) << fromFile.err.toStdString();
    const Outcome fromInput = extract({"--partial"}, "anna@ab.test\nbob@c");
    EXPECT_EQ(fromInput.exitCode, 2);
    EXPECT_EQ(fromInput.out, "");
    EXPECT_TRUE(fromInput.err.contains("standard input does not end with a line end")) << fromInput.err.toStdString();
    // An empty shard has nothing to cut; one ending in CR ends with a line end too.
    EXPECT_EQ(extract({"--partial"}).exitCode, 0);
    EXPECT_EQ(extract({"--partial"}, "anna@ab.test\r").exitCode, 0);
}

// A file that is not UTF-8 is ISO 8859-1 as a whole. Its shards read with --encoding iso-8859-1
// give its lists; left to decide by their own bytes, a shard whose bytes happen to be valid UTF-8 and
// one that is not would read the same file two ways, which the merge refuses. A shard of ASCII
// alone reads the same either way.
TEST_F(QuorvikExtractPartial, ShardsOfOneFileAreReadInOneEncoding)
{
    const QByteArray latin1 = "plain@ab.test\n"
                              "looks like UTF-8: jos\xc3\xa9@cd.test\n"
                              "ren\xe9@ef.test ascii@gh.test\n"
                              "end@ij.test\n";
    const Lists expected = single(latin1);
    ASSERT_TRUE(expected.good.contains("jos\xc3\x83\xc2\xa9@cd.test")) << expected.good.toStdString();
    const QByteArrayList lines = linesOf(latin1);
    for (qsizetype cut = 1; cut < lines.size(); ++cut) {
        SCOPED_TRACE(cut);
        const QByteArrayList shards{lines.mid(0, cut).join(), lines.mid(cut).join()};
        expectSameLists(merged(partials(shards, {"--partial", "--encoding", "iso-8859-1"})), expected);
    }
    // ASCII shards with the one that is not UTF-8.
    expectSameLists(merged(partials({lines[0], lines.mid(1).join()}, {"--partial"})), expected);

    const QStringList twoWays = partials(lines, {"--partial"});
    const Outcome mixed = extract(QStringList{"--merge"} + twoWays);
    EXPECT_EQ(mixed.exitCode, 2);
    EXPECT_EQ(mixed.out, "");
    EXPECT_TRUE(mixed.err.contains("partial 2 (in " + twoWays[1].toUtf8() + ") was read as UTF-8 but partial 3"))
        << mixed.err.toStdString();
    EXPECT_TRUE(mixed.err.contains("--encoding")) << mixed.err.toStdString();

    // A shard that is not what --encoding says (UTF-16, with a line feed at its end, is not UTF-8
    // either), and UTF-16, which cannot be cut at line ends.
    const QByteArray utf16("\xff\xfe"
                           "a\0@\0b\0.\0o\0r\0g\0\n\0",
                           18);
    const std::pair<QStringList, QByteArray> refused[] = {
        {{"--partial", "--encoding", "utf-8", file("notutf8.txt", lines[2])}, "notutf8.txt is not valid UTF-8"},
        {{"--partial", "--encoding", "utf-8", file("utf16lf.txt", utf16 + '\n')}, "utf16lf.txt is not valid UTF-8"},
        {{"--partial", file("utf16.txt", utf16)}, "utf16.txt is UTF-16"},
    };
    for (const auto& [arguments, reason] : refused) {
        const Outcome run = extract(arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.contains(reason)) << run.err.toStdString();
    }
}

// A partial result that is cut off, altered or missing gives no lists at all, naming the file and
// the line: merged without it, the lists would lack its shard.
TEST_F(QuorvikExtractPartial, RefusesDamagedPartialResults)
{
    const QString good = partials({"anna@ab.test\n"}, {"--partial"}).first();
    const std::pair<QByteArray, QByteArray> damaged[] = {
        {"quorvik-partial 1 ascii found\ng bob@cd.test\n", "ends inside a partial result"},
        {"quorvik-partial 1 ascii found\ng bob@cd.test\nend 1 0\nquorvik-partial 1 ascii found\n",
         "ends inside a partial result"},
        {"quorvik-partial 1 ascii found\ng bob@cd.test\nend 2 0\n", "line 3: the end line's counts differ"},
        {"quorvik-partial 1 ascii found\ng bob@cd.test\nend 1 0",
         "line 3: the partial result is cut off inside a line"},
        {"quorvik-partial 1 ascii found\ng b\\qb@cd.test\nend 1 0\n", "line 2: an entry with an escape"},
        {"quorvik-partial 1 ascii found\ng b\\x4@cd.test\nend 1 0\n", "line 2: an entry with an escape"},
        {"quorvik-partial 1 ascii found\nbob@cd.test\nend 1 0\n", "line 2: not a line of a partial result"},
        {"quorvik-partial 2 ascii found\nend 0 0\n", "line 1: not the first line of a partial result"},
        {"quorvik-partial 1 ebcdic found\nend 0 0\n", "line 1: not the first line of a partial result"},
        {"anna@ab.test\n", "line 1: not the first line of a partial result"},
        {"", "holds no partial result"},
    };
    for (const auto& [bytes, reason] : damaged) {
        SCOPED_TRACE(bytes.toStdString());
        const Outcome run = extract({"--merge", good, file("damaged", bytes)});
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.contains("damaged")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(reason)) << run.err.toStdString();
    }
    const Outcome missing = extract({"--merge", good, dir.filePath("missing")});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_EQ(missing.out, "");
    EXPECT_TRUE(missing.err.contains("cannot read " + dir.filePath("missing").toUtf8() + ": No such file"))
        << missing.err.toStdString();
}

// What works on the lists belongs to the merge; a shard is one text of plain text.
TEST_F(QuorvikExtractPartial, RejectsOptionsThatDoNotFitAShard)
{
    const QString shard = file("in.txt", "one@ab.test\n");
    const std::pair<QStringList, QString> usages[] = {
        {{"--partial", "--bad", "b", shard}, "--bad works on the merged lists: give it to --merge"},
        {{"--partial", "--filter", shard, shard}, "--filter works on the merged lists"},
        {{"--partial", "--check-domains", shard}, "--check-domains works on the merged lists"},
        {{"--partial", "--batch", "2", shard}, "--batch works on the merged lists"},
        {{"--partial", "--save-set", "s.qvdc", shard}, "--save-set works on the merged lists"},
        {{"--partial", "--print-text", shard}, "--partial scans a shard of text, not --print-text"},
        {{"--partial", "--mail", "senders"}, "--partial scans a shard of text, not --mail"},
        {{"--partial", shard, shard}, "--partial reads one shard"},
        {{"--partial", "letter.pdf"}, "letter.pdf is read as a document"},
        {{"--partial", "--merge", shard}, "--partial and --merge cannot be given together"},
        {{"--encoding", "utf-8", shard}, "--encoding needs --partial"},
        {{"--partial", "--encoding", "utf-16", shard}, "--encoding takes utf-8 or iso-8859-1, not utf-16"},
        {{"--partial", "--encoding", "utf-8", "--encoding", "utf-8", shard}, "--encoding is given twice"},
        {{"--merge", "--print-text", shard}, "--merge reads partial results, not --print-text"},
    };
    for (const auto& [arguments, reason] : usages) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const Outcome run = extract(arguments);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        const QString err = QString::fromUtf8(run.err);
        EXPECT_TRUE(err.section('\n', 0, 0).contains(reason)) << run.err.toStdString();
        EXPECT_TRUE(err.section('\n', 1).startsWith("usage: quorvik-extract")) << run.err.toStdString();
    }
}

} // namespace
