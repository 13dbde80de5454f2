// The Accounts window: records of Mail's preferences file edited in place, so that keys the
// window does not know stay as they were; the fields map to keys through one table.
#include "gui/mailing/AccountsWindowController.h"

#include "core/mail/LocalMailApplication.h"
#include "core/mail/MailPasswords.h"
#include "core/mail/MailPreferences.h"
#include "core/mail/MailTransport.h"
#include "core/platform/IgnoringExceptions.h"
#include "gui/mailing/PasswordPrompt.h"
#include "gui/platform/Alert.h"
#include "gui/platform/Screen.h"
#include "ui_AccountsWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>

namespace {

const QString maildirType = QStringLiteral("MaildirAccount");
const QString imapType = QStringLiteral("IMAPAccount");

// The text fields and the keys they edit; an empty field leaves its key out.
QList<std::pair<QLineEdit*, const char*>> textFields(Ui::AccountsWindow& ui)
{
    return {{ui.accountName, "AccountName"},
            {ui.fullUserName, "FullUserName"},
            {ui.accountPath, "AccountPath"},
            {ui.hostname, "Hostname"},
            {ui.username, "Username"},
            {ui.passwordCommand, "PasswordCommand"},
            {ui.certificateFile, "CertificateFile"},
            {ui.draftsMailbox, "DraftsMailbox"},
            {ui.smtpHostname, "SMTPHostname"},
            {ui.smtpUsername, "SMTPUsername"},
            {ui.smtpPasswordCommand, "SMTPPasswordCommand"},
            {ui.sendmailPath, "SendmailPath"}};
}
QList<std::pair<QSpinBox*, const char*>> portFields(Ui::AccountsWindow& ui)
{
    return {{ui.portNumber, "PortNumber"}, {ui.smtpPortNumber, "SMTPPortNumber"}};
}
QList<std::pair<QCheckBox*, const char*>> switchFields(Ui::AccountsWindow& ui)
{
    return {{ui.sslEnabled, "SSLEnabled"}, {ui.smtpSslEnabled, "SMTPSSLEnabled"}};
}

QStringList commaSeparated(const QString& text)
{
    QStringList items;
    for (const QString& item : text.split(','))
        if (!item.trimmed().isEmpty())
            items.append(item.trimmed());
    return items;
}

// An account's row: its name, and a check box that turns it on or off.
void addAccountItem(QListWidget* list, const QString& name, bool active)
{
    auto* item = new QListWidgetItem(name, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(active ? Qt::Checked : Qt::Unchecked);
}

void setOrRemove(QVariantMap& record, const char* key, const QVariant& value, bool keep)
{
    if (keep)
        record.insert(key, value);
    else
        record.remove(key);
}

} // namespace

AccountsWindowController::AccountsWindowController(QWidget* mainWindow) : ui(std::make_unique<Ui::AccountsWindow>())
{
    auto* window = new QDialog(mainWindow);
    ui->setupUi(window);
    // Under a large font the fields may need more room than the screen has: they scroll, so that
    // Save and Cancel stay in reach. The window opens as large as they ask, within the screen.
    auto* fields = new QWidget;
    ui->windowLayout->removeItem(ui->mainLayout);
    ui->mainLayout->setParent(nullptr);
    fields->setLayout(ui->mainLayout);
    auto* scroll = new QScrollArea(window);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    scroll->setWidget(fields);
    ui->windowLayout->insertWidget(0, scroll);
    setWindow(window);
    setParent(window);
    ui->accountType->addItem(qtTrId("accounts.typeImap"), imapType);
    ui->accountType->addItem(qtTrId("accounts.typeMaildir"), maildirType);

    connect(ui->accountList, &QListWidget::currentRowChanged, this, &AccountsWindowController::selectAccount);
    connect(ui->accountList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        const int row = ui->accountList->row(item);
        if (loading_ || row < 0 || row >= records_.size())
            return;
        QVariantMap record = records_.at(row).toMap();
        record.insert("isActive", item->checkState() == Qt::Checked);
        records_[row] = record;
    });
    connect(ui->accountName, &QLineEdit::textEdited, this, [this](const QString& name) {
        if (QListWidgetItem* item = ui->accountList->item(current_))
            item->setText(name);
    });
    connect(ui->accountType, &QComboBox::currentIndexChanged, this, &AccountsWindowController::updateEnabledFields);
    connect(ui->addAccount, &QPushButton::clicked, this, &AccountsWindowController::addAccount);
    connect(ui->removeAccount, &QPushButton::clicked, this, &AccountsWindowController::removeAccount);
    connect(ui->testConnection, &QPushButton::clicked, this, &AccountsWindowController::testConnection);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, [this] {
        if (save())
            this->window()->close();
    });
    connect(ui->buttonBox, &QDialogButtonBox::rejected, window, &QDialog::reject);
}

