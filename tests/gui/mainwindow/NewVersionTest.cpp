// The new-version announcement: which offered versions are announced, the announcement's text and
// attributes, and, in the program as it starts, the announcement opening by itself after the first
// idle second, at most once.
#include "core/formats/PropertyList.h"
#include "gui/about/AboutWindowController.h"
#include "gui/mainwindow/QVController.h"
#include "support/HttpServer.h"
#include "support/PrintQString.h"
#include "support/UpdateFixtures.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Settings outlive a test, so this fixture clears the skipped version before and after each one
// and takes the update settings away at the end. The tests directly on it hand the offered version
// to the interface's CheckForUpdates and ask the controller what it would announce; the fixture
// derived from it lets the program fetch the same information from a local server instead.
class NewVersionTest : public ::testing::Test
{
protected:
    void SetUp() override { forgetSkippedVersion(); }
    void TearDown() override
    {
        forgetSkippedVersion();
        QSettings settings;
        // remove() takes the whole Update group, the check key included, so that key is written
        // after it. In the other order the tests that follow would start with no value for it.
        settings.remove("Update");
        settings.setValue("Update/check", false);
    }
};

TEST_F(NewVersionTest, AnnouncesOnlyANewerUnskippedVersion)
{
    LoadedInterface ui = showInterfacePastStartUp();
    CheckForUpdates* loader = ui.controller->checkForUpdates();
    EXPECT_FALSE(ui.controller->shouldShowNewVersion()) << "no information yet";
    EXPECT_EQ(ui.controller->setupVersionInfo(), nullptr);

    struct Case {
        QVariant offered; // invalid: no "versionNumber"
        QVariant skipped; // invalid: nothing skipped
        bool shown;
        bool announcement; // whether setupVersionInfo() makes one
    };
    // The expectations fit a running version of 1.0 compared to three decimals: 1.001 is newer,
    // while 1.0004 counts as 1.000 and is not shown. Whether there is a document is a separate
    // question: 1.0 and 1.0004 still get one, but 1.1 gets none once 1.1 or 1.2 is skipped. With
    // 1.1 skipped, 1.1004 has a document and is still not shown.
    const Case cases[] = {
        {1.1, {}, true, true},        {1.0, {}, false, true},  {1.001, {}, true, true},
        {1.0004, {}, false, true},    {"1.1", {}, true, true}, {1.1, "1.1", false, false}, // skipped, equal
        {1.1, "1.2", false, false},                                                        // skipped a later one
        {1.2, "1.1", true, true},     // a version past the skipped one
        {1.1004, "1.1", false, true}, // equal to three decimals
        {1.1, "0", true, true},       // a cleared skip
        {{}, {}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offered.toString().toStdString() + " skipped " + c.skipped.toString().toStdString());
        // The map is made anew for each case. A key holding an invalid value is not the same as a
        // missing key, so the case without a version removes it.
        QVariantMap info = offeredVersion(c.offered);
        if (!c.offered.isValid())
            info.remove("versionNumber");
        loader->setUpdateInfo(info);
        // The skip of the case before is still in the settings here, so a case without one has to
        // clear it.
        if (c.skipped.isValid())
            QSettings().setValue("skipVersion", c.skipped);
        else
            forgetSkippedVersion();
        EXPECT_EQ(ui.controller->shouldShowNewVersion(), c.shown);
        EXPECT_EQ(ui.controller->setupVersionInfo() != nullptr, c.announcement);
    }
}

// The paragraphs of the announcement as text, each with its attributes.
struct Paragraph {
    QString text;
    QTextCharFormat characters;
    QTextBlockFormat paragraph;
};

QList<Paragraph> paragraphsOf(const QTextDocument& document)
{
    QList<Paragraph> paragraphs;
    // next() after the last block gives an invalid block, which ends the loop. The character
    // format is that of the block's first fragment, so a paragraph of mixed formats is judged by
    // its beginning.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        paragraphs.append({block.text(), block.begin().fragment().charFormat(), block.blockFormat()});
    return paragraphs;
}

