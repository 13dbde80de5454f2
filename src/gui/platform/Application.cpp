// The application object: events delivered under the exception handler, so that the loop goes on.
#include "gui/platform/Application.h"

#include "core/platform/ExceptionHandler.h"

namespace platform {

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ExceptionHandler::defaultExceptionHandler()->topLevelExceptionCaught(std::current_exception());
        return false;
    }
}

} // namespace platform
