// Fuzz target: the OpenDocument reader must refuse or read any bytes, its zip container and XML
// included, without unbounded memory.
#include "core/documents/OfficeDocument.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::readOdt(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
