// The mail component registered with the workspace under the name the mail-running check looks for.
#include "gui/mailing/MailWorkspace.h"

#include "core/mail/MailApplication.h"
#include "gui/platform/Workspace.h"

void registerMailApplication()
{
    using platform::MailApplication;
    platform::Workspace::sharedWorkspace().registerApplication(
        QStringLiteral("Mail"), MailApplication::bundleIdentifier, [] {
            return MailApplication::applicationWithBundleIdentifier(MailApplication::bundleIdentifier)->isRunning();
        });
}
