// Loading quorvik-extract's module of documents, work sets and mail from its place beside the
// program: the same path relative to the program's file in the build tree and where it is installed.
#include "Formats.h"

#include "Inputs.h"

#include <QLibrary>

#include <cstdlib>
#include <filesystem>

namespace {

const ExtractFormats* load()
{
    // Never a path relative to the working folder: without the program's own path nothing is loaded.
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.is_absolute()) {
        printMessage(QStringLiteral("cannot find its module of documents and mail: %1")
                         .arg(QString::fromStdString(error.message())));
        std::exit(2);
    }
    const QString path =
        QString::fromStdString((program.parent_path() / QV_FORMATS_MODULE).lexically_normal().string());
    QLibrary module(path);
    const auto entry = reinterpret_cast<ExtractFormatsEntry>(module.resolve(extractFormatsEntryName));
    if (!entry) {
        printMessage(QStringLiteral("cannot load %1: %2").arg(path, module.errorString()));
        std::exit(2);
    }
    return entry();
}

} // namespace

const ExtractFormats& extractFormats()
{
    static const ExtractFormats* const formats = load();
    return *formats;
}
