// Base of the window controllers: a QObject that answers its window's actions. It owns nothing of
// the window's widgets; the interface file's owner does.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace platform {

class WindowController : public QObject
{
    Q_OBJECT
public:
    explicit WindowController(QWidget* window = nullptr, QObject* parent = nullptr);

    QWidget* window() const { return window_; }
    // Makes this the controller of the window, which windowController() then answers.
    void setWindow(QWidget* window);
    // The controller of a window, or null when it has none of type T.
    template <typename T>
    static T* windowController(const QWidget* window)
    {
        return window ? qobject_cast<T*>(window->property("windowController").value<QObject*>()) : nullptr;
    }
    // Brings the window on screen and to the front.
    void showWindow(QObject* sender);

private:
    QPointer<QWidget> window_;
};

} // namespace platform
