// Fuzz target: the os-release reader behind the crash report's system line.
#include "core/crash/OSRelease.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    crash::parseOSRelease(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
