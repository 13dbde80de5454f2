// The Edit menu's commands (Undo, Redo, Cut, Copy, Paste, Select All), sent to the widget with the
// keyboard focus as a menu sends them along its responder chain: each action is enabled exactly
// while that widget can carry its command out, and a widget that has no such command (a pop-up,
// a button) gets none.
#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <array>

class QAction;
class QWidget;

namespace platform {

class EditCommands : public QObject
{
    Q_OBJECT
public:
    enum Command { Undo, Redo, Cut, Copy, Paste, SelectAll };
    static constexpr int commandCount = SelectAll + 1;

    // The actions, in the order of Command; a null one is left out.
    EditCommands(const std::array<QAction*, commandCount>& actions, QObject* parent = nullptr);

    // Whether the widget can carry out the command now, and carrying it out (nothing when it
    // cannot).
    static bool canPerform(QWidget* widget, Command command);
    static void perform(QWidget* widget, Command command);

    // Enables each action as the focus widget allows.
    void update();

private:
    void watch(QWidget* focus);

    std::array<QPointer<QAction>, commandCount> actions_;
    QList<QMetaObject::Connection> watched_;
};

} // namespace platform
