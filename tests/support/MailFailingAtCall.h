// The mail component with one fault: its calls on the application object are counted (making an
// object, reaching the outgoing messages) and call N fails as a Mail that stopped answering would.
// Everything else is the real component, so what was made before the failure is really there.
#pragma once

#include "core/mail/MailApplication.h"

#include <functional>

class MailFailingAtCall : public platform::MailApplication
{
public:
    explicit MailFailingAtCall(int failAt)
        : real_(
              platform::MailApplication::applicationWithBundleIdentifier(platform::MailApplication::bundleIdentifier)),
          failAt_(failAt)
    {}

    // Asked at every counted call: whether the crash reporter is muted.
    std::function<bool()> muted = [] { return true; };
    bool mutedAtEveryCall() const { return mutedAtEveryCall_; }

    bool isRunning() override { return real_->isRunning(); }
    QList<std::shared_ptr<platform::MailMessage>> selection() override { return real_->selection(); }
    QList<std::shared_ptr<platform::MailAccount>> accounts() override { return real_->accounts(); }
    platform::ElementArray<platform::MailOutgoingMessage>& outgoingMessages() override
    {
        call();
        return real_->outgoingMessages();
    }
    QStringList saveOutgoingMessages(const QList<std::shared_ptr<platform::MailOutgoingMessage>>& messages) override
    {
        return real_->saveOutgoingMessages(messages);
    }
    std::shared_ptr<platform::ScriptingObject> makeObject(const QString& scriptingClass,
                                                          const QVariantMap& properties) override
    {
        call();
        return real_->makeObject(scriptingClass, properties);
    }

private:
    void call()
    {
        mutedAtEveryCall_ = mutedAtEveryCall_ && muted();
        if (++calls_ == failAt_)
            throw platform::MailScriptingError(QStringLiteral("Mail stopped answering"));
    }

    std::shared_ptr<platform::MailApplication> real_;
    int failAt_;
    int calls_ = 0;
    bool mutedAtEveryCall_ = true;
};
