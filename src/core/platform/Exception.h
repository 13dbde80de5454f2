// Exceptions of the platform layer: each carries a name (what kind of failure) and a reason (what
// happened), the two things the crash reporter and the alerts show, and additional information:
// the exception hook keeps the raising point's return addresses there under NSStackTraceKey.
#pragma once

#include <QString>
#include <QVariantMap>

#include <exception>
#include <string>

namespace platform {

// The return addresses of the raising point as hexadecimal texts separated by blanks.
inline const QString NSStackTraceKey = QStringLiteral("NSStackTraceKey");

class Exception : public std::exception
{
public:
    Exception(QString name, QString reason, QVariantMap userInfo = {});

    const QString& name() const noexcept { return name_; }
    const QString& reason() const noexcept { return reason_; }
    const QVariantMap& userInfo() const noexcept { return userInfo_; }
    // The reason in UTF-8.
    const char* what() const noexcept override;

private:
    QString name_;
    QString reason_;
    QVariantMap userInfo_;
    std::string what_;
};

} // namespace platform
