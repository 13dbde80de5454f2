// Reading the senders or bodies of Mail's selection through the mail component's scripting
// interface.
#include "core/extraction/MailHarvest.h"

#include "core/mail/MailApplication.h"
#include "core/platform/Workers.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace extraction {

void harvestMailSelection(platform::MailApplication& mail, MailHarvest what, const MailHarvestSteps& steps)
{
    const QList<std::shared_ptr<platform::MailMessage>> messages = mail.selection();
    const int count = int(messages.size());
    if (steps.selectionCopied)
        steps.selectionCopied(count);
    const auto read = [what](const platform::MailMessage& message) {
        return what == MailHarvest::Senders ? message.sender() : message.content();
    };
    // Messages that can be read at once are read a batch at a time on every core, then handed on
    // in order as if read one by one: a failure surfaces at its own message, after the texts
    // before it, and a stop keeps what came before it.
    platform::Workers workers(0);
    const int batchSize = int(workers.count()) * 16;
    std::vector<QString> texts;
    std::vector<std::exception_ptr> failures;
    for (int start = 0; start < count;) {
        if (steps.shouldStop && steps.shouldStop())
            return;
        int end = start;
        while (end < count && end - start < batchSize && messages[end]->readableInParallel())
            ++end;
        if (end - start < 2) {
            if (steps.readingMessage)
                steps.readingMessage(start);
            const QString text = read(*messages[start]);
            if (steps.gathered)
                steps.gathered(text);
            start = std::max(end, start + 1);
            continue;
        }
        texts.assign(size_t(end - start), QString());
        failures.assign(size_t(end - start), nullptr);
        workers.forEach(size_t(end - start), [&](std::size_t i, unsigned) {
            try {
                texts[i] = read(*messages[start + int(i)]);
            } catch (...) {
                failures[i] = std::current_exception();
            }
        });
        for (int i = start; i < end; ++i) {
            if (i > start && steps.shouldStop && steps.shouldStop())
                return;
            if (steps.readingMessage)
                steps.readingMessage(i);
            if (const std::exception_ptr failure = failures[size_t(i - start)])
                std::rethrow_exception(failure);
            if (steps.gathered)
                steps.gathered(texts[size_t(i - start)]);
        }
        start = end;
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
