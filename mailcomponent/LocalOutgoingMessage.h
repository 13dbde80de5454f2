// Outgoing messages and their recipients in the mail component. A visible message lives as a
// draft in the Drafts mailbox of its sender's account, rewritten as it changes; send() hands it
// to that account's transport.
#pragma once

#include "mailcomponent/MailApplication.h"
#include "mailcomponent/MailPreferences.h"
#include "mailcomponent/OutgoingMime.h"

namespace platform {

class LocalRecipient : public MailRecipient
{
public:
    // "to recipient", "cc recipient" or "bcc recipient"
    static bool isRecipientClass(const QString& scriptingClass);

    // Properties: "address". Throws MailScriptingError for any other.
    LocalRecipient(QString scriptingClass, const QVariantMap& properties);

    QString scriptingClass() const override { return scriptingClass_; }
    QString address() const override { return address_; }

private:
    QString scriptingClass_;
    QString address_;
};

class LocalOutgoingMessage : public MailOutgoingMessage
{
public:
    // Properties: "subject", "content". Throws MailScriptingError for any other.
    explicit LocalOutgoingMessage(const QVariantMap& properties);
    LocalOutgoingMessage(const LocalOutgoingMessage&) = delete;
    LocalOutgoingMessage& operator=(const LocalOutgoingMessage&) = delete;

    QString sender() const override { return sender_; }
    void setSender(const QString& sender) override;
    bool visible() const override { return visible_; }
    void setVisible(bool visible) override;
    ElementArray<MailRecipient>& toRecipients() override { return to_; }
    ElementArray<MailRecipient>& ccRecipients() override { return cc_; }
    ElementArray<MailRecipient>& bccRecipients() override { return bcc_; }
    // Sends through the sender's account; a draft of the message goes.
    void send() override;

    // Called once the message is among Mail's outgoing messages.
    void addedToMail();

private:
    void saveDraftIfVisible();
    OutgoingFields fields() const;
    // The enabled account that has the sender's address, else the first enabled account.
    MailAccountSettings sendingAccount() const;

    QString subject_;
    QString content_;
    QString sender_;
    bool visible_ = false;
    bool inMail_ = false;
    ElementArray<MailRecipient> to_;
    ElementArray<MailRecipient> cc_;
    ElementArray<MailRecipient> bcc_;
    const QString draftName_;
    QString draftPath_;
};

} // namespace platform
