// The program under a German locale (the test runs with LANG=de_DE.UTF-8): the string table in
// German, with the English text for nothing, and Qt's own buttons in German where Debian's Qt
// translations are installed.
#include "gui/mainwindow/QVController.h"
#include "support/Interface.h"
#include "support/PrintQString.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(GermanInterfaceTest, ShowsTheStringTableInGerman)
{
    ASSERT_EQ(QLocale().language(), QLocale::German) << "run with LANG=de_DE.UTF-8";
    EXPECT_EQ(qtTrId("cancel"), "Abbrechen");
    EXPECT_EQ(qtTrId("numberOfEmails", 3), "3 Adressen");

    LoadedInterface ui = showMainInterface();
    QStringList menus;
    for (QAction* action : ui.window->findChild<QMenuBar*>()->actions())
        menus.append(action->text());
    EXPECT_TRUE(menus.contains("&Datei")) << menus.join(", ").toStdString();
    EXPECT_TRUE(menus.contains("&Bearbeiten")) << menus.join(", ").toStdString();
}

TEST(GermanInterfaceTest, QtsOwnTextsAreGermanWhereInstalled)
{
    const QString qtTable = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_de.qm";
    if (!QFile::exists(qtTable))
        GTEST_SKIP() << qtTable.toStdString() << " is not installed (qt6-translations-l10n)";
    QDialogButtonBox box(QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().remove('&'), "Abbrechen");
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text().remove('&'), "Speichern");
}

} // namespace
