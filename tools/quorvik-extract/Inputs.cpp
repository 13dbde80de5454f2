// Reading the inputs of quorvik-extract.
#include "Inputs.h"

#include "WorkSetFiles.h"
#include "documents/DocumentReader.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <sys/mman.h>

namespace {

// The whole file mapped read-only, its pages loaded at once; nullptr when it cannot be mapped.
std::shared_ptr<const void> mapWhole(QFile& file, qint64 size)
{
    void* address = mmap(nullptr, std::size_t(size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, file.handle(), 0);
    if (address == MAP_FAILED)
        return nullptr;
    return std::shared_ptr<const void>(address, [size](const void* a) { munmap(const_cast<void*>(a), std::size_t(size)); });
}

// The file's bytes, mapped when it is a regular file.
Input readBytes(const QString& path)
{
    Input input{path, {}, {}, {}};
    QFile file(path);
    const bool opened = path.isEmpty() ? file.open(stdin, QIODevice::ReadOnly) : file.open(QIODevice::ReadOnly);
    if (!opened) {
        input.error = file.errorString();
        return input;
    }
    const qint64 size = file.isSequential() ? 0 : file.size();
    if (size > 0 && (input.mapping = mapWhole(file, size))) {
        input.bytes = QByteArray::fromRawData(static_cast<const char*>(input.mapping.get()), qsizetype(size));
        return input;
    }
    input.bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        input.error = file.errorString();
    return input;
}

} // namespace

Input readInput(const QString& path)
{
    Input input = readBytes(path);
    // RTF and Word documents are read as the import reads them; their text goes on as UTF-8.
    const QString extension = QFileInfo(path).suffix().toLower();
    if (input.error.isEmpty() && extension == "qvdc")
        return workSetText(std::move(input));
    if (!input.error.isEmpty() || (extension != "rtf" && extension != "doc"))
        return input;
    const platform::DocumentText document = platform::readDocumentBytes(input.bytes, extension);
    input.mapping.reset();
    input.bytes = document.ok() ? document.text.toUtf8() : QByteArray();
    input.error = document.error;
    return input;
}