AccountsWindowController::~AccountsWindowController()
{
    tester_.abandon();
}

void AccountsWindowController::showAccounts()
{
    records_ = platform::mailAccountRecords();
    passwords_ = QList<std::pair<QString, QString>>(records_.size());
    current_ = -1;
    loading_ = true;
    ui->accountList->clear();
    for (const QVariant& record : records_)
        addAccountItem(ui->accountList, record.toMap().value("AccountName").toString(),
                       record.toMap().value("isActive", true).toBool());
    loading_ = false;
    ui->testResult->clear();
    ui->accountList->setCurrentRow(records_.isEmpty() ? -1 : 0);
    selectAccount(ui->accountList->currentRow());
    if (!window()->isVisible()) {
        // The screen's visible area less the window manager's frame, as the main window has it.
        const platform::Rect screen = platform::visibleFrame(window());
        const QWidget* main = window()->parentWidget();
        const QSize decorations = main ? main->frameGeometry().size() - main->size() : QSize();
        window()->resize(window()->sizeHint().boundedTo(QSize(int(screen.width), int(screen.height)) - decorations));
    }
    showWindow(nullptr);
}

void AccountsWindowController::selectAccount(int row)
{
    if (loading_)
        return;
    storeFields();
    current_ = row >= 0 && row < records_.size() ? row : -1;
    loadFields();
}

void AccountsWindowController::storeFields()
{
    if (current_ < 0 || current_ >= records_.size())
        return;
    QVariantMap record = records_.at(current_).toMap();
    for (const auto& [field, key] : textFields(*ui))
        setOrRemove(record, key, field->text().trimmed(), !field->text().trimmed().isEmpty());
    for (const auto& [field, key] : portFields(*ui))
        setOrRemove(record, key, field->value(), field->value() > 0);
    for (const auto& [field, key] : switchFields(*ui))
        setOrRemove(record, key, field->isChecked(), field->isChecked() || record.contains(key));
    record.insert("AccountType", ui->accountType->currentData());
    setOrRemove(record, "EmailAddresses", commaSeparated(ui->emailAddresses->text()), true);
    // Alias records keep what else they hold; new aliases get records of their own.
    QVariantList aliases;
    const QVariantList before = record.value("EmailAliases").toList();
    for (const QString& alias : commaSeparated(ui->emailAliases->text())) {
        const auto kept = std::find_if(before.begin(), before.end(), [&](const QVariant& entry) {
            return entry.toMap().value("alias").toString() == alias;
        });
        aliases.append(kept != before.end() ? *kept : QVariant(QVariantMap{{"alias", alias}}));
    }
    setOrRemove(record, "EmailAliases", aliases, !aliases.isEmpty() || record.contains("EmailAliases"));
    records_[current_] = record;
    if (!ui->password->text().isEmpty())
        passwords_[current_].first = ui->password->text();
    if (!ui->smtpPassword->text().isEmpty())
        passwords_[current_].second = ui->smtpPassword->text();
}

