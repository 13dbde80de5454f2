// Installing the compiled string table into the application.
#include "platform/StringTable.h"

#include "platform/SystemLog.h"

#include <QCoreApplication>
#include <QTranslator>

namespace platform {

bool installStringTable()
{
    // Set only after a successful load: a failed call can be repeated, and a later one installs
    // nothing twice.
    static QTranslator* table = nullptr;
    if (table)
        return true;
    // Needs the application object, which becomes the owner; installTranslator() itself takes no
    // ownership.
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!translator->load(":/i18n/quorvik_en.qm")) {
        systemLog("The string table :/i18n/quorvik_en.qm could not be loaded");
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    table = translator;
    return true;
}

} // namespace platform
