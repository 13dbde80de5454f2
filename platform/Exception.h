// Exceptions of the platform layer: each carries a name (what kind of failure) and a reason (what
// happened), the two things the crash reporter and the alerts show.
#pragma once

#include <QString>

#include <exception>
#include <string>

namespace platform {

class Exception : public std::exception
{
public:
    Exception(QString name, QString reason);

    const QString& name() const noexcept { return name_; }
    const QString& reason() const noexcept { return reason_; }
    // The reason in UTF-8.
    const char* what() const noexcept override;

private:
    QString name_;
    QString reason_;
    std::string what_;
};

} // namespace platform
