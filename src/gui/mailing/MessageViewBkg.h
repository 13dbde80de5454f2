// The message sheet's background view: a box in the base colour with a thin frame around the subject
// field, which lies directly inside it.
#pragma once

#include <QPointer>
#include <QWidget>

class MessageViewBkg : public QWidget
{
    Q_OBJECT
public:
    explicit MessageViewBkg(QWidget* parent = nullptr);

    void setSubjectFiled(QWidget* field);
    QWidget* subjectFiled() const { return subjectFiled_m; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> subjectFiled_m;
};
