// Registering the application's help book, from its bundle, at start-up.
#include "gui/about/HelpBook.h"

#include "core/platform/Bundle.h"
#include "gui/platform/Help.h"

#include <QFileInfo>

int RegisterMyHelpBook()
{
    const platform::Bundle& bundle = platform::Bundle::mainBundle();
    if (bundle.bundlePath().isEmpty() || !QFileInfo(bundle.resourcePath()).isDir())
        return platform::Help::fnfErr;
    return platform::Help::sharedHelp().registerHelpBook(bundle);
}
