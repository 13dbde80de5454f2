// Loading the update file: a reachability test, a download into a temporary file through the event
// loop, and reading the file as a property list.
#include "core/update/CheckForUpdates.h"

#include "core/formats/PropertyList.h"
#include "core/platform/SystemLog.h"

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QUuid>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace {

const QString defaultUpdateURL = QStringLiteral("https://www.quorvik.net/QVUpdate.plist");
constexpr double defaultTimeoutSeconds = 30.0;

// Whether the system has a route to the address: connecting a UDP socket asks the routing table
// and sends nothing.
bool routeExists(const QHostAddress& address)
{
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (address.protocol() == QAbstractSocket::IPv4Protocol) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(80);
        in->sin_addr.s_addr = htonl(address.toIPv4Address());
        length = sizeof(sockaddr_in);
    } else if (address.protocol() == QAbstractSocket::IPv6Protocol) {
        auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(80);
        const Q_IPV6ADDR bytes = address.toIPv6Address();
        memcpy(&in6->sin6_addr, bytes.c, sizeof(bytes.c));
        length = sizeof(sockaddr_in6);
    } else {
        return false;
    }
    const int fd = ::socket(storage.ss_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool routed = ::connect(fd, reinterpret_cast<sockaddr*>(&storage), length) == 0;
    ::close(fd);
    return routed;
}

// Errors for which the server answered with an error page: the download itself went through.
bool isServerAnswer(QNetworkReply::NetworkError error)
{
    return (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
        (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
}

} // namespace

QString CheckForUpdates::updateInformationURL()
{
    return QSettings().value("Update/url", defaultUpdateURL).toString();
}

QString CheckForUpdates::reachabilityHost()
{
    // By default the update server itself: its name is looked up for the download anyway.
    return QSettings().value("Update/reachabilityHost", QUrl(updateInformationURL()).host()).toString();
}

bool CheckForUpdates::checksEnabled()
{
    return QSettings().value("Update/check", false).toBool();
}

bool CheckForUpdates::checksAnswered()
{
    return QSettings().contains("Update/check");
}

void CheckForUpdates::setChecksEnabled(bool enabled)
{
    QSettings().setValue("Update/check", enabled);
}

int CheckForUpdates::transferTimeoutMs()
{
    bool ok = false;
    const double seconds = QSettings().value("Update/timeout", defaultTimeoutSeconds).toDouble(&ok);
    return int(std::lround(1000.0 *
                           (ok && seconds > 0 && seconds <= defaultTimeoutSeconds ? seconds : defaultTimeoutSeconds)));
}

CheckForUpdates::CheckForUpdates(const QString& pathToVersionCheck, QObject* delegate, QObject* parent)
    : QObject(parent), versionPathFile_m(pathToVersionCheck), delegate(delegate)
{}

CheckForUpdates::~CheckForUpdates()
{
    // A download still running goes with the network access manager, without a report.
    clearVersionCheckData();
}

void CheckForUpdates::versionCheck()
{
    if (checking_ || !checksEnabled())
        return;
    if (lastVersionCheck_m.isValid() &&
        lastVersionCheck_m.addSecs(qint64(intervalBetweenVersionChecks_s)) > QDateTime::currentDateTimeUtc())
        return;
    checking_ = true;
    internetOnline(this, [this](bool online) {
        if (online)
            startDownload();
        else
            checking_ = false;
    });
}

void CheckForUpdates::internetOnline(QObject* context, std::function<void(bool online)> answer)
{
    const QString host = reachabilityHost();
    if (host.isEmpty()) {
        QMetaObject::invokeMethod(
            context, [answer] { answer(false); }, Qt::QueuedConnection);
        return;
    }
    QHostInfo::lookupHost(host, context, [answer](const QHostInfo& info) {
        const QList<QHostAddress> addresses =
            info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>();
        answer(std::any_of(addresses.begin(), addresses.end(), routeExists));
    });
}

void CheckForUpdates::startDownload()
{
    const QUrl url(versionPathFile_m);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        checking_ = false;
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Proxies and the server's caches are asked for a fresh copy as well.
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    request.setTransferTimeout(transferTimeoutMs());

    tempDownloadLocation_m = QDir::tempPath() + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto file = std::make_shared<QFile>(tempDownloadLocation_m);
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        platform::systemLog(
            QStringLiteral("Update check: cannot create %1: %2").arg(tempDownloadLocation_m, file->errorString()));
        tempDownloadLocation_m.clear();
        checking_ = false;
        return;
    }

    QNetworkReply* reply = network_.get(request);
    auto refusal = std::make_shared<QString>();
    auto refuse = [reply, refusal](const QString& reason) {
        *refusal = reason;
        reply->abort();
    };
    const QString tooLarge = QStringLiteral("the file is larger than %1 bytes").arg(maximumDownloadSize);
    connect(reply, &QNetworkReply::downloadProgress, this, [refuse, tooLarge](qint64 received, qint64 total) {
        if (received > maximumDownloadSize || total > maximumDownloadSize)
            refuse(tooLarge);
    });
    connect(reply, &QNetworkReply::readyRead, this, [reply, file, refusal, refuse, tooLarge] {
        if (!refusal->isEmpty())
            return;
        if (file->size() + reply->bytesAvailable() > maximumDownloadSize)
            refuse(tooLarge);
        else if (file->write(reply->readAll()) < 0)
            refuse(file->errorString());
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, file, refusal] {
        reply->deleteLater();
        if (refusal->isEmpty() && reply->isOpen() && file->write(reply->readAll()) < 0)
            *refusal = file->errorString();
        file->close();
        if (!refusal->isEmpty())
            downloadDidFailWithError(reply, *refusal);
        else if (reply->error() == QNetworkReply::NoError || isServerAnswer(reply->error()))
            downloadDidFinish(reply);
        else
            downloadDidFailWithError(reply, reply->errorString());
    });
}

void CheckForUpdates::downloadDidFinish(QNetworkReply*)
{
    checking_ = false;
    QFile file(tempDownloadLocation_m);
    const QVariant content =
        file.open(QIODevice::ReadOnly) ? platform::readPropertyList(file.read(maximumDownloadSize)) : QVariant();
    const bool loaded = content.typeId() == QMetaType::QVariantMap;
    if (loaded)
        setUpdateInfo(content.toMap());
    infoLoaded(loaded);
    clearVersionCheckData();
    setLastVersionCheck(QDateTime::currentDateTimeUtc());
}

void CheckForUpdates::downloadDidFailWithError(QNetworkReply*, const QString& error)
{
    checking_ = false;
    platform::systemLog(QStringLiteral("Update check of %1 failed: %2").arg(versionPathFile_m, error));
    clearVersionCheckData();
    infoLoaded(false);
}

void CheckForUpdates::clearVersionCheckData()
{
    if (!tempDownloadLocation_m.isEmpty())
        QFile::remove(tempDownloadLocation_m);
    tempDownloadLocation_m.clear();
}

void CheckForUpdates::infoLoaded(bool loaded)
{
    if (delegate && delegate->metaObject()->indexOfMethod("infoLoaded(bool)") >= 0)
        QMetaObject::invokeMethod(delegate, "infoLoaded", Qt::DirectConnection, Q_ARG(bool, loaded));
}

void CheckForUpdates::setUpdateInfo(const std::optional<QVariantMap>& info)
{
    updateInfo_m = info;
}

void CheckForUpdates::setLastVersionCheck(const QDateTime& date)
{
    lastVersionCheck_m = date;
}

bool CheckForUpdates::hasNewVersionInfo() const
{
    return updateInfo_m && !updateInfo_m->isEmpty();
}

float CheckForUpdates::versionNumber() const
{
    const QVariant value = updateInfo_m ? updateInfo_m->value("versionNumber") : QVariant();
    bool ok = false;
    float version = 0;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double: version = value.toFloat(&ok); break;
    case QMetaType::QString: version = value.toString().trimmed().toFloat(&ok); break;
    default: break;
    }
    // A version that is no finite number offers nothing.
    return ok && std::isfinite(version) ? version : 0.0f;
}

