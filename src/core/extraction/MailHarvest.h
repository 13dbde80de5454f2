// Gathering text from the messages selected in Mail, message by message: their senders or their
// bodies, as the content pane's Get Emails and Get Body jobs and quorvik-extract --mail gather it.
#pragma once

#include <QString>

#include <functional>

namespace platform {
class MailApplication;
}

namespace extraction {

enum class MailHarvest { Senders, Bodies };

// What a harvest tells its caller and asks it, each on the thread that runs the harvest.
struct MailHarvestSteps {
    std::function<void(int count)> selectionCopied = {};    // the selection, of count messages, is copied
    std::function<bool()> shouldStop = {};                  // asked before each message
    std::function<void(int index)> readingMessage = {};     // message index (from 0) is read next
    std::function<void(const QString& text)> gathered = {}; // the message's sender or body
};

// Copies Mail's selection at once, then reads each message's sender or body in order until asked
// to stop; messages that can be read in parallel are read in batches on every core, their texts
// still handed on in order. Steps left empty are skipped. Throws platform::MailScriptingError when Mail fails.
void harvestMailSelection(platform::MailApplication& mail, MailHarvest what, const MailHarvestSteps& steps);

// Appends the text and one space to gathered; an empty text adds nothing.
void appendHarvested(QString& gathered, const QString& text);

} // namespace extraction
