// Fuzz target: a PDF read through poppler as the import reads it.
#include "core/documents/PdfDocument.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::readPdf(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
