#include "support/Interface.h"

#include "main/MainInterface.h"
#include "main/QVController.h"

#include <QElapsedTimer>

LoadedInterface showMainInterface()
{
    LoadedInterface loaded;
    loaded.window = loadMainInterface();
    loaded.controller = QVController::shared();
    loaded.window->show();
    (void)QTest::qWaitForWindowExposed(loaded.window.get());
    return loaded;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}
