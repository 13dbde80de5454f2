// Exceptions of the platform layer: a name and a reason.
#include "platform/Exception.h"

namespace platform {

Exception::Exception(QString name, QString reason)
    : name_(std::move(name))
    , reason_(std::move(reason))
    , what_(reason_.toStdString())
{
}

const char* Exception::what() const noexcept
{
    return what_.c_str();
}

} // namespace platform
