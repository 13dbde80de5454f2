// Fuzz target: the Word 97-2003 reader and its compound-file container must return on any bytes,
// without reading outside them or allocating more than they justify.
#include "core/documents/WordDocument.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::readWordDocument(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
