// Alert sheets: the return code of each button and of Escape, and the window of a dialog.
#include "gui/platform/Alert.h"

#include "support/Interface.h"

#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include <optional>

namespace {

class AlertTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(400, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // Begins an alert with the buttons; the end handler stores the return code.
    QMessageBox* begin(const QStringList& titles, std::optional<int> escapeReturnCode = std::nullopt)
    {
        platform::Alert alert;
        alert.setMessageText("Message");
        for (const QString& title : titles)
            alert.addButtonWithTitle(title);
        if (escapeReturnCode)
            alert.setEscapeReturnCode(*escapeReturnCode);
        QMessageBox* box = alert.beginSheetModalForWindow(&window, [this](int code) { returnCode = code; });
        EXPECT_TRUE(waitUntil([box] { return box->isVisible(); }));
        return box;
    }

    QWidget window;
    std::optional<int> returnCode;
};

TEST_F(AlertTest, EscapeChoosesTheHarmlessButton)
{
    struct Case {
        QStringList titles;
        std::optional<int> escapeReturnCode;
        int expected;
    };
    const Case cases[] = {
        {{QString()}, std::nullopt, 1},               // OK alone
        {{QString(), "Save List…"}, std::nullopt, 1}, // OK, never the save panel
        {{"Later", "Open Mail"}, std::nullopt, 1},    // Later, never the launch
        {{"Save", "Cancel", "Don't Save"}, std::nullopt, 1},
        {{"Replace", "Cancel"}, 0, 0}, // Cancel where the default replaces
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles.join(", ").toStdString());
        returnCode.reset();
        QMessageBox* box = begin(c.titles, c.escapeReturnCode);
        QTest::keyClick(box, Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([this] { return returnCode.has_value(); }));
        EXPECT_EQ(*returnCode, c.expected);
    }
}

TEST_F(AlertTest, EachButtonGivesItsReturnCode)
{
    const QStringList titles = {"Default", "Alternate", "Other"};
    const int expected[] = {1, 0, -1};
    for (int i = 0; i < titles.size(); ++i) {
        returnCode.reset();
        QMessageBox* box = begin(titles);
        QAbstractButton* button = nullptr;
        for (QAbstractButton* candidate : box->buttons())
            if (candidate->text() == titles[i])
                button = candidate;
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(box->defaultButton() == button, i == 0);
        button->click();
        ASSERT_TRUE(waitUntil([this] { return returnCode.has_value(); }));
        EXPECT_EQ(*returnCode, expected[i]) << titles[i].toStdString();
    }
}

TEST_F(AlertTest, AlertHasTheWindowOfADialog)
{
    QMessageBox* box = begin({QString()});
    const Qt::WindowFlags flags = box->windowFlags();
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    // Without the customize hint the window manager picks the title bar's buttons itself.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    box->button(QMessageBox::Ok)->click();
}

// A word far longer than a line, such as a file name of a megabyte, is shown elided in the middle,
// its start and end kept; the words around it, and a pair of surrogates at the cut, stay whole.
TEST_F(AlertTest, LongWordsAreElidedInTheMiddle)
{
    const QString pair = QString::fromUtf8("\U0001F600");
    const QString name = "start" + pair.repeated(500000) + "end";
    platform::Alert alert;
    alert.setMessageText(QString::fromUtf8("\u201c%1\u201d could not be opened.").arg(name));
    // An address to copy stays whole in the informative text.
    const QString address = "https://www.example.org/" + QString(1000, 'a');
    alert.setInformativeText("No such file or directory: " + address);
    QMessageBox* box = alert.beginSheetModalForWindow(&window);
    const QString text = box->text();
    EXPECT_LT(text.size(), 200);
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("\u201cstart") + pair)) << text.left(20).toStdString();
    EXPECT_TRUE(text.endsWith(QString::fromUtf8("end\u201d could not be opened."))) << text.right(40).toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8("\u2026")));
    EXPECT_FALSE(text.toUcs4().contains(0xFFFD)) << "no surrogate cut in half";
    EXPECT_EQ(box->informativeText(), "No such file or directory: " + address);
    box->button(QMessageBox::Ok)->click();
}

} // namespace
