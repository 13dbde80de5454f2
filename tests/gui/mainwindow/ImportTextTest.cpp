// Importing a text file through the File menu's open panel: the target pane by the keyboard
// focus, the append rule, the state afterwards, files that cannot be imported, and mail whose
// reading throws and catches inside vmime, which opens no crash window.
#include "gui/crash/CrashWindows.h"
#include "gui/extraction/ContainerView.h"
#include "gui/mainwindow/QVController.h"
#include "support/Files.h"
#include "support/Interface.h"
#include "support/NestedMessage.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

class ImportTextTest : public ::testing::Test
{
protected:
    void SetUp() override { ui = showMainInterface(); }

    QString writeFile(const QString& name, const QByteArray& bytes) { return ::writeFile(dir.filePath(name), bytes); }

    void import(const QString& path) { importThroughPanel(ui.window.get(), path); }

    LoadedInterface ui;
    QTemporaryDir dir;
};

TEST_F(ImportTextTest, TextGoesToTheFocusedFilterPaneOrElseTheMainPane)
{
    const QString path = writeFile("names.TXT", QString::fromUtf8("Zo\u00eb <zoe@ab.test>").toUtf8());
    ContainerView* main = ui.controller->mainContent();
    ContainerView* filter = ui.controller->removeContent();

    ui.window->findChild<QAbstractButton*>("filterOpen_m")->click();
    filter->content()->setFocus();
    import(path);
    EXPECT_EQ(filter->contentString(), QString::fromUtf8(" Zo\u00eb <zoe@ab.test>"))
        << "one leading space in an empty pane; UTF-8 read as the letters written";
    EXPECT_TRUE(filter->contentIsDirty());
    EXPECT_FALSE(main->hasContent());

    ui.window->findChild<QLineEdit*>("toField_m")->setFocus();
    main->setString("before");
    import(path);
    EXPECT_EQ(main->contentString(), QString::fromUtf8("before Zo\u00eb <zoe@ab.test>"));
    EXPECT_TRUE(main->contentIsDirty());
    EXPECT_EQ(main->emailInfoString(), qtTrId("needCleaning"));
}

TEST_F(ImportTextTest, LatinOneBytesReadAsLatinOne)
{
    import(writeFile("latin.txt", "caf\xe9 a@b.test"));
    EXPECT_EQ(ui.controller->mainContent()->contentString(), QString::fromUtf8(" caf\u00e9 a@b.test"));
}

TEST_F(ImportTextTest, AFileThatCannotBeImportedIsReportedAndChangesNothing)
{
    ContainerView* main = ui.controller->mainContent();
    main->setArrayOfEmails({"a@b.test"});
    main->setString("a@b.test\n");
    main->setContentIsDirty(false);

    const QString damaged = writeFile("damaged.doc", QByteArray("\xD0\xCF\x11\xE0 not really a document"));
    import(damaged);
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (alert = visibleSheet<QMessageBox>(ui.window.get())) != nullptr; }));
    EXPECT_EQ(alert->text(), qtTrId("importFailedMessage").arg("damaged.doc"));
    EXPECT_FALSE(alert->informativeText().isEmpty()) << "the reason is given";
    EXPECT_EQ(main->contentString(), "a@b.test\n");
    EXPECT_FALSE(main->contentIsDirty()) << "the pane's state does not change";
}

// vmime throws inside its charset conversion for a charset nobody knows, and the reader catches it:
// an expected failure, which must not reach the crash reporter. In a body part and in an encoded
// word, in a saved message and in a mailbox.
TEST_F(ImportTextTest, MailInAnUnknownCharsetIsImportedWithoutACrashWindow)
{
    const QByteArray message = "From: =?x-no-such-charset?Q?Ann?= <ann@ab.test>\n"
                               "Subject: hello\n"
                               "MIME-Version: 1.0\n"
                               "Content-Type: text/plain; charset=x-no-such-charset\n"
                               "\n"
                               "Write to bob@ab.test today.\n";
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"unknown.eml", message},
        {"unknown.mbox", "From ann@ab.test Mon Jan  1 00:00:00 2024\n" + message},
    };
    ContainerView* main = ui.controller->mainContent();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        main->clearContent(nullptr);
        ui.controller->importFiles({writeFile(c.name, c.bytes)}, main);
        EXPECT_TRUE(main->contentString().contains("Write to bob@ab.test today."))
            << main->contentString().toStdString();
        EXPECT_TRUE(main->contentString().contains("ann@ab.test")) << main->contentString().toStdString();
        QTest::qWait(50);
        EXPECT_TRUE(crashtest::openPanels().isEmpty()) << "no crash window";
        crashtest::closeAllPanels();
    }
}

// A message that nests its parts 5,000 deep (280 KB, the slash after a space): a saved message is
// refused with the reason, a mailbox gives its sender, and the window goes on, no crash window.
TEST_F(ImportTextTest, AMessageNestedBeyondBoundsIsRefusedOrReadForItsHeader)
{
    const QByteArray nested = nestedMultipartMessage(5000, " /");
    ContainerView* main = ui.controller->mainContent();
    import(writeFile("nested.eml", nested));
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (alert = visibleSheet<QMessageBox>(ui.window.get())) != nullptr; }));
    EXPECT_EQ(alert->text(), qtTrId("importFailedMessage").arg("nested.eml"));
    EXPECT_TRUE(alert->informativeText().contains("multipart")) << alert->informativeText().toStdString();
    alert->button(QMessageBox::Ok)->click();
    ASSERT_TRUE(waitUntil([&] { return visibleSheet<QMessageBox>(ui.window.get()) == nullptr; }));
    EXPECT_EQ(main->contentString(), "");

    import(writeFile("nested.mbox", "From sender@nest.test Mon Jan  1 00:00:00 2024\n" + nested));
    EXPECT_TRUE(waitUntil([&] { return main->contentString().contains("sender@nest.test"); }))
        << main->contentString().toStdString();
    EXPECT_FALSE(main->contentString().contains("inner@nest.test"));
    EXPECT_TRUE(crashtest::openPanels().isEmpty()) << "no crash window";
}

// A named pipe that no one writes to is refused at once, a mailbox (read message by message) as
// well as a text read whole, rather than holding the window for good.
TEST_F(ImportTextTest, ANamedPipeIsRefusedWithoutWaiting)
{
    for (const char* name : {"pipe.txt", "pipe.mbox"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(name);
        ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        import(path);
        QMessageBox* alert = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (alert = visibleSheet<QMessageBox>(ui.window.get())) != nullptr; }));
        EXPECT_EQ(alert->text(), qtTrId("importFailedMessage").arg(name));
        EXPECT_FALSE(alert->informativeText().isEmpty()) << "the reason is given";
        alert->button(QMessageBox::Ok)->click();
        ASSERT_TRUE(waitUntil([&] { return visibleSheet<QMessageBox>(ui.window.get()) == nullptr; }));
        EXPECT_EQ(ui.controller->mainContent()->contentString(), "");
    }
}

} // namespace
