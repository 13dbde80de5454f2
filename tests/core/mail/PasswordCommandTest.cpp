// An account's password command, run as a real child process: its first line is the password,
// and a command that prints without end, or without ending its line, is stopped.
#include "core/mail/MailPasswords.h"
#include "core/mail/MailPreferences.h"
#include "core/mail/MailScriptingError.h"
#include "support/PrintQString.h"

#include <QElapsedTimer>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

using platform::MailService;

TEST(PasswordCommandTest, OnlyTheFirstLineIsReadAndAnEndlessCommandIsStopped)
{
    // Long enough that only the line cap can end the endless commands in time.
    QSettings().setValue("mailCommandTimeout", 60);
    struct Case {
        const char* what;
        QString command;
        QString password; // empty: refused, the reason holding `reason`
        QString reason;
    };
    const Case cases[] = {
        {"one line", "/bin/echo secret", "secret", {}},
        {"no line end", "/bin/echo -n secret", "secret", {}},
        {"endless output after the line", R"(/bin/sh -c "echo secret; exec cat /dev/zero")", "secret", {}},
        {"endless output without a line end", "/bin/cat /dev/zero", {}, "4 KB"},
        {"a line longer than any password", R"(/bin/sh -c "head -c 5000 /dev/zero | tr '\\0' a")", {}, "4 KB"},
        {"a line, then a failure", R"(/bin/sh -c "echo not-a-password; exit 3")", {}, "exit status 3"},
        {"nothing", "/bin/true", {}, "no password"},
        {"a line, then its output closed", R"(/bin/sh -c "echo secret; exec >&-; sleep 30")", "secret", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::MailAccountSettings account;
        account.name = "Work";
        account.passwordCommand = c.command;
        QElapsedTimer clock;
        clock.start();
        try {
            EXPECT_EQ(platform::mailPassword(account, MailService::Store), c.password);
            EXPECT_FALSE(c.password.isEmpty());
        } catch (const platform::MailScriptingError& failure) {
            EXPECT_TRUE(c.password.isEmpty()) << failure.reason().toStdString();
            EXPECT_TRUE(failure.reason().contains(c.reason) && failure.reason().contains("\"Work\""))
                << failure.reason().toStdString();
        }
        EXPECT_LT(clock.elapsed(), 20000) << "stopped well before its deadline";
    }
    QSettings().remove("mailCommandTimeout");
}

} // namespace
