// The address rules: trimming and filing of single candidates, the scan over whole texts (word
// breaks, Stop, progress), and the UTF-8 and parallel scans against the pane's UTF-16 scan.
#include "core/extraction/AddressScanner.h"
#include "core/extraction/ScanUtf8.h"
#include "core/formats/PlainText.h"

#include <QFile>
#include <QProcess>
#include <QStringDecoder>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <span>
#include <string>
#include <vector>

using extraction::AddressLists;

namespace {

struct Lists {
    QStringList good, bad;
    bool operator==(const Lists&) const = default;
};

void PrintTo(const Lists& lists, std::ostream* os)
{
    *os << "good [" << lists.good.join(", ").toStdString() << "] bad [" << lists.bad.join(", ").toStdString() << "]";
}

Lists scanned(const QString& text)
{
    AddressLists lists;
    extraction::scanText(text, lists, {}, {});
    return {lists.good(), lists.bad()};
}

QStringList fromLines(const extraction::Utf8Lines& lines)
{
    const QStringList result = lines.list();
    EXPECT_EQ(std::size_t(result.size()), lines.count);
    EXPECT_EQ(lines.entries().size(), lines.count);
    return result;
}

// UTF-8 to UTF-16 with every character, a leading byte-order mark too.
QString fromUtf8(std::string_view utf8)
{
    return extraction::Utf8Lines{QByteArray(utf8.data(), qsizetype(utf8.size())), 0}.text();
}

Lists scannedUtf8(const std::vector<std::string_view>& texts, unsigned threads)
{
    const extraction::Utf8Lists lists = extraction::scanUtf8(texts, threads).value();
    return {fromLines(lists.good), fromLines(lists.bad)};
}

enum class Outcome { Good, Bad, Rejected, Neither };

struct Example {
    const char* candidate; // UTF-8
    Outcome outcome;
    const char* entry; // the text filed, for Good and Bad
};

// Each candidate as the scan cuts it (none holds a word break), and where it ends up.
const Example examples[] = {
    {"xy@ab.test", Outcome::Good, "xy@ab.test"},
    {"<xy@ab.test>", Outcome::Good, "xy@ab.test"},
    {"(xy@ab.test).", Outcome::Good, "xy@ab.test"},
    {"mailto:xy@ab.test", Outcome::Good, "xy@ab.test"},
    {"<mailto:xy@ab.test>", Outcome::Good, "xy@ab.test"},
    {"xy@ab.test.", Outcome::Good, "xy@ab.test"},
    {"xy@ab.test..", Outcome::Good, "xy@ab.test."},
    {"x..y@ab.test", Outcome::Bad, "x..y@ab.test"},
    {"xy@ab.test|", Outcome::Bad, "xy@ab.test|"},
    {"x(a:b@ab.test)", Outcome::Bad, "a:b@ab.test"},
    {"a:b@ab.test", Outcome::Good, "b@ab.test"},
    {"a@b.c", Outcome::Rejected, nullptr},
    {"ab@c.d", Outcome::Good, "ab@c.d"},
    {"xy@ab.test!", Outcome::Rejected, nullptr},
    {"a@b@ab.test", Outcome::Good, "a@b@ab.test"},
    // Further confusing characters, anywhere, even where trimming would have cut them off.
    {"http://host/xy@ab.test", Outcome::Rejected, nullptr},
    {"<xy@ab.test>/", Outcome::Rejected, nullptr},
    {"#xy@ab.test", Outcome::Rejected, nullptr},
    {"xy$@ab.test", Outcome::Rejected, nullptr},
    {"100%xy@ab.test", Outcome::Rejected, nullptr},
    {"xy@ab.test\u2026", Outcome::Rejected, nullptr},
    // Three full stops: one goes, the two left make it bad.
    {"xy@ab.test...", Outcome::Bad, "xy@ab.test.."},
    {"ab@", Outcome::Rejected, nullptr},
    {"\"xy@ab.test\"", Outcome::Good, "xy@ab.test"},
    {"'xy@ab.test'", Outcome::Good, "xy@ab.test"},
    {"[xy@ab.test]", Outcome::Good, "xy@ab.test"},
    {"{xy@ab.test}", Outcome::Good, "xy@ab.test"},
    {"\"Name\"<xy@ab.test>", Outcome::Bad, "Name\"<xy@ab.test"},
    {"ab\"c@ab.test", Outcome::Good, "c@ab.test"},
    {"<a'b@ab.test>", Outcome::Bad, "a'b@ab.test"},
    // Trimmed or cut to a text without an at sign: no address, in neither list.
    {"xy@ab.test<zz", Outcome::Neither, nullptr},
    {"xy@ab.test:", Outcome::Neither, nullptr},
    {"xy@ab.test\"", Outcome::Neither, nullptr},
    {"<x@y.mailto:zz>", Outcome::Neither, nullptr},
    // Lengths count UTF-16 code units: five are rejected however many bytes they take.
    {"äöü@ß", Outcome::Rejected, nullptr},
    {"jürgen@straße.test", Outcome::Good, "jürgen@straße.test"},
    {"😀@ab", Outcome::Rejected, nullptr},
    {"😀😀@a", Outcome::Good, "😀😀@a"},
    {"XY@AB.TEST", Outcome::Good, "XY@AB.TEST"},
};

TEST(AddressScanner, WorkedExamples)
{
    for (const Example& example : examples) {
        const QString candidate = QString::fromUtf8(example.candidate);
        SCOPED_TRACE(example.candidate);
        Lists expected;
        if (example.outcome == Outcome::Good)
            expected.good << QString::fromUtf8(example.entry);
        if (example.outcome == Outcome::Bad)
            expected.bad << QString::fromUtf8(example.entry);

        const std::optional<QStringView> trimmed = extraction::justEmail(candidate);
        EXPECT_EQ(!trimmed, example.outcome == Outcome::Rejected);
        AddressLists lists;
        if (trimmed)
            lists.addEmail(*trimmed);
        EXPECT_EQ((Lists{lists.good(), lists.bad()}), expected);

        // The scan cuts the same candidate, in either kind of code unit.
        EXPECT_EQ(scanned(candidate), expected);
        EXPECT_EQ(scannedUtf8({example.candidate}, 1), expected);
    }
}

// The outcome of a candidate in both scans, as the worked examples check it.
void expectOutcome(const QString& candidate, Outcome outcome, const QString& entry)
{
    Lists expected;
    if (outcome == Outcome::Good)
        expected.good << entry;
    if (outcome == Outcome::Bad)
        expected.bad << entry;
    EXPECT_EQ(scanned(candidate), expected);
    EXPECT_EQ(scannedUtf8({candidate.toStdString()}, 1), expected);
}

void expectOutcomes(std::span<const Example> examples)
{
    for (const Example& example : examples) {
        SCOPED_TRACE(example.candidate);
        expectOutcome(QString::fromUtf8(example.candidate), example.outcome, QString::fromUtf8(example.entry));
    }
}

// Each typographic quotation mark and fullwidth bracket or colon does what its ASCII form does: the
// cases below, written with the ASCII form in place of Q, give the same outcome with Q replaced.
TEST(AddressScanner, TypographicFormsCountAsTheirAsciiForms)
{
    struct Form {
        char16_t ascii;
        const char16_t* typographic;
    };
    const Form forms[] = {
        {u'"', u"\u201C\u201D\u201E\u201F\u00AB\u00BB\u2039\u203A"},
        {u'\'', u"\u2018\u2019\u201A\u201B"},
        {u':', u"\uFF1A"},
        {u'<', u"\uFF1C"},
        {u'(', u"\uFF08"},
        {u'[', u"\uFF3B"},
        {u'{', u"\uFF5B"},
        {u'>', u"\uFF1E"},
        {u')', u"\uFF09"},
        {u']', u"\uFF3D"},
        {u'}', u"\uFF5D"},
    };
    struct Case {
        const char* candidate;
        Outcome outcome;
        const char* entry;
    };
    // Quotation marks, apostrophes and the colon: start and end markers and bad characters.
    const Case quoteLike[] = {
        {"Qxy@ab.testQ", Outcome::Good, "xy@ab.test"},  {"<xy@ab.testQ", Outcome::Good, "xy@ab.test"},
        {"Qxy@ab.test>", Outcome::Good, "xy@ab.test"},  {"1Q2@ab.test", Outcome::Good, "2@ab.test"},
        {"<1Q2@ab.test>", Outcome::Bad, "1Q2@ab.test"}, {"xy@ab.testQ1", Outcome::Neither, nullptr},
    };
    const Case opening[] = {
        {"Qxy@ab.test", Outcome::Good, "xy@ab.test"},
        {"1Q2@ab.test", Outcome::Good, "2@ab.test"},
        {"<xy@ab.testQ", Outcome::Good, "xy@ab.testQ"},
    };
    const Case closing[] = {
        {"xy@ab.testQ", Outcome::Good, "xy@ab.test"},
        {"xy@ab.testQ1", Outcome::Good, "xy@ab.test"},
        {"<1Q2@ab.test>", Outcome::Good, "1Q2@ab.test"},
    };
    for (const Form& form : forms) {
        std::span<const Case> cases = closing;
        if (QStringLiteral("\"':").contains(QChar(form.ascii)))
            cases = quoteLike;
        else if (QStringLiteral("<([{").contains(QChar(form.ascii)))
            cases = opening;
        for (const QChar q : QStringView(form.typographic)) {
            for (const Case& c : cases) {
                const QString candidate = QString::fromUtf8(c.candidate);
                const QString entry = QString::fromUtf8(c.entry);
                SCOPED_TRACE(QString(candidate).replace(u'Q', q).toStdString());
                expectOutcome(QString(candidate).replace(u'Q', form.ascii), c.outcome,
                              QString(entry).replace(u'Q', form.ascii));
                expectOutcome(QString(candidate).replace(u'Q', q), c.outcome, QString(entry).replace(u'Q', q));
            }
        }
    }
}

// An apostrophe with a letter on each side belongs to the word: the candidate is not cut there,
// and the apostrophe makes it bad. Elsewhere it is a marker as before.
TEST(AddressScanner, ApostropheInsideAWordIsNoMarker)
{
    const Example cases[] = {
        {"o'brien@x.org", Outcome::Bad, "o'brien@x.org"},
        {"o\u2019brien@x.org", Outcome::Bad, "o\u2019brien@x.org"},
        {"<o'brien@x.org>", Outcome::Bad, "o'brien@x.org"},
        {"'o'brien@x.org'", Outcome::Bad, "o'brien@x.org"},
        {"xy@ab.t'est", Outcome::Bad, "xy@ab.t'est"},
        {"'xy@ab.test'", Outcome::Good, "xy@ab.test"},
        {"\u2018xy@ab.test\u2019", Outcome::Good, "xy@ab.test"},
        // Letters beyond ASCII, outside the BMP too; a digit is no letter.
        {"\u00E9'b@ab.test", Outcome::Bad, "\u00E9'b@ab.test"},
        {"\U0001D400\u2019b@ab.test", Outcome::Bad, "\U0001D400\u2019b@ab.test"},
        {"1'b@ab.test", Outcome::Good, "b@ab.test"},
        {"o''brien@x.org", Outcome::Neither, nullptr},
        // Only the apostrophes count so: the other single quotes stay markers between letters.
        {"o\u2018brien@x.org", Outcome::Good, "brien@x.org"},
        {"o\u201Bbrien@x.org", Outcome::Good, "brien@x.org"},
    };
    expectOutcomes(cases);
}

// A text with nothing before its first or after its last at sign is bad, however it got so.
TEST(AddressScanner, NothingBeforeOrAfterTheAtSignIsBad)
{
    const Example cases[] = {
        {"@x.org", Outcome::Bad, "@x.org"},
        {"abcdef@", Outcome::Bad, "abcdef@"},
        {"abcdef@.", Outcome::Bad, "abcdef@"},
        {"<@ab.test>", Outcome::Bad, "@ab.test"},
        {"mailto:@ab.test", Outcome::Bad, "@ab.test"},
        {"xy@ab.test@", Outcome::Bad, "xy@ab.test@"},
        {"@@abcdef", Outcome::Bad, "@@abcdef"},
        {"a@b@ab.test", Outcome::Good, "a@b@ab.test"},
    };
    expectOutcomes(cases);
}

TEST(AddressScanner, TrimmedViewPointsIntoTheCandidate)
{
    const QString candidate = "<xy@ab.test>";
    const std::optional<QStringView> trimmed = extraction::justEmail(candidate);
    ASSERT_TRUE(trimmed);
    EXPECT_EQ(trimmed->data(), candidate.constData() + 1);
    EXPECT_EQ(trimmed->size(), 10);
}

struct TextCase {
    const char* text;
    QStringList good;
    QStringList bad;
};

TEST(AddressScanner, ScansWholeTexts)
{
    const TextCase cases[] = {
        {"", {}, {}},
        {"plain text with no address at all", {}, {}},
        {"xy@ab.test,zz@ab.test;xy@ab.test", {"xy@ab.test", "zz@ab.test"}, {}},
        {"@handle at the start", {}, {"@handle"}},
        {"at the very end ab@", {}, {}},
        {"next to a break, @ab.test and xy@", {}, {"@ab.test"}},
        {"XY@AB.TEST and xy@ab.test", {"XY@AB.TEST", "xy@ab.test"}, {}},
        {"b@ab.test a@ab.test b@ab.test <a@ab.test>", {"b@ab.test", "a@ab.test"}, {}},
        {"x..y@ab.test good@ab.test x..y@ab.test", {"good@ab.test"}, {"x..y@ab.test"}},
        // A word with two at signs is one candidate; nothing before the cursor is read again.
        {"one@ab.test@two.test", {"one@ab.test@two.test"}, {}},
        {"mail me: \"Ann\" <ann@ab.test>, (bob@ab.test).", {"ann@ab.test", "bob@ab.test"}, {}},
        // Typographic quotes as word processors type them; apostrophes inside words.
        {"Write to \u201Cc1body@ok.example\u201D today", {"c1body@ok.example"}, {}},
        {"d'accord x@y.fr", {"x@y.fr"}, {}},
        {"o'brien@x.org and o\u2019brien@x.org", {}, {"o'brien@x.org", "o\u2019brien@x.org"}},
        // A quoted local part with a space leaves nothing before the at sign.
        {"\"john doe\"@x.org", {}, {"@x.org"}},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(scanned(QString::fromUtf8(c.text)), (Lists{c.good, c.bad}));
        EXPECT_EQ(scannedUtf8({c.text}, 1), (Lists{c.good, c.bad}));
    }
}

TEST(AddressScanner, EveryWordBreakEndsACandidateAndNothingElseDoes)
{
    const char16_t breaks[] = {u'\t',  u'\n',  u'\v',  u'\f',  u'\r',  u' ',   u',',   u';',   0x85,  0xA0,
                               0x1680, 0x2000, 0x2005, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char16_t unit : breaks) {
        const QString text = QString("ab@cd.test") + QChar(unit) + "ef@gh.test";
        SCOPED_TRACE(text.toStdString());
        const Lists expected{{"ab@cd.test", "ef@gh.test"}, {}};
        EXPECT_EQ(scanned(text), expected);
        EXPECT_EQ(scannedUtf8({text.toStdString()}, 1), expected);
    }
    // Full stop, hyphen, underscore, zero-width space, byte-order mark and a line-break-like
    // control (U+001C) keep the word whole.
    const char16_t joiners[] = {u'.', u'-', u'_', 0x200B, 0xFEFF, 0x1C, 0x2060, 0x180E};
    for (char16_t unit : joiners) {
        const QString text = QString("ab@cd.test") + QChar(unit) + "ef@gh.test";
        SCOPED_TRACE(text.toStdString());
        const Lists expected{{text}, {}};
        EXPECT_EQ(scanned(text), expected);
        EXPECT_EQ(scannedUtf8({text.toStdString()}, 1), expected);
    }
}

// U+FEFF is no word break: it stays in the candidate, in the UTF-8 lists too.
TEST(AddressScanner, KeepsAByteOrderMarkInsideACandidate)
{
    const QString address = QChar(0xFEFF) + QString("ab@cd.test");
    const Lists expected{{address}, {}};
    EXPECT_EQ(scanned(address), expected);
    EXPECT_EQ(scannedUtf8({address.toStdString()}, 1), expected);
}

TEST(AddressScanner, ReportsTheEndOfEachCandidateInUtf16Units)
{
    struct Case {
        QString text;
        std::vector<qsizetype> positions;
    } cases[] = {
        {"no address here", {}}, {"ab@cd.test xx ef@gh.test", {10, 24}},
        {"ab@cd.test ", {10}},   {"😀 ab@cd.test\u2028x", {13}},
        {"a@b ab@ ", {3, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        std::vector<qsizetype> positions;
        int asked = 0;
        AddressLists lists;
        extraction::scanText(
            c.text, lists, [&] { return ++asked, false; }, [&](qsizetype p) { positions.push_back(p); });
        EXPECT_EQ(positions, c.positions);
        EXPECT_EQ(std::size_t(asked), c.positions.size());
    }
}

TEST(AddressScanner, StopEndsTheScanBeforeTheNextCandidate)
{
    const QString text = "a1@ab.test a2@ab.test bad..x@ab.test a3@ab.test";
    for (int allowed : {0, 1, 3}) {
        SCOPED_TRACE(allowed);
        int asked = 0;
        std::vector<qsizetype> positions;
        AddressLists lists;
        extraction::scanText(
            text, lists, [&] { return asked++ >= allowed; }, [&](qsizetype p) { positions.push_back(p); });
        const QStringList everyGood{"a1@ab.test", "a2@ab.test", "a3@ab.test"};
        EXPECT_EQ(lists.good(), everyGood.mid(0, std::min(allowed, 2)));
        EXPECT_EQ(lists.bad().size(), allowed >= 3 ? 1 : 0);
        EXPECT_EQ(positions.size(), std::size_t(allowed));
        EXPECT_EQ(asked, allowed + 1);
    }
}

TEST(AddressScanner, ListsGrowAcrossScansUntilCleared)
{
    AddressLists lists;
    extraction::scanText(QString("one@ab.test x..y@ab.test"), lists, {}, {});
    extraction::scanText(QString("two@ab.test one@ab.test x..y@ab.test"), lists, {}, {});
    EXPECT_EQ(lists.good(), QStringList({"one@ab.test", "two@ab.test"}));
    EXPECT_EQ(lists.bad(), QStringList({"x..y@ab.test"}));
    lists.clear();
    EXPECT_TRUE(lists.good().isEmpty());
    EXPECT_TRUE(lists.bad().isEmpty());
    extraction::scanText(QString("one@ab.test"), lists, {}, {});
    EXPECT_EQ(lists.good(), QStringList({"one@ab.test"}));
}

// Many distinct addresses, so that the duplicate index grows well past its first size.
TEST(AddressScanner, KeepsFirstDiscoveryOrderOverManyAddresses)
{
    QString text;
    QStringList expected;
    for (int i = 0; i < 20000; ++i) {
        const QString address = QString("user%1@host%2.test").arg(i * 7919 % 20000).arg(i % 7);
        text += address + ' ';
        if (i % 3 == 0)
            text += expected.value(i / 2) + ' ';
        expected << address;
    }
    EXPECT_EQ(scanned(text).good, expected);
    EXPECT_EQ(scannedUtf8({text.toStdString()}, 4).good, expected);
}

// The benchmark corpus of a seed; with distinct, the one where most addresses are distinct.
std::string generatedCorpus(int seed, int size, bool distinct = false)
{
    QProcess corpus;
    QStringList arguments{QString::number(seed), QString::number(size)};
    if (distinct)
        arguments.prepend(QStringLiteral("--distinct"));
    corpus.start(QV_BIN "/quorvik-corpus", arguments);
    EXPECT_TRUE(corpus.waitForFinished(60000));
    EXPECT_EQ(corpus.exitCode(), 0);
    return corpus.readAllStandardOutput().toStdString();
}

// Several pieces per thread count, cut at word breaks, joined in order: the one-pass lists. The
// distinct corpus keeps most entries of every piece, and its repeats come from any piece before.
TEST(AddressScanner, Utf8AndParallelScansGiveTheOnePassLists)
{
    if (!QFile::exists(QV_BIN "/quorvik-corpus"))
        GTEST_SKIP() << "quorvik-corpus is built with the benchmarks (QV_BENCH)";
    const struct {
        int seed;
        bool distinct;
    } corpora[] = {{1, false}, {2, false}, {3, false}, {1, true}};
    for (const auto& [seed, distinct] : corpora) {
        SCOPED_TRACE(testing::Message() << seed << (distinct ? " distinct" : ""));
        const std::string corpus = generatedCorpus(seed, 5 << 20, distinct);
        ASSERT_EQ(corpus.size(), std::size_t(5 << 20));
        ASSERT_TRUE(extraction::isValidUtf8(corpus));
        const Lists onePass = scanned(fromUtf8(corpus));
        EXPECT_GT(onePass.good.size(), 10000);
        EXPECT_GT(onePass.bad.size(), 1000);
        const QString text = fromUtf8(corpus);
        for (unsigned threads : {1u, 3u, 16u}) {
            EXPECT_EQ(scannedUtf8({corpus}, threads), onePass) << threads << " threads";
            const extraction::ScannedLists everyCore = extraction::scanTextOnEveryCore(text, {}, {}, threads);
            EXPECT_EQ((Lists{everyCore.good, everyCore.bad}), onePass) << threads << " threads, UTF-16";
        }

        // Texts given apart are scanned as if joined by spaces.
        const std::string_view all(corpus);
        auto characterStart = [&](std::size_t p) {
            while ((static_cast<unsigned char>(all[p]) & 0xC0) == 0x80)
                --p;
            return p;
        };
        const std::size_t cut1 = characterStart(1000003), cut2 = characterStart(3500003);
        const std::vector<std::string_view> parts{all.substr(0, cut1), all.substr(cut1, cut2 - cut1), all.substr(cut2)};
        QString joined;
        for (std::string_view part : parts)
            joined += ' ' + fromUtf8(part);
        EXPECT_EQ(scannedUtf8(parts, 8), scanned(joined));
    }
}

// Texts scanned a batch at a time, whatever the batch's size, give the lists of one pass over the
// texts joined by spaces: an address met again in a later batch is not repeated, and the order is
// that of first discovery. The texts are cut anywhere, inside words too.
TEST(AddressScanner, BatchedScanGivesTheOnePassListsOfTheJoinedTexts)
{
    if (!QFile::exists(QV_BIN "/quorvik-corpus"))
        GTEST_SKIP() << "quorvik-corpus is built with the benchmarks (QV_BENCH)";
    const QString corpus = fromUtf8(generatedCorpus(4, 3 << 20));
    QStringList texts;
    for (qsizetype at = 0; at < corpus.size();) {
        qsizetype end = std::min(corpus.size(), at + 1000 + (at * 7) % 5000);
        if (end < corpus.size() && corpus.at(end).isLowSurrogate())
            ++end;
        texts.append(corpus.sliced(at, end - at));
        at = end;
    }
    texts.insert(5, QString()); // an empty text is a word break too
    const Lists onePass = scanned(texts.join(u' '));
    ASSERT_GT(onePass.good.size(), 5000);
    for (qsizetype batchBytes : {qsizetype(1), qsizetype(64) << 10, qsizetype(1) << 20, qsizetype(16) << 20}) {
        extraction::BatchedUtf8Scan scan(batchBytes, 3);
        for (const QString& text : std::as_const(texts))
            scan.add(text);
        const extraction::Utf8Lists lists = scan.finish();
        EXPECT_EQ((Lists{fromLines(lists.good), fromLines(lists.bad)}), onePass) << batchBytes << " bytes a batch";
    }
}

// Stopped on every core, the scan keeps the lists of one pass over a part of the text before
// which everything was scanned: a start of each full list, and never an address from further on.
// (How long that part is depends on which piece's thread ran when.)
TEST(AddressScanner, StopOnEveryCoreKeepsTheListsOfAScannedStart)
{
    if (!QFile::exists(QV_BIN "/quorvik-corpus"))
        GTEST_SKIP() << "quorvik-corpus is built with the benchmarks (QV_BENCH)";
    const QString text = fromUtf8(generatedCorpus(4, 5 << 20));
    const Lists onePass = scanned(text);
    for (int allowed : {0, 1, 2000, 20000}) {
        SCOPED_TRACE(allowed);
        std::atomic<int> asked{0};
        std::atomic<qsizetype> reached{0};
        const extraction::ScannedLists stopped = extraction::scanTextOnEveryCore(
            text, [&] { return asked++ >= allowed; }, [&](qsizetype n) { reached.store(n); }, 4);
        EXPECT_LT(stopped.good.size(), onePass.good.size());
        EXPECT_EQ(stopped.good, onePass.good.mid(0, stopped.good.size()));
        EXPECT_EQ(stopped.bad, onePass.bad.mid(0, stopped.bad.size()));
        EXPECT_LE(reached.load(), text.size());
        if (allowed == 0) {
            EXPECT_TRUE(stopped.good.isEmpty() && stopped.bad.isEmpty());
        }
    }
}

// The UTF-8 fast path reads exactly the text that decodePlainText gives, its own bytes exactly when
// that decoding reads them as UTF-8, and gives up only on a lone surrogate.
TEST(AddressScanner, Utf8PlainTextAgreesWithPlainTextDecoding)
{
    const std::vector<QByteArray> inputs = {"",
                                            "plain ascii ab@cd.test",
                                            "\xEF\xBB\xBF"
                                            "bom ab@cd.test",
                                            "\xEF\xBB\xBF\xEF\xBB\xBF"
                                            "two boms",
                                            "\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF"
                                            "three",
                                            "caf\xE9 latin-1 \xFF\x80\xA0",
                                            QByteArray("\xFF\xFE"
                                                       "a\0b\0",
                                                       6),
                                            QByteArray("\xFE\xFF\0a\0b\xFE\xFF", 8),
                                            QByteArray("\xFF\xFE\xFF\xFE"
                                                       "a\0",
                                                       6),
                                            "overlong \xC0\xAF",
                                            "overlong \xE0\x80\xAF",
                                            "overlong \xF0\x80\x80\xAF",
                                            "surrogate \xED\xA0\x80",
                                            "too large \xF4\x90\x80\x80",
                                            "\xF5\x80\x80\x80",
                                            "cut short \xE2\x80",
                                            "stray \x80 byte",
                                            "noncharacters \xEF\xBF\xBE \xF4\x8F\xBF\xBF",
                                            "four bytes \xF0\x9F\x98\x80",
                                            "\xC2\xA0\xE2\x80\xA8\xE3\x80\x80",
                                            QByteArray("nul \0 inside", 12)};
    for (const QByteArray& bytes : inputs) {
        SCOPED_TRACE(bytes.toHex().toStdString());
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decodedText = utf8.decode(bytes);
        const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
        EXPECT_EQ(extraction::isValidUtf8(view, 8), !utf8.hasError());
        EXPECT_EQ(extraction::scanUtf8({view}, 8).has_value(), !utf8.hasError());
        const std::optional<extraction::Utf8PlainText> text = extraction::utf8PlainText(view, 8);
        ASSERT_TRUE(text);
        EXPECT_EQ(fromUtf8(text->text()), platform::decodePlainText(bytes));
        const bool utf16 = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
        EXPECT_EQ(text->isConverted(), utf16 || utf8.hasError());
        if (!text->isConverted()) {
            EXPECT_GE(text->text().data(), bytes.constData());
            EXPECT_LE(text->text().data() + text->text().size(), bytes.constData() + bytes.size());
        }
    }
    const QByteArray loneSurrogate("\xFF\xFE"
                                   "a\0\x00\xD8"
                                   "b\0",
                                   8);
    EXPECT_FALSE(extraction::utf8PlainText(std::string_view(loneSurrogate.constData(), 8)));
}

// The scan on every core checks each of its pieces as it scans them: a fault next to the word
// break where a piece begins is found as well as one inside a piece.
TEST(AddressScanner, ScanOnEveryCoreChecksUtf8AcrossPieces)
{
    const std::string_view pattern = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80 "; // a é € 😀, a space
    std::string large;
    while (large.size() < (std::size_t(5) << 20))
        large += pattern;
    EXPECT_TRUE(extraction::scanUtf8({large}, 8).has_value());
    EXPECT_FALSE(extraction::scanUtf8({large, std::string_view(large).substr(0, large.size() - 2)}, 8));
    // A piece ends at the first word break a mebibyte or more after the one before it ended.
    std::size_t cut = 0;
    for (int piece = 0; piece < 3; ++piece) {
        cut = large.find(' ', cut + (std::size_t(1) << 20));
        for (std::size_t position : {cut - 1, cut + 1, cut + 4096}) {
            // An ASCII byte made a stray continuation byte, or a byte of a sequence made ASCII.
            char& byte = large[position];
            const char kept = byte;
            byte = (static_cast<unsigned char>(kept) < 0x80) ? '\x80' : 'a';
            EXPECT_FALSE(extraction::scanUtf8({large}, 8)) << position;
            byte = kept;
        }
    }
}

// Large inputs are checked in chunks on several threads: characters of one to four bytes lie
// across the chunk boundaries, and a fault at or next to a boundary is still found.
TEST(AddressScanner, ParallelUtf8CheckSeesAcrossChunkBoundaries)
{
    const std::string_view pattern = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a é € 😀
    std::string large;
    while (large.size() < (std::size_t(9) << 20))
        large += pattern;
    for (unsigned threads : {3u, 8u}) {
        SCOPED_TRACE(threads);
        EXPECT_TRUE(extraction::isValidUtf8(large, threads));
        EXPECT_FALSE(extraction::isValidUtf8(std::string_view(large).substr(0, large.size() - 1), threads));
        const std::size_t chunks = threads * 4;
        for (std::size_t k : {std::size_t(1), chunks / 2, chunks - 1}) {
            for (int d = -3; d <= 3; ++d) {
                // An ASCII byte made a stray continuation byte, or a byte of a sequence made ASCII.
                char& byte = large[large.size() / chunks * k + d];
                const char kept = byte;
                byte = (static_cast<unsigned char>(kept) < 0x80) ? '\x80' : 'a';
                EXPECT_FALSE(extraction::isValidUtf8(large, threads)) << k << " " << d;
                byte = kept;
            }
        }
    }
}

} // namespace
