// Fuzz target: a saved web page read as the import reads it, charset sniffing and mailto links
// included, in time linear in the input.
#include "core/documents/HtmlDocument.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::readHtml(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
