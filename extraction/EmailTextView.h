// A content pane's text view: the platform's plain-text view, except that files dropped on it are
// handed to the pane to import instead of being pasted as their addresses.
#pragma once

#include <QPlainTextEdit>
#include <QStringList>

class EmailTextView : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit EmailTextView(QWidget* parent = nullptr);

    // The local files a drop or paste carries, in its order; empty when it carries anything else.
    static QStringList localFiles(const QMimeData* source);

signals:
    void filesDropped(const QStringList& paths);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
