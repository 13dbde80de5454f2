// Outlets: a controller's field is the widget of the interface file whose objectName is the
// field's name. A missing one is logged, since the interface file and the code disagree.
#pragma once

#include "platform/SystemLog.h"

#include <QObject>

namespace platform {

template <typename T>
T* outlet(const QObject* root, const char* name)
{
    T* object = root ? root->findChild<T*>(QLatin1String(name)) : nullptr;
    if (!object)
        systemLog(QString("Interface file: outlet %1 is missing").arg(QLatin1String(name)));
    return object;
}

} // namespace platform
