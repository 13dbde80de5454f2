// Mail's preferences file, a property list in the key layout of the Mac Mail preferences: the
// accounts, their addresses and aliases, where their messages live and how they are sent.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace platform {

// $XDG_CONFIG_HOME/quorvik/Mail.plist
QString mailPreferencesPath();

// The "MailAccounts" records of the file as it stands; empty when the file is missing, cannot be
// read as a property list or lacks the key.
QVariantList mailAccountRecords();
// The non-empty "alias" texts of a record's "EmailAliases", in order.
QStringList emailAliases(const QVariantMap& record);

// One account as the mail component uses it.
struct MailAccountSettings {
    QString name;                // AccountName
    QString fullName;            // FullUserName: the user's name on the account's From lines
    QString type;                // AccountType: "MaildirAccount", "IMAPAccount", "DotMacAccount", ...
    bool active = true;          // isActive; an account without the key is active
    QStringList addresses;       // EmailAddresses
    QStringList aliases;         // EmailAliases
    QString path;                // AccountPath: its Maildir ("~/" is the home folder); empty if none
    QString draftsMailbox;       // DraftsMailbox: the Drafts mailbox when the server names none
    QString hostname;            // Hostname: the IMAP server
    int portNumber = 143;        // PortNumber: 993 by default with SSLEnabled
    QString username;            // Username
    bool sslEnabled = false;     // SSLEnabled: TLS, implicit on 993, else STARTTLS, required
    QString certificateFile;     // CertificateFile: a PEM certificate trusted for this account only
    QString passwordCommand;     // PasswordCommand: prints the IMAP password on its first line
    QString smtpHostname;        // SMTPHostname: sent by SMTP when set ...
    int smtpPortNumber = 25;     // SMTPPortNumber: 465 by default with SMTPSSLEnabled
    QString smtpUsername;        // SMTPUsername: logs in (PLAIN or LOGIN) when set
    bool smtpSslEnabled = false; // SMTPSSLEnabled: TLS, implicit on 465, else STARTTLS, required
    QString smtpPasswordCommand; // SMTPPasswordCommand: as PasswordCommand, for the SMTP server
    QString sendmailPath;        // SendmailPath: ... else by this sendmail program

    bool isImap() const { return type == QLatin1String("IMAPAccount"); }
    // The program that sends without SMTP: SendmailPath, else /usr/sbin/sendmail.
    QString sendmailProgram() const;

    // Whether the address (letter case aside) is one of the account's addresses or aliases.
    bool owns(const QString& address) const;
};

// An account record of the file as the mail component uses it.
MailAccountSettings mailAccountFromRecord(const QVariantMap& record);

// The accounts of the file, in its order. Throws MailScriptingError when the file is missing or
// cannot be read as a property list.
QList<MailAccountSettings> readMailAccounts();

// Writes the file, atomically, with the one local account a new installation starts with (the
// user's name, user@host, a Maildir under $XDG_DATA_HOME/quorvik/Mail, sent by
// /usr/sbin/sendmail) and returns that account. Throws MailScriptingError on failure.
MailAccountSettings writeDefaultMailPreferences();

// Replaces the "MailAccounts" records of the file, atomically, keeping every other key of it.
// Throws MailScriptingError on failure.
void writeMailAccountRecords(const QVariantList& records);

} // namespace platform
