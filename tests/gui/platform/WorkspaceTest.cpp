// The workspace: the registered mail component, "Mail", among the running applications exactly
// while the stores of Mail's enabled accounts open, which web addresses it opens, and the alert
// with the address when no browser can be started for it.
#include "gui/platform/Workspace.h"

#include "gui/mailing/MailWorkspace.h"
#include "support/FakeXdgOpen.h"
#include "support/Interface.h"
#include "support/MailFixtures.h"

#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using platform::Workspace;

bool mailIsListed()
{
    const QList<QVariantMap> running = Workspace::sharedWorkspace().launchedApplications();
    return std::any_of(running.begin(), running.end(),
                       [](const QVariantMap& record) { return record.value("NSApplicationName") == "Mail"; });
}

class WorkspaceTest : public ::testing::Test
{
protected:
    void SetUp() override { registerMailApplication(); }
    void TearDown() override { QFile::remove(platform::mailPreferencesPath()); }
    QTemporaryDir folder;
};

TEST_F(WorkspaceTest, MailRunsExactlyWhileTheStoresOfItsEnabledAccountsOpen)
{
    const QString present = folder.filePath("present");
    const QString missing = folder.filePath("missing");
    const QString notAMaildir = folder.filePath("plain-folder");
    mailtest::makeMaildir(present);
    QDir().mkpath(notAMaildir + "/cur");
    struct Case {
        const char* what;
        QVariantList accounts;
        bool runs;
    };
    const Case cases[] = {
        {"every enabled store opens", {mailtest::maildirAccount("A", present, {"a@example.org"})}, true},
        {"an enabled store is missing",
         {mailtest::maildirAccount("A", present, {"a@example.org"}),
          mailtest::maildirAccount("B", missing, {"b@example.org"})},
         false},
        {"a folder without new/ and tmp/", {mailtest::maildirAccount("A", notAMaildir, {"a@example.org"})}, false},
        {"only a disabled store is missing", {mailtest::maildirAccount("B", missing, {"b@example.org"}, false)}, true},
        {"an account kept elsewhere has no store here",
         {QVariantMap{{"AccountName", "I"}, {"AccountType", "IMAPAccount"}, {"Hostname", "imap.example.org"}}},
         true},
        {"no account at all", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mailtest::writeMailPreferences(c.accounts);
        EXPECT_EQ(mailIsListed(), c.runs);
    }
    mailtest::writeFile(platform::mailPreferencesPath(), "not a property list");
    EXPECT_FALSE(mailIsListed());
}

TEST_F(WorkspaceTest, AddressesFromOutsideOpenOnlyOnTheWeb)
{
    FakeXdgOpen xdgOpen;
    QWidget window;
    struct Case {
        QString url;
        Workspace::UrlOrigin origin;
        bool opens;
    };
    // Each address opened is awaited before the next case, so that one wrongly handed over shows
    // before the next one that opens; a case that opens comes last.
    const Case cases[] = {
        {"http://example.org/download", Workspace::UrlOrigin::Outside, true},
        {"file:///etc/passwd", Workspace::UrlOrigin::Outside, false},
        {"mailto:someone@example.org", Workspace::UrlOrigin::Outside, false},
        {"javascript:alert(1)", Workspace::UrlOrigin::Outside, false},
        {"mailto:support@example.org", Workspace::UrlOrigin::Program, true},
        {"HTTPS://example.org/a b?q=\u00e9", Workspace::UrlOrigin::Outside, true},
    };
    QStringList expected;
    for (const Case& c : cases) {
        EXPECT_EQ(Workspace::sharedWorkspace().openURL(QUrl(c.url), c.origin, &window), c.opens) << c.url.toStdString();
        if (c.opens) {
            expected.append(QString::fromLatin1(QUrl(c.url).toEncoded()));
            EXPECT_EQ(xdgOpen.opened(expected.size()), expected);
        }
    }
    // The address reaches xdg-open as one argument, encoded.
    EXPECT_EQ(expected.last(), "https://example.org/a%20b?q=%C3%A9");
    QTest::qWait(50);
    EXPECT_EQ(visibleSheet<QMessageBox>(&window), nullptr);
}

// The alert's informative text, which holds the address, once it has shown on the window.
QString alertText(QWidget* window)
{
    QMessageBox* box = nullptr;
    if (!waitUntil([&] { return (box = visibleSheet<QMessageBox>(window)) != nullptr; }))
        return {};
    auto* label = box->findChild<QLabel*>("qt_msgbox_informativelabel");
    EXPECT_TRUE(label->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
    EXPECT_TRUE(label->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
    const QString text = label->text();
    box->close();
    return text;
}

TEST_F(WorkspaceTest, AnAddressNoBrowserTakesIsShownInAnAlertToCopy)
{
    const QString address = QStringLiteral("https://www.example.org/quorvik/support.html");
    QWidget window;
    window.show();
    {
        // xdg-open finds no method: it starts, then ends with status 3.
        FakeXdgOpen failing(3);
        EXPECT_TRUE(Workspace::sharedWorkspace().openURL(QUrl(address), Workspace::UrlOrigin::Outside, &window));
        const QString text = alertText(&window);
        EXPECT_TRUE(text.contains(address)) << text.toStdString();
        EXPECT_TRUE(text.contains("status 3")) << text.toStdString();
        EXPECT_EQ(failing.opened(), QStringList{address});
    }
    {
        // No xdg-open at all.
        QTemporaryDir empty;
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(empty.path()));
        EXPECT_FALSE(Workspace::sharedWorkspace().openURL(QUrl(address), Workspace::UrlOrigin::Outside, &window));
        qputenv("PATH", path);
        const QString text = alertText(&window);
        EXPECT_TRUE(text.contains(address)) << text.toStdString();
        EXPECT_TRUE(text.contains("xdg-utils")) << text.toStdString();
    }
    {
        // The window goes before xdg-open ends: nothing is shown, nothing is left behind.
        FakeXdgOpen failing(3);
        auto gone = std::make_unique<QWidget>();
        EXPECT_TRUE(Workspace::sharedWorkspace().openURL(QUrl(address), Workspace::UrlOrigin::Outside, gone.get()));
        gone.reset();
        EXPECT_EQ(failing.opened(1), QStringList{address});
        QTest::qWait(50);
    }
}

} // namespace
