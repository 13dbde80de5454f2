// Reading and writing Mail's preferences file.
#include "core/mail/MailPreferences.h"

#include "core/formats/PropertyList.h"
#include "core/mail/MailScriptingError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

namespace platform {
namespace {

// Shared by sendmailProgram, as the fallback for an empty SendmailPath, and by
// writeDefaultMailPreferences, which writes it out.
const QString defaultSendmail = QStringLiteral("/usr/sbin/sendmail");

// Gives an invalid QVariant when the path is no regular file, cannot be opened or is too large.
// readMailAccounts tells that from a dictionary by its type and throws; mailAccountRecords lets it
// turn into an empty list.
QVariant readPreferences(const QString& path)
{
    // Far more than any account list takes; a pipe or device in the file's place is not read.
    constexpr qint64 sizeLimit = 16 << 20;
    QFile file(path);
    // The file type is checked before opening, because opening a pipe for reading can block until
    // something writes to it.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    // Asking for one byte past the limit shows an oversized file without reading it all: 16777216
    // bytes are still parsed, 16777217 are refused rather than parsed cut short.
    const QByteArray bytes = file.read(sizeLimit + 1);
    return bytes.size() > sizeLimit ? QVariant() : readPropertyList(bytes);
}

// Tests the stored type, since toString would also turn a number or boolean into text; such items
// are dropped.
QStringList texts(const QVariant& list)
{
    QStringList result;
    for (const QVariant& item : list.toList())
        if (item.typeId() == QMetaType::QString)
            result.append(item.toString());
    return result;
}

// Only the user's own home is expanded: with the home /home/u, "~/Mail" becomes /home/u/Mail,
// while "~other/Mail" and an empty path stay as they are.
QString expandHome(const QString& path)
{
    if (path == QLatin1String("~") || path.startsWith(QLatin1String("~/")))
        return QDir::homePath() + path.mid(1);
    return path;
}

} // namespace

// A missing key gives an empty text or the default named here. A default stands in for an absent
// key only, so a PortNumber that is present but not numeric becomes 0.
MailAccountSettings mailAccountFromRecord(const QVariantMap& record)
{
    MailAccountSettings account;
    account.name = record.value("AccountName").toString();
    account.fullName = record.value("FullUserName").toString();
    account.type = record.value("AccountType").toString();
    account.active = record.value("isActive", true).toBool();
    account.addresses = texts(record.value("EmailAddresses"));
    account.aliases = emailAliases(record);
    account.path = expandHome(record.value("AccountPath").toString());
    account.draftsMailbox = record.value("DraftsMailbox").toString();
    account.hostname = record.value("Hostname").toString();
    account.sslEnabled = record.value("SSLEnabled", false).toBool();
    // Needs sslEnabled, so SSLEnabled must be read first; the SMTP port below depends on
    // smtpSslEnabled in the same way.
    account.portNumber = record.value("PortNumber", account.sslEnabled ? 993 : 143).toInt();
    account.username = record.value("Username").toString();
    account.certificateFile = expandHome(record.value("CertificateFile").toString());
    account.passwordCommand = record.value("PasswordCommand").toString();
    account.smtpHostname = record.value("SMTPHostname").toString();
    account.smtpSslEnabled = record.value("SMTPSSLEnabled", false).toBool();
    account.smtpPortNumber = record.value("SMTPPortNumber", account.smtpSslEnabled ? 465 : 25).toInt();
    account.smtpUsername = record.value("SMTPUsername").toString();
    account.smtpPasswordCommand = record.value("SMTPPasswordCommand").toString();
    account.sendmailPath = record.value("SendmailPath").toString();
    return account;
}

static void writePreferences(const QVariantMap& preferences)
{
    const QString path = mailPreferencesPath();
    // QSaveFile does not create folders. If this fails, the open below fails too and is reported
    // there.
    QDir().mkpath(QFileInfo(path).path());
    QSaveFile file(path);
    // The data goes to a temporary file that replaces the old one only in commit, so a failure at
    // any of the three steps leaves the previous preferences intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(writePropertyList(preferences)) < 0 || !file.commit())
        throw MailScriptingError(QStringLiteral("%1 cannot be written: %2").arg(path, file.errorString()));
}

QString mailPreferencesPath()
{
    // The generic location does not depend on the application's name, hence the folder added here.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/quorvik/Mail.plist";
}

QVariantList mailAccountRecords()
{
    return readPreferences(mailPreferencesPath()).toMap().value("MailAccounts").toList();
}

QStringList emailAliases(const QVariantMap& record)
{
    QStringList aliases;
    for (const QVariant& alias : record.value("EmailAliases").toList()) {
        // An entry that is not a dictionary, or has no "alias", ends up as an empty text and is
        // skipped.
        const QString text = alias.toMap().value("alias").toString();
        if (!text.isEmpty())
            aliases.append(text);
    }
    return aliases;
}

bool MailAccountSettings::owns(const QString& address) const
{
    // Compares whole strings, so the address must come bare, without a display name or angle
    // brackets.
    return addresses.contains(address, Qt::CaseInsensitive) || aliases.contains(address, Qt::CaseInsensitive);
}

QString MailAccountSettings::sendmailProgram() const
{
    return sendmailPath.isEmpty() ? defaultSendmail : sendmailPath;
}

QList<MailAccountSettings> readMailAccounts()
{
    const QString path = mailPreferencesPath();
    const QVariant preferences = readPreferences(path);
    // An unreadable file is an error here, but a dictionary without "MailAccounts" gives an empty
    // list.
    if (preferences.typeId() != QMetaType::QVariantMap)
        throw MailScriptingError(QStringLiteral("%1 cannot be read as a property list").arg(path));
    QList<MailAccountSettings> accounts;
    for (const QVariant& record : preferences.toMap().value("MailAccounts").toList())
        if (record.typeId() == QMetaType::QVariantMap)
            accounts.append(mailAccountFromRecord(record.toMap()));
    return accounts;
}

// Builds the file from nothing without reading an existing one, so whatever it held is replaced.
MailAccountSettings writeDefaultMailPreferences()
{
    QString login = qEnvironmentVariable("USER");
    QString fullName;
    // getpwuid gives null when the user has no entry, and otherwise points to storage that a later
    // call may overwrite, so the texts are copied at once.
    if (const passwd* entry = getpwuid(getuid())) {
        if (login.isEmpty())
            login = QString::fromLocal8Bit(entry->pw_name);
        // The GECOS field: the full name, then office and telephone after commas.
        fullName = QString::fromLocal8Bit(entry->pw_gecos).section(',', 0, 0).trimmed();
    }
    MailAccountSettings account;
    account.name = fullName.isEmpty() ? login : fullName;
    account.type = QStringLiteral("MaildirAccount");
    account.addresses = {login + '@' + QSysInfo::machineHostName()};
    account.path = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/quorvik/Mail";
    account.sendmailPath = defaultSendmail;
    // The keys must match those mailAccountFromRecord reads. Fields left out, such as the ports,
    // keep defaults equal to the ones used on reading, so the returned account agrees with the
    // file.
    const QVariantMap record{
        {"AccountName", account.name},         {"AccountType", account.type}, {"isActive", account.active},
        {"EmailAddresses", account.addresses}, {"AccountPath", account.path}, {"SendmailPath", account.sendmailPath},
    };

    writePreferences(QVariantMap{{"MailAccounts", QVariantList{record}}});
    return account;
}

void writeMailAccountRecords(const QVariantList& records)
{
    // Starts from the file's present contents, so that the other keys go back with the new
    // records; insert replaces the old list and does not merge.
    QVariantMap preferences = readPreferences(mailPreferencesPath()).toMap();
    preferences.insert("MailAccounts", records);
    writePreferences(preferences);
}

} // namespace platform
