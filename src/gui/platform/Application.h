// The application object: a QApplication whose event delivery is the event loop's top-level
// exception handler, so that an exception escaping an event handler goes to the exception hook
// and the loop goes on.
#pragma once

#include <QApplication>

namespace platform {

class Application : public QApplication
{
    Q_OBJECT
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace platform
