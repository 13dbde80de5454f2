// The main window's open and save panels: readable filters that match any letter case, "All
// files" where a file is read, only the written type where one is saved, and the folder each
// panel was last used in.
#include "gui/mainwindow/QVController.h"
#include "support/Files.h"
#include "support/Interface.h"
#include "support/PrintQString.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Drives the window's real file panels: each test triggers a menu action, finds the QFileDialog
// that appears and reads that dialog's own child widgets and file model, so the checks see what a
// user is offered. gtest builds a new fixture for each test, so each starts with a fresh interface
// and an empty temporary folder. The tests close a panel before opening another, because openPanel
// accepts whichever file dialog is visible.
class FilePanelsTest : public ::testing::Test
{
protected:
    void SetUp() override { ui = showMainInterface(); }

    QFileDialog* openPanel(const char* action)
    {
        ui.window->findChild<QAction*>(action)->trigger();
        QFileDialog* panel = nullptr;
        // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that
        // returns a value. After a timeout the result is null, so callers must check it before
        // use.
        EXPECT_TRUE(waitUntil([&] { return (panel = visibleSheet<QFileDialog>(ui.window.get())) != nullptr; }));
        return panel;
    }

    static QStringList shownFilters(QFileDialog* panel)
    {
        QStringList shown;
        // This is the object name inside Qt's own dialog. If no such child exists the list stays
        // empty, and the caller's comparison fails instead of crashing.
        if (auto* types = panel->findChild<QComboBox*>("fileTypeCombo"))
            for (int i = 0; i < types->count(); ++i)
                shown.append(types->itemText(i));
        return shown;
    }

    // The names the panel lists in its folder, once it has read the folder.
    static QSet<QString> listedFiles(QFileDialog* panel, int expected)
    {
        auto* model = panel->findChild<QFileSystemModel*>();
        QSet<QString> names;
        waitUntil(
            [&] {
                // The model reads the folder in the background, so the condition runs repeatedly;
                // each run starts afresh and reflects only the rows present now.
                names.clear();
                const QModelIndex folder = model->index(panel->directory().absolutePath());
                for (int row = 0; row < model->rowCount(folder); ++row) {
                    const QModelIndex entry = model->index(row, 0, folder);
                    // A file system model can show names that fail the filter as disabled rows
                    // instead of hiding them, so only enabled rows count as offered.
                    if (entry.flags() & Qt::ItemIsEnabled)
                        names.insert(entry.data().toString());
                }
                // Reaching the count only ends the wait. Surplus names are returned too, and after
                // a timeout the short set is, so the caller's comparison shows the difference.
                return names.size() >= expected;
            },
            3000);
        return names;
    }

    LoadedInterface ui;
    QTemporaryDir dir;
};

TEST_F(FilePanelsTest, ImportOffersItsTypesInAnyLetterCaseAndAllFiles)
{
    // The suffixes mix upper and lower case while the patterns are all lower case. k.xlsx matches
    // no pattern, so the first filter must give 10 names and "All files" 11.
    const QSet<QString> documents = {"a.TXT", "b.Doc",  "c.rtf", "d.PDF", "e.docx",
                                     "f.Odt", "g.html", "h.HTM", "i.eml", "j.mbox"};
    for (const QString& name : documents + QSet<QString>{"k.xlsx"})
        writeFile(dir.filePath(name), "x");
    QFileDialog* panel = openPanel("actionImportText");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(shownFilters(panel),
              QStringList({"Documents (*.txt *.rtf *.doc *.docx *.odt *.html *.htm *.pdf *.eml *.mbox)", "All files"}));
    EXPECT_EQ(panel->windowFlags() & Qt::WindowType_Mask, Qt::Dialog);

    panel->setDirectory(dir.path());
    EXPECT_EQ(listedFiles(panel, 10), documents);
    ASSERT_EQ(panel->nameFilters().size(), 2);
    panel->selectNameFilter(panel->nameFilters().at(1));
    EXPECT_EQ(listedFiles(panel, 11), documents + QSet<QString>{"k.xlsx"});
    panel->reject();
}

TEST_F(FilePanelsTest, ExportOffersOnlyTheTypeItWrites)
{
    QFileDialog* panel = openPanel("actionExport");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(shownFilters(panel), QStringList({"Text files (*.txt)"}));
    EXPECT_EQ(panel->defaultSuffix(), "txt");
    panel->reject();
}

TEST_F(FilePanelsTest, EachPanelOpensInTheFolderItWasLastUsedIn)
{
    // Two separate folders: if both panels shared one remembered folder, one of the last two
    // checks would fail.
    QTemporaryDir other;
    const QString imported = writeFile(dir.filePath("names.txt"), "a@b.test");
    QFileDialog* panel = openPanel("actionImportText");
    ASSERT_NE(panel, nullptr);
    panel->selectFile(imported);
    // QFileDialog declares accept() protected, but it is public in QDialog. The call is virtual,
    // so the file dialog's own version still runs.
    static_cast<QDialog*>(panel)->accept();
    ASSERT_TRUE(waitUntil([&] { return visibleSheet<QFileDialog>(ui.window.get()) == nullptr; }));

    panel = openPanel("actionExport");
    ASSERT_NE(panel, nullptr);
    panel->selectFile(QDir(other.path()).filePath("report.txt"));
    static_cast<QDialog*>(panel)->accept();
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(QDir(other.path()).filePath("report.txt")); }));

    panel = openPanel("actionImportText");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(QDir(panel->directory()), QDir(dir.path()));
    panel->reject();
    panel = openPanel("actionExport");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(QDir(panel->directory()), QDir(other.path()));
    panel->reject();
}

} // namespace
