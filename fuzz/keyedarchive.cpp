// Fuzz target: the keyed unarchiver, through the work set's twelve keys, must return on any bytes
// in time and memory linear in them.
#include "core/formats/KeyedArchiver.h"
#include "core/worksets/WorkSet.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    readWorkSet(bytes);
    platform::KeyedUnarchiver unarchiver(bytes);
    unarchiver.decodeObjectForKey("root");
    return 0;
}
