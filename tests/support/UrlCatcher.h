// Test helper for web addresses: a handler of URL schemes that notes what it is asked to open
// (set with QDesktopServices::setUrlHandler), so that no browser starts.
#pragma once

#include <QDesktopServices>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Catches the schemes until it goes.
    explicit UrlCatcher(const QStringList& schemes = {"http", "https", "file", "mailto", "javascript"})
        : schemes_(schemes)
    {
        for (const QString& scheme : schemes_)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~UrlCatcher() override
    {
        for (const QString& scheme : schemes_)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }

private:
    QStringList schemes_;
};
