// Loads the string table for the user's language: the English table always, the table of the first
// of the user's interface languages that has one over it (an id it lacks shows the English text),
// and Qt's own translations of its dialogs and buttons in that language where they are installed.
#include "core/platform/StringTable.h"

#include "core/platform/SystemLog.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <functional>

namespace platform {

namespace {

// A translator loaded from a file, installed into the application; null when there is none.
QTranslator* installTranslator(const std::function<bool(QTranslator&)>& load)
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (!load(*translator)) {
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

} // namespace

bool installStringTable()
{
    static QTranslator* table = nullptr;
    if (table)
        return true;
    table = installTranslator([](QTranslator& t) { return t.load(QStringLiteral(":/i18n/quorvik_en.qm")); });
    if (!table) {
        systemLog("The string table :/i18n/quorvik_en.qm could not be loaded");
        return false;
    }
    const QLocale locale;
    // English is the table itself; any other language's table is installed above it.
    installTranslator([&](QTranslator& t) {
        return t.load(locale, QStringLiteral("quorvik"), QStringLiteral("_"), QStringLiteral(":/i18n")) &&
            t.language() != QLatin1String("en");
    });
    installTranslator([&](QTranslator& t) {
        return t.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    });
    return true;
}

} // namespace platform
