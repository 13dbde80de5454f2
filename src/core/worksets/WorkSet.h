// The work set: the whole working state of the main window as a work-set file holds it, a keyed
// archive of twelve keys and the drafts last made. The main controller and quorvik-extract write and read it alike.
#pragma once

#include "core/extraction/ScanUtf8.h"
#include "core/mailing/DraftSending.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

struct WorkSet {
    QString mainContent;
    QStringList mainContentArrayOfEmails;
    bool mainContentIsDirty = false;
    QString removeContent;
    QStringList removeContentArrayOfEmails;
    bool removeContentIsDirty = false;
    QString subject;
    QString message;
    int batchEmailNumbers = 0; // index of the batch-size item, not the size it shows
    QString toField;
    int whichField = 0;               // tag of the recipient field: 1 To, 2 Cc, 3 Bcc
    std::optional<QString> fromEmail; // none when no sender is selected
    // The drafts of the last Create Messages, to be sent; kept under keys of their own, so that
    // files without them read as a set with no drafts made.
    DraftRun drafts;

    bool operator==(const WorkSet&) const = default;
};

// The extension of work-set files, without the full stop.
inline constexpr const char* workSetFileType = "qvdc";

// The file's bytes: the twelve keys in the order above, then the drafts' keys when drafts were made.
QByteArray archiveWorkSet(const WorkSet& set);

// The work set in the bytes, or the reason they are not one. A missing key reads as the keyed
// unarchiver's default (an empty text or list, false, 0, no sender); a key holding a value of
// another kind makes the whole file refused.
struct WorkSetReading {
    WorkSet set;
    QString error; // empty when the bytes are a work set

    bool ok() const { return error.isEmpty(); }
};
WorkSetReading readWorkSet(const QByteArray& bytes);

// The set of a main pane whose text was cleaned into the address list: the list one address per
// line, as the pane shows it, and not dirty. The texts of the filter pane and the message are
// empty, and no batch size (index -1) or recipient field (tag 0) is chosen, so that opening it
// leaves those settings of the window as they are; no sender is chosen either.
WorkSet cleanedWorkSet(const QStringList& addresses);

// Writes archiveWorkSet(cleanedWorkSet(addresses.list())) to the file as platform::writeFilePieces()
// does, from the lines as they are and without holding the file's bytes whole; the reason when it
// cannot be written.
// With drafts, the set also holds the drafts made from it, and their sender as its own.
QString writeCleanedWorkSet(const QByteArray& nativePath, const extraction::Utf8Lines& addresses,
                            const DraftRun& drafts = {});