void AccountsWindowController::loadFields()
{
    const QVariantMap record = current_ >= 0 ? records_.at(current_).toMap() : QVariantMap();
    for (QWidget* box : {static_cast<QWidget*>(ui->accountBox), static_cast<QWidget*>(ui->incomingBox),
                         static_cast<QWidget*>(ui->outgoingBox), static_cast<QWidget*>(ui->testConnection)})
        box->setEnabled(current_ >= 0);
    ui->removeAccount->setEnabled(current_ >= 0);
    for (const auto& [field, key] : textFields(*ui))
        field->setText(record.value(key).toString());
    for (const auto& [field, key] : portFields(*ui))
        field->setValue(record.value(key).toInt());
    for (const auto& [field, key] : switchFields(*ui))
        field->setChecked(record.value(key).toBool());
    ui->password->clear();
    ui->smtpPassword->clear();
    ui->emailAddresses->setText(record.value("EmailAddresses").toStringList().join(QLatin1String(", ")));
    ui->emailAliases->setText(platform::emailAliases(record).join(QLatin1String(", ")));
    // A type the window does not offer (a hand-edited file's) is kept as it is.
    const QString type = record.value("AccountType", maildirType).toString();
    if (ui->accountType->findData(type) < 0)
        ui->accountType->addItem(type, type);
    ui->accountType->setCurrentIndex(ui->accountType->findData(type));
    ui->testResult->clear();
    updateEnabledFields();
}

void AccountsWindowController::updateEnabledFields()
{
    const bool imap = ui->accountType->currentData().toString() == imapType;
    ui->accountPath->setEnabled(!imap);
    for (QWidget* field : std::initializer_list<QWidget*>{ui->hostname, ui->portNumber, ui->username, ui->sslEnabled,
                                                          ui->password, ui->passwordCommand})
        field->setEnabled(imap);
}

void AccountsWindowController::addAccount()
{
    storeFields();
    const QString name = qtTrId("accounts.newAccount");
    records_.append(
        QVariantMap{{"AccountName", name}, {"AccountType", imapType}, {"isActive", true}, {"SSLEnabled", true}});
    passwords_.append(std::pair<QString, QString>());
    loading_ = true;
    addAccountItem(ui->accountList, name, true);
    loading_ = false;
    current_ = -1;
    ui->accountList->setCurrentRow(int(records_.size() - 1));
    ui->accountName->setFocus();
    ui->accountName->selectAll();
}

void AccountsWindowController::removeAccount()
{
    if (current_ < 0)
        return;
    const int row = current_;
    records_.removeAt(row);
    passwords_.removeAt(row);
    current_ = -1;
    delete ui->accountList->takeItem(row);
    selectAccount(ui->accountList->currentRow());
}

void AccountsWindowController::usePasswordsThisSession(qsizetype row)
{
    const QString name = records_.at(row).toMap().value("AccountName").toString();
    const auto& [imap, smtp] = passwords_.at(row);
    if (!imap.isEmpty())
        platform::usePasswordThisSession(name, QStringLiteral("imap"), imap);
    if (!smtp.isEmpty())
        platform::usePasswordThisSession(name, QStringLiteral("smtp"), smtp);
}

QList<AccountsWindowController::UnkeptPassword> AccountsWindowController::storePasswords()
{
    QList<UnkeptPassword> unkept;
    // The keyring fails by exceptions that are expected here, not crashes.
    const platform::IgnoringExceptions muted;
    for (qsizetype row = 0; row < records_.size(); ++row) {
        // Whatever the keyring does, the password typed is the one used from now on.
        usePasswordsThisSession(row);
        const QString name = records_.at(row).toMap().value("AccountName").toString();
        auto& [imap, smtp] = passwords_[row];
        for (auto [password, smtpPassword] : {std::pair{&imap, false}, std::pair{&smtp, true}}) {
            if (password->isEmpty())
                continue;
            try {
                platform::storeKeyringPassword(name, smtpPassword ? QStringLiteral("smtp") : QStringLiteral("imap"),
                                               std::exchange(*password, QString()));
            } catch (const platform::MailScriptingError& failure) {
                unkept.append({int(row), smtpPassword, failure.reason()});
            }
        }
    }
    ui->password->clear();
    ui->smtpPassword->clear();
    return unkept;
}

