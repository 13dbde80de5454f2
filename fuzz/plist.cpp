// Fuzz target: a property list from outside (Mail's preferences, the update file, work sets),
// XML or binary, read as the program reads it.
#include "core/formats/PropertyList.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    (void)platform::readPropertyList(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
