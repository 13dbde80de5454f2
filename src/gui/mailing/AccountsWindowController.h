// The Accounts window (Edit > Preferences…): the accounts of Mail's preferences file listed,
// added, edited, removed and turned on or off, with their addresses and aliases, where their
// messages live and how they are sent; Test Connection logs in to both servers. Saving writes the
// file atomically and keeps every key the window does not show; passwords typed here go to the
// keyring, never to the file, and without a keyring are used until the program ends.
#pragma once

#include "core/platform/Job.h"
#include "gui/platform/WindowController.h"

#include <QList>
#include <QVariantList>

#include <memory>
#include <utility>

namespace Ui {
class AccountsWindow;
}

class AccountsWindowController : public platform::WindowController
{
    Q_OBJECT
public:
    // Creates the window, a dialog that is a child of the main window, from its interface file.
    explicit AccountsWindowController(QWidget* mainWindow);
    ~AccountsWindowController() override;

    // Reads the file anew and shows the window.
    void showAccounts();
    // Writes the accounts as edited and stores the typed passwords in the keyring. False, the
    // window staying up with an alert, when the file cannot be written or a password cannot be
    // kept (the rest is saved then).
    bool save();

signals:
    // The file was written: the sender addresses may have changed.
    void saved();

private:
    void selectAccount(int row);
    // The fields into the record being edited, and a record into the fields.
    void storeFields();
    void loadFields();
    void updateEnabledFields();
    void addAccount();
    void removeAccount();
    void testConnection();
    // A typed password that the keyring could not take.
    struct UnkeptPassword {
        int row;
        bool smtp;
        QString reason;
    };
    // The record's typed passwords, used from now on in this session.
    void usePasswordsThisSession(qsizetype row);
    // Stores the typed passwords in the keyring; those it cannot take are used this session only.
    QList<UnkeptPassword> storePasswords();
    // Says that the passwords cannot be kept and offers a password command or asking at each use.
    void alertUnkeptPasswords(const QList<UnkeptPassword>& unkept);

    std::unique_ptr<Ui::AccountsWindow> ui;
    QVariantList records_;
    // Passwords typed for each record (IMAP, SMTP), stored in the keyring when the window saves.
    QList<std::pair<QString, QString>> passwords_;
    int current_ = -1;
    bool loading_ = false;
    // Test Connection's job; a window that goes while it runs stops it and waits for it.
    platform::Job tester_;
};
