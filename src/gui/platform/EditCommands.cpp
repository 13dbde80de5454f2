// The Edit commands for the text widgets the windows use: plain and rich text views and one-line
// fields (an editable combo box edits through its line edit).
#include "gui/platform/EditCommands.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QUndoStack>

namespace platform {

namespace {

// What the focus widget edits: an editable combo box's line edit stands for the box.
QWidget* editor(QWidget* widget)
{
    if (auto* combo = qobject_cast<QComboBox*>(widget))
        return combo->lineEdit();
    return widget;
}

// QPlainTextEdit and QTextEdit share these calls without a common base class; QLineEdit shares
// the commands' names.
template <typename View>
bool canPerformIn(const View* view, EditCommands::Command command)
{
    const bool editable = !view->isReadOnly();
    const bool selection = view->textCursor().hasSelection();
    switch (command) {
    case EditCommands::Undo: return editable && view->document()->isUndoAvailable();
    case EditCommands::Redo: return editable && view->document()->isRedoAvailable();
    case EditCommands::Cut: return editable && selection;
    case EditCommands::Copy: return selection;
    case EditCommands::Paste: return editable && view->canPaste();
    case EditCommands::SelectAll: return !view->document()->isEmpty();
    }
    return false;
}

template <typename View>
void performIn(View* view, EditCommands::Command command)
{
    switch (command) {
    case EditCommands::Undo: return view->undo();
    case EditCommands::Redo: return view->redo();
    case EditCommands::Cut: return view->cut();
    case EditCommands::Copy: return view->copy();
    case EditCommands::Paste: return view->paste();
    case EditCommands::SelectAll: return view->selectAll();
    }
}

bool canPerformIn(const QLineEdit* field, EditCommands::Command command)
{
    const bool editable = !field->isReadOnly();
    // A password field gives nothing away.
    const bool selection = field->hasSelectedText() && field->echoMode() == QLineEdit::Normal;
    switch (command) {
    case EditCommands::Undo: return editable && field->isUndoAvailable();
    case EditCommands::Redo: return editable && field->isRedoAvailable();
    case EditCommands::Cut: return editable && selection;
    case EditCommands::Copy: return selection;
    case EditCommands::Paste: {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        return editable && data && data->hasText();
    }
    case EditCommands::SelectAll: return !field->text().isEmpty();
    }
    return false;
}

} // namespace

EditCommands::EditCommands(const std::array<QAction*, commandCount>& actions, QObject* parent) : QObject(parent)
{
    for (int command = 0; command < commandCount; ++command) {
        QAction* action = actions[command];
        actions_[command] = action;
        if (action)
            connect(action, &QAction::triggered, this, [this, command] { carryOut(Command(command)); });
    }
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (!qobject_cast<QMenuBar*>(now) && !qobject_cast<QMenu*>(now))
            watch(now);
    });
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &EditCommands::update);
    watch(QApplication::focusWidget());
}

bool EditCommands::canPerform(QWidget* widget, Command command)
{
    widget = editor(widget);
    if (auto* view = qobject_cast<QPlainTextEdit*>(widget))
        return canPerformIn(view, command);
    if (auto* view = qobject_cast<QTextEdit*>(widget))
        return canPerformIn(view, command);
    if (auto* field = qobject_cast<QLineEdit*>(widget))
        return canPerformIn(field, command);
    return false;
}

void EditCommands::perform(QWidget* widget, Command command)
{
    if (!canPerform(widget, command))
        return;
    widget = editor(widget);
    if (auto* view = qobject_cast<QPlainTextEdit*>(widget))
        performIn(view, command);
    else if (auto* view = qobject_cast<QTextEdit*>(widget))
        performIn(view, command);
    else if (auto* field = qobject_cast<QLineEdit*>(widget))
        performIn(field, command);
}

void EditCommands::setWindowUndoStack(QUndoStack* stack)
{
    windowUndo_ = stack;
    connect(stack, &QUndoStack::canUndoChanged, this, &EditCommands::update);
    connect(stack, &QUndoStack::canRedoChanged, this, &EditCommands::update);
    // A text field takes Ctrl+Z for itself before any menu sees it.
    qApp->installEventFilter(this);
    update();
}

bool EditCommands::windowCan(Command command) const
{
    if (!windowUndo_)
        return false;
    return (command == Undo && windowUndo_->canUndo()) || (command == Redo && windowUndo_->canRedo());
}

void EditCommands::carryOut(Command command)
{
    if (windowCan(command))
        command == Undo ? windowUndo_->undo() : windowUndo_->redo();
    else
        perform(target_, command);
}

bool EditCommands::eventFilter(QObject* watched, QEvent* event)
{
    // Left unaccepted, the key goes to the menu's shortcut, which carries out the window's step.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->matches(QKeySequence::Undo) && windowCan(Undo)) ||
            (key->matches(QKeySequence::Redo) && windowCan(Redo)))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

void EditCommands::update()
{
    for (int command = 0; command < commandCount; ++command)
        if (actions_[command])
            actions_[command]->setEnabled(windowCan(Command(command)) || canPerform(target_, Command(command)));
}

void EditCommands::watch(QWidget* focus)
{
    for (const QMetaObject::Connection& connection : std::as_const(watched_))
        disconnect(connection);
    watched_.clear();
    target_ = focus;

    // What the focus widget can do changes with its text, its undo history and its selection. The
    // document is watched rather than the view, whose signals are held back while the program
    // itself changes the text.
    QWidget* widget = editor(focus);
    auto watchDocument = [this](QTextDocument* document) {
        watched_ << connect(document, &QTextDocument::contentsChanged, this, &EditCommands::update)
                 << connect(document, &QTextDocument::undoAvailable, this, &EditCommands::update)
                 << connect(document, &QTextDocument::redoAvailable, this, &EditCommands::update);
    };
    if (auto* view = qobject_cast<QPlainTextEdit*>(widget)) {
        watchDocument(view->document());
        watched_ << connect(view, &QPlainTextEdit::selectionChanged, this, &EditCommands::update);
    } else if (auto* view = qobject_cast<QTextEdit*>(widget)) {
        watchDocument(view->document());
        watched_ << connect(view, &QTextEdit::selectionChanged, this, &EditCommands::update);
    } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        watched_ << connect(field, &QLineEdit::textChanged, this, &EditCommands::update)
                 << connect(field, &QLineEdit::selectionChanged, this, &EditCommands::update);
    }
    update();
}

} // namespace platform
