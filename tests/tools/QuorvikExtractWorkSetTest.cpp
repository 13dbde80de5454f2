// quorvik-extract and work-set files, as a child process: --save-set writes the cleaned list as a
// work set, and a work set given as an input yields its main pane's text.
#include "core/worksets/WorkSet.h"
#include "support/Files.h"
#include "support/NestedPropertyList.h"
#include "support/PrintWorkSet.h"
#include "support/QuorvikExtract.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class QuorvikExtractWorkSet : public ::testing::Test
{
protected:
    QString file(const QString& name, const QByteArray& bytes) { return writeFile(dir.filePath(name), bytes); }

    QTemporaryDir dir;
};

TEST_F(QuorvikExtractWorkSet, SaveSetWritesTheCleanedListAsTheMainPane)
{
    const QString input = file("in.txt", "Zo\xC3\xAB <zoe@ab.test>, li@ab.test x..y@ab.test zoe@ab.test");
    const QString filter = file("filter.txt", "li@ab.test");
    const QString set = dir.filePath("out.qvdc");
    const ProgramRun run = extract({"--save-set", set, "--filter", filter, input});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out, "zoe@ab.test\n") << "the list is printed as ever";

    const WorkSetReading reading = readWorkSet(readFile(set));
    ASSERT_TRUE(reading.ok()) << reading.error.toStdString();
    EXPECT_EQ(reading.set, cleanedWorkSet({"zoe@ab.test"})) << "the list as printed, filtered, not dirty";
    EXPECT_EQ(reading.set.mainContent, "zoe@ab.test\n");

    // And read back as an input, as any other: its main pane's text.
    const ProgramRun again = extract({"--print-text", set});
    EXPECT_EQ(again.exitCode, 0);
    EXPECT_EQ(again.out, " zoe@ab.test\n");
}

TEST_F(QuorvikExtractWorkSet, WorkSetInputYieldsItsMainPaneText)
{
    WorkSet set;
    set.mainContent = QString::fromUtf8("Write to J\u00fcrgen <j@ab.test> or amy@ab.test");
    set.removeContent = "filter@ab.test";
    set.subject = "not@ab.test";
    const QString path = file("mailing.QVDC", archiveWorkSet(set));
    const QString text = file("more.txt", "bob@ab.test j@ab.test");
    const ProgramRun run = extract({path, text});
    EXPECT_EQ(run.exitCode, 0) << run.err.constData();
    EXPECT_EQ(run.out, "j@ab.test\namy@ab.test\nbob@ab.test\n") << "only the main pane's text, joined with the next";
}

TEST_F(QuorvikExtractWorkSet, RefusesWhatItCannotDo)
{
    const QString notASet = file("text.qvdc", "ann@ab.test");
    const ProgramRun refused = extract({notASet});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains("text.qvdc")) << refused.err.constData();
    EXPECT_EQ(refused.out, "");

    // 300,000 levels of arrays, each end tag hidden from a reader that does not skip processing
    // instructions, comments or CDATA as libplist does, would overrun libplist's stack.
    for (const QByteArray& hiding : {QByteArray("<?x ></array>?>"), QByteArray("<!-- </array> -->"),
                                     QByteArray("<string><![CDATA[</string></array>]]></string>")}) {
        const QByteArray bytes = nestedXmlPropertyList(300000, hiding);
        EXPECT_FALSE(readWorkSet(bytes).ok()) << hiding.constData();
        const ProgramRun deep = extract({file("deep.qvdc", bytes)});
        EXPECT_EQ(deep.exitCode, 2) << hiding.constData();
        EXPECT_TRUE(deep.err.contains("deep.qvdc")) << deep.err.constData();
    }

    const ProgramRun unwritable =
        extract({"--save-set", dir.filePath("no-folder/out.qvdc"), file("in.txt", "a@b.test")});
    EXPECT_EQ(unwritable.exitCode, 2);
    EXPECT_TRUE(unwritable.err.contains("out.qvdc")) << unwritable.err.constData();

    // The imported text is not scanned with --print-text, so there is no list to save.
    EXPECT_EQ(extract({"--print-text", "--save-set", dir.filePath("x.qvdc"), file("in.txt", "a@b.test")}).exitCode, 1);
    EXPECT_EQ(extract({"--save-set"}).exitCode, 1);
}

} // namespace
