// quorvik-extract's mailing options: --batch N prints the batch texts of the address list, and
// with --drafts makes one draft per batch through the mail component, as the main window's
// Create Messages command does, after the same sender check.
#pragma once

#include "core/mailing/DraftSending.h"

#include <QString>
#include <QStringList>

#include <optional>

// The values of --mode, in the order of the recipient modes of a draft.
inline const QStringList batchModes{"to", "cc", "bcc"};

struct BatchOptions {
    int batchSize = 0;
    bool drafts = false;
    QString mode; // "to", "cc" or "bcc"
    QString toAddress;
    std::optional<QString> from;
    std::optional<QString> subject;
    std::optional<QString> messageFile;
};

// Takes the mailing option at argv[i] and its value, advancing i past what it used. Returns what is
// wrong, in a few words, when argv[i] is not a mailing option or its value is missing or not
// understood; an empty text when it was taken.
QString parseBatchOption(int argc, char* argv[], int& i, std::optional<BatchOptions>& options);

// What is missing or misplaced among the mailing options that were given; empty when they make a
// whole command line.
QString batchOptionsProblem(const std::optional<BatchOptions>& options);

// Prints the batch texts, one per line, or makes the drafts. Returns the exit status: 0, 1 for a
// sender that is not one of the accounts' addresses, 2 for a message file, an output or a mail
// store that cannot be read or written. The drafts made, and where, are told on standard error,
// and given in made.
int runBatch(const BatchOptions& options, const QStringList& addresses, DraftRun& made);
