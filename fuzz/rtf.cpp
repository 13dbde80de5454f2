// Fuzz target: the RTF reader must return, in time linear in the input, on any bytes.
#include "core/documents/RtfReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::readRtf(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
