// Exceptions of the platform layer: a name and a reason.
#include "core/platform/Exception.h"

namespace platform {

Exception::Exception(QString name, QString reason, QVariantMap userInfo)
    : name_(std::move(name)), reason_(std::move(reason)), userInfo_(std::move(userInfo)), what_(reason_.toStdString())
{}

const char* Exception::what() const noexcept
{
    return what_.c_str();
}

} // namespace platform
