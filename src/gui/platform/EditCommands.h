// The Edit menu's commands (Undo, Redo, Cut, Copy, Paste, Select All), sent to the widget with the
// keyboard focus as a menu sends them along its responder chain (the menu bar, which takes the focus
// while Alt and the keys walk it, passes them on to the widget it took it from): each action is enabled exactly
// while that widget can carry its command out, and a widget that has no such command (a pop-up,
// a button) gets none.
#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <array>

class QAction;
class QUndoStack;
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

    // A window's own undo history, for changes that span several fields: while it can undo or
    // redo, Undo and Redo (menu and keys) act on it rather than on the focus widget. Its owner
    // clears it when a field is edited, so that it holds only the last change.
    void setWindowUndoStack(QUndoStack* stack);

    // Enables each action as the focus widget allows.
    void update();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWidget* focus);
    // Carries out the command on the window's history when it can, else on the focus widget.
    void carryOut(Command command);
    bool windowCan(Command command) const;

    std::array<QPointer<QAction>, commandCount> actions_;
    // The widget the commands go to: the focus widget, or the one the menu bar took the focus from
    // while it is walked with the keys.
    QPointer<QWidget> target_;
    QList<QMetaObject::Connection> watched_;
    QPointer<QUndoStack> windowUndo_;
};

} // namespace platform
