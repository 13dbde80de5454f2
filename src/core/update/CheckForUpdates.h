// The update-information loader: fetches the update file from the program's web server at most
// once every 48 hours, keeps what it read and answers questions about the version it offers.
#pragma once

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QNetworkReply;

class CheckForUpdates : public QObject
{
    Q_OBJECT
public:
    static constexpr double intervalBetweenVersionChecks_s = 172800.0;
    // An update file is a few kilobytes; anything past this is not one.
    static constexpr qint64 maximumDownloadSize = 1024 * 1024;

    // Settings of the preferences file, with their defaults: "Update/url" (HTTPS on the program's
    // server), "Update/reachabilityHost" (the update server's host), "Update/check" (off until the
    // user has answered the start-up question; the About window's check box changes it) and
    // "Update/timeout" (30 seconds).
    static QString updateInformationURL();
    static QString reachabilityHost();
    static bool checksEnabled();
    // Whether the user has said yet if the program may look for new versions.
    static bool checksAnswered();
    static void setChecksEnabled(bool enabled);
    static int transferTimeoutMs();

    // The delegate hears infoLoaded(bool) if it has such an invokable method; it is not owned.
    CheckForUpdates(const QString& pathToVersionCheck, QObject* delegate, QObject* parent = nullptr);
    ~CheckForUpdates() override;

    // Starts a check if one is due and none is running; returns at once.
    void versionCheck();

    // The reachability test: resolves the host without blocking and answers, in the context's
    // thread, whether a route to it exists. A name lookup may take the resolver's whole time-out,
    // which must not hold up the user interface.
    static void internetOnline(QObject* context, std::function<void(bool online)> answer);

    bool hasNewVersionInfo() const;
    float versionNumber() const;
    // The texts of the update file; null when the key is missing.
    QString downloadPathString() const;
    QString titleOfMessage() const;
    QString newFeatures() const;
    QString bugFixes() const;
    static QString createStringFromArray(const QStringList& items);

    const std::optional<QVariantMap>& updateInfo() const { return updateInfo_m; }
    void setUpdateInfo(const std::optional<QVariantMap>& info);
    QDateTime lastVersionCheck() const { return lastVersionCheck_m; }
    void setLastVersionCheck(const QDateTime& date);
    QString tempDownloadLocation() const { return tempDownloadLocation_m; }
    bool isChecking() const { return checking_; }

    void clearVersionCheckData();

    // Download callbacks.
    void downloadDidFinish(QNetworkReply* download);
    void downloadDidFailWithError(QNetworkReply* download, const QString& error);

    void infoLoaded(bool loaded);

private:
    void startDownload();
    QString listText(const char* key) const;

    QString versionPathFile_m;
    QDateTime lastVersionCheck_m;
    QString tempDownloadLocation_m;
    std::optional<QVariantMap> updateInfo_m;
    QPointer<QObject> delegate;

    QNetworkAccessManager network_;
    bool checking_ = false;
};