namespace {

QString textValue(const std::optional<QVariantMap>& info, const char* key)
{
    const QVariant value = info ? info->value(QLatin1String(key)) : QVariant();
    return value.typeId() == QMetaType::QString ? value.toString() : QString();
}

} // namespace

QString CheckForUpdates::downloadPathString() const
{
    return textValue(updateInfo_m, "downloadString");
}

QString CheckForUpdates::titleOfMessage() const
{
    return textValue(updateInfo_m, "titleMessage");
}

QString CheckForUpdates::listText(const char* key) const
{
    const QVariant value = updateInfo_m ? updateInfo_m->value(QLatin1String(key)) : QVariant();
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QStringList items;
    for (const QVariant& item : value.toList())
        items.append(item.toString());
    return createStringFromArray(items);
}

QString CheckForUpdates::newFeatures() const
{
    return listText("newFeatures");
}

QString CheckForUpdates::bugFixes() const
{
    return listText("bugFixes");
}

QString CheckForUpdates::createStringFromArray(const QStringList& items)
{
    QString text;
    for (qsizetype i = 0; i < items.size(); ++i) {
        text += QStringLiteral("%1.\t%2").arg(QString::number(i + 1), items[i]);
        if (i + 1 < items.size())
            text += QLatin1Char('\r');
    }
    return text;
}