TEST_F(NewVersionTest, AnnouncementHasTitleHeadingsAndHangingItems)
{
    LoadedInterface ui = showInterfacePastStartUp();
    ui.controller->checkForUpdates()->setUpdateInfo(offeredVersion(1.1));
    const std::unique_ptr<QTextDocument> info = ui.controller->setupVersionInfo();
    ASSERT_NE(info, nullptr);
    const QList<Paragraph> paragraphs = paragraphsOf(*info);
    // The item numbers and their tabs are part of the text itself, and the numbering begins again
    // at 1 under the second heading.
    const QStringList texts = {"Quorvik is better",   qtTrId("newFeatures"),
                               "1.\tFaster cleaning", "2.\tWork sets remember the sender",
                               qtTrId("bugFixes"),    "1.\tPrinting of long lists"};
    // The loop below indexes texts and kinds by paragraph, so a different count must end the test
    // here.
    ASSERT_EQ(paragraphs.size(), texts.size());

    // The enumerators serve as indexes into attributes, so the two must keep the same order.
    enum Kind { Title, Heading, Item };
    const Kind kinds[] = {Title, Heading, Item, Item, Heading, Item};
    struct Attributes {
        int pixels;
        QColor colour;
        qreal lineHeight;
        qreal after;
    };
    const Attributes attributes[] = {
        {11, QColor::fromRgbF(0.6f, 0.02f, 0.0f), 13, 5},
        {10, QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3), 13, 5},
        {10, QColor::fromRgbF(0.5f, 0.5f, 0.5f), 11, 0},
    };
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        SCOPED_TRACE(texts[i].toStdString());
        const Paragraph& p = paragraphs[i];
        const Attributes& a = attributes[kinds[i]];
        EXPECT_EQ(p.text, texts[i]);
        EXPECT_EQ(p.characters.font().pixelSize(), a.pixels);
        EXPECT_EQ(p.characters.font().family(), "Helvetica");
        EXPECT_EQ(p.characters.foreground().color(), a.colour);
        EXPECT_EQ(p.paragraph.lineHeightType(), int(QTextBlockFormat::FixedHeight));
        EXPECT_EQ(p.paragraph.lineHeight(), a.lineHeight);
        EXPECT_EQ(p.paragraph.bottomMargin(), a.after);
        // Only the heading of the corrections keeps a distance from what is above it.
        EXPECT_EQ(p.paragraph.topMargin(), i == 4 ? 5 : 0);
        const bool hanging = kinds[i] == Item;
        // The first line of an item starts at 18 - 18 = 0, where its number stands, and the lines
        // it wraps onto start at 18. The one tab stop has the same value, to bring the text after
        // the number in line with them.
        EXPECT_EQ(p.paragraph.leftMargin(), hanging ? 18 : 0);
        EXPECT_EQ(p.paragraph.textIndent(), hanging ? -18 : 0);
        EXPECT_EQ(p.paragraph.tabPositions().size(), hanging ? 1 : 0);
        if (hanging) {
            EXPECT_EQ(p.paragraph.tabPositions().first().position, 18);
        }
    }
}

TEST_F(NewVersionTest, AnnouncementWithoutListsOrTitle)
{
    LoadedInterface ui = showInterfacePastStartUp();
    CheckForUpdates* loader = ui.controller->checkForUpdates();
    struct Case {
        QStringList removed;
        QStringList texts;
    };
    // The heading of a list goes with its list, so without both only the title is left. The
    // corrections are numbered from 1 whether or not features precede them. Without a titleMessage
    // the title is the translated one, filled with the offered version.
    const Case cases[] = {
        {{"newFeatures", "bugFixes"}, {"Quorvik is better"}},
        {{"newFeatures"}, {"Quorvik is better", qtTrId("bugFixes"), "1.\tPrinting of long lists"}},
        {{"titleMessage", "newFeatures", "bugFixes"}, {qtTrId("newVersionTitle").arg("1.1")}},
    };
    for (const Case& c : cases) {
        QVariantMap info = offeredVersion(1.1);
        for (const QString& key : c.removed)
            info.remove(key);
        loader->setUpdateInfo(info);
        const std::unique_ptr<QTextDocument> announcement = ui.controller->setupVersionInfo();
        ASSERT_NE(announcement, nullptr);
        QStringList texts;
        for (const Paragraph& p : paragraphsOf(*announcement))
            texts.append(p.text);
        EXPECT_EQ(texts, c.texts);
    }
}

// The program as it starts, with its settings pointing at a local server.
class RunningProgramTest : public NewVersionTest
{
protected:
    // These settings have to be in place before showMainInterface(), which each test calls itself
    // once the server knows its answer. The TearDown() of the base removes the whole group again,
    // the local address with it.
    void SetUp() override
    {
        NewVersionTest::SetUp();
        QSettings settings;
        settings.setValue("Update/check", true);
        settings.setValue("Update/url", server.url("/QVUpdate.plist"));
        settings.setValue("Update/reachabilityHost", "127.0.0.1");
    }
    // A member of the fixture, so it outlives the interface, which is a local of each test.
    HttpServer server;
};