bool AccountsWindowController::save()
{
    storeFields();
    try {
        // The file fails by exceptions that are expected here, not crashes.
        const platform::IgnoringExceptions muted;
        platform::writeMailAccountRecords(records_);
    } catch (const platform::MailScriptingError& failure) {
        platform::Alert::showFailure(window(), qtTrId("accounts.saveFailed"), failure.reason());
        return false;
    }
    const QList<UnkeptPassword> unkept = storePasswords();
    emit saved();
    if (unkept.isEmpty())
        return true;
    alertUnkeptPasswords(unkept);
    return false;
}

void AccountsWindowController::alertUnkeptPasswords(const QList<UnkeptPassword>& unkept)
{
    QStringList accounts;
    QStringList reasons;
    for (const UnkeptPassword& password : unkept) {
        const QString name = records_.at(password.row).toMap().value("AccountName").toString();
        if (!accounts.contains(name))
            accounts.append(name);
        if (!reasons.contains(password.reason))
            reasons.append(password.reason);
    }
    platform::Alert alert;
    alert.setMessageText(qtTrId("accounts.passwordNotKept", int(accounts.size()))
                             .arg(QStringLiteral("\"%1\"").arg(accounts.join(QStringLiteral("\", \"")))));
    alert.setInformativeText(qtTrId("accounts.passwordNotKeptInformative").arg(reasons.join('\n')));
    alert.addButtonWithTitle(qtTrId("accounts.askEachTime"));
    alert.addButtonWithTitle(qtTrId("accounts.usePasswordCommand"));
    alert.setEscapeReturnCode(1);
    const UnkeptPassword first = unkept.constFirst();
    alert.beginSheetModalForWindow(window(), [this, first](int returnCode) {
        if (returnCode == 1) {
            window()->close();
            return;
        }
        // The command goes where the password would have: the first account's field.
        ui->accountList->setCurrentRow(first.row);
        QLineEdit* command = first.smtp ? ui->smtpPasswordCommand : ui->passwordCommand;
        command->setFocus(Qt::OtherFocusReason);
    });
}

void AccountsWindowController::testConnection()
{
    if (tester_.isRunning() || current_ < 0)
        return;
    storeFields();
    // The passwords typed are tried as they are; only Save keeps them.
    usePasswordsThisSession(current_);
    const platform::MailAccountSettings account = platform::mailAccountFromRecord(records_.at(current_).toMap());
    ui->testResult->setText(qtTrId("accounts.testing"));
    ui->testConnection->setEnabled(false);
    // The servers may take their time; the window stays live, and a password dialog can come up.
    tester_.runThenCallback(
        [account](platform::JobControl&) {
            // A refused login or an untrusted server is an expected answer, not a crash.
            const platform::IgnoringExceptions muted;
            QStringList lines;
            try {
                platform::LocalMailApplication::openStore(account);
                lines.append(account.isImap() ? qtTrId("accounts.imapOk").arg(account.hostname, account.username)
                                              : qtTrId("accounts.maildirOk").arg(account.path));
            } catch (const platform::MailScriptingError& failure) {
                lines.append(qtTrId("accounts.storeFailed").arg(failure.reason()));
            }
            try {
                if (account.smtpHostname.isEmpty()) {
                    platform::testSendmailProgram(account);
                    lines.append(qtTrId("accounts.sendmailOk").arg(account.sendmailProgram()));
                } else {
                    platform::testSmtpLogin(account);
                    lines.append(account.smtpUsername.isEmpty()
                                     ? qtTrId("accounts.smtpOk").arg(account.smtpHostname)
                                     : qtTrId("accounts.smtpLoginOk").arg(account.smtpHostname, account.smtpUsername));
                }
            } catch (const platform::MailScriptingError& failure) {
                lines.append(qtTrId("accounts.smtpFailed").arg(failure.reason()));
            }
            return lines;
        },
        [this](const QStringList& lines) {
            ui->testResult->setText(lines.join('\n'));
            ui->testConnection->setEnabled(true);
        });
}
