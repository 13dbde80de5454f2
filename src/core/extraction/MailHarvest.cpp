// Reading the senders or bodies of Mail's selection through the mail component's scripting
// interface.
#include "core/extraction/MailHarvest.h"

#include "core/mail/MailApplication.h"

namespace extraction {

void harvestMailSelection(platform::MailApplication& mail, MailHarvest what, const MailHarvestSteps& steps)
{
    const QList<std::shared_ptr<platform::MailMessage>> messages = mail.selection();
    const int count = int(messages.size());
    if (steps.selectionCopied)
        steps.selectionCopied(count);
    for (int i = 0; i < count; ++i) {
        if (steps.shouldStop && steps.shouldStop())
            return;
        if (steps.readingMessage)
            steps.readingMessage(i);
        const platform::MailMessage& message = *messages[i];
        const QString text = what == MailHarvest::Senders ? message.sender() : message.content();
        if (steps.gathered)
            steps.gathered(text);
    }
}

void appendHarvested(QString& gathered, const QString& text)
{
    if (text.isEmpty())
        return;
    gathered += text;
    gathered += QLatin1Char(' ');
}

} // namespace extraction