TEST_F(RunningProgramTest, AnnouncementOpensByItselfAfterTheFirstIdleSecondOnce)
{
    server.serve("/QVUpdate.plist",
                 {platform::writePropertyList(offeredVersion(1.1), platform::PropertyListFormat::Binary)});
    // Started before the interface is made, so the time measured is at least as long as the
    // program's own wait. That wait is 500 + 1000 = 1500 ms; the limit of 1400 leaves 100 ms for
    // timers that fire a little early.
    QElapsedTimer clock;
    clock.start();
    LoadedInterface ui = showMainInterface();
    auto* about = ui.window->findChild<QDialog*>("aboutWindow_m");
    auto* menu = ui.window->findChild<QAction*>("aboutMenu_m");
    EXPECT_EQ(menu->text(), qtTrId("about"));

    // The check ends well before the first idle second: only the menu says so at first.
    ASSERT_TRUE(waitUntil([&] { return menu->text() == qtTrId("aboutNewVersion"); }));
    EXPECT_FALSE(about->isVisible());
    ASSERT_TRUE(waitUntil([&] { return about->isVisible(); }));
    EXPECT_GE(clock.elapsed(), 1400) << "0.5 s to the deferred start-up, then 1 s without input";
    AboutWindowController* controller = ui.controller->aboutWindowController();
    EXPECT_EQ(controller->activeView(), ui.window->findChild<QWidget*>("newVersionView_m"));
    EXPECT_EQ(server.requests("/QVUpdate.plist"), 1);

    // The user works on, then stops again: no second announcement in the same run.
    about->close();
    // Shift and a mouse move are input that edits nothing. The 2.5 s after them are longer than
    // the idle second, so a second announcement would have had time to open.
    QTest::keyClick(ui.window.get(), Qt::Key_Shift);
    QTest::mouseMove(ui.window.get(), QPoint(20, 20));
    QTest::qWait(2500);
    EXPECT_FALSE(about->isVisible()) << "no second announcement in the same run";
    // With no IdleTimer left under the window, nothing is still counting towards another
    // announcement.
    EXPECT_EQ(ui.window->findChild<platform::IdleTimer*>(), nullptr);
}

TEST_F(RunningProgramTest, InformationArrivingAfterTheFirstIdlePeriodOnlyMarksTheMenu)
{
    HttpServer::Response late{platform::writePropertyList(offeredVersion(1.1))};
    // The deferred start-up and the idle second are over after about 1.5 s, so an answer held back
    // for 2.5 s misses the moment at which the announcement opens by itself.
    late.delayMs = 2500;
    server.serve("/QVUpdate.plist", late);
    LoadedInterface ui = showMainInterface();
    auto* about = ui.window->findChild<QDialog*>("aboutWindow_m");
    auto* menu = ui.window->findChild<QAction*>("aboutMenu_m");
    ASSERT_TRUE(waitUntil([&] { return menu->text() == qtTrId("aboutNewVersion"); }));
    // Longer than another idle second, now with the information there: the window must still stay
    // closed.
    QTest::qWait(1500);
    EXPECT_FALSE(about->isVisible());

    // The About command shows it.
    menu->trigger();
    // Checked without waiting, so the command has to open the window before trigger() returns.
    EXPECT_TRUE(about->isVisible());
    EXPECT_EQ(ui.controller->aboutWindowController()->activeView(), ui.window->findChild<QWidget*>("newVersionView_m"));
}

TEST_F(RunningProgramTest, NoAnnouncementWhenChecksAreOff)
{
    // Replaces the value SetUp() stored, and must do so before the interface is shown.
    QSettings().setValue("Update/check", false);
    server.serve("/QVUpdate.plist", {platform::writePropertyList(offeredVersion(1.1))});
    LoadedInterface ui = showMainInterface();
    QTest::qWait(2500);
    // The server has an answer ready, so a count of 0 means that no request was sent, not that one
    // failed.
    EXPECT_EQ(server.requests("/QVUpdate.plist"), 0);
    EXPECT_FALSE(ui.window->findChild<QDialog*>("aboutWindow_m")->isVisible());
}

} // namespace
