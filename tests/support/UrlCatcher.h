// Catches the web addresses the program hands to the desktop, in place of a browser: register it
// with QDesktopServices::setUrlHandler for the schemes a test watches.
#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};
