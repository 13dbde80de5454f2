// The parts of quorvik-extract that need large libraries (poppler, libzip, vmime, GnuTLS, libsecret,
// libplist, c-ares): the readers of documents, work sets and mail, the writer of drafts and the
// check of domains. They live in a
// module that the tool loads when a command first needs one of them, so that a scan of plain text
// starts as fast as a program on Qt Core alone.
#pragma once

#include "Batch.h"

#include "core/documents/DocumentText.h"
#include "core/extraction/DomainCheck.h"
#include "core/extraction/MailHarvest.h"
#include "core/extraction/ScanUtf8.h"
#include "core/mailing/DraftSending.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

class ExtractFormats
{
public:
    // The outcome of a command: its exit status (0, or 1 or 2 when it failed) and why it failed,
    // or what it made.
    struct Outcome {
        int status = 0;
        QString reason;
        // The drafts made, for the work set that --save-set writes.
        DraftRun drafts{};
    };

    virtual ~ExtractFormats() = default;

    // Hands over a document's text as the import reads it, a part at a time where the reader gives
    // it so (platform::readDocumentBytes); extension as in the file name, without the dot. The
    // reason when the document is refused.
    virtual QString readDocument(const QByteArray& bytes, const QString& extension,
                                 const platform::TextPieces& pieces) const = 0;
    // The main pane's text of the work set the bytes hold.
    virtual platform::DocumentText readWorkSet(const QByteArray& bytes) const = 0;
    // Writes the work set of a main pane cleaned into these addresses, with the drafts made from
    // it; the reason when it fails.
    virtual QString saveCleanedWorkSet(const QByteArray& nativePath, const extraction::Utf8Lines& addresses,
                                       const DraftRun& drafts) const = 0;
    // Gives the sender or the body of each of the mail accounts' flagged messages in turn, as the
    // window's harvest reads them; the reason, naming the account whose mail cannot be read, when
    // the harvest fails, else an empty text.
    virtual QString readMail(extraction::MailHarvest what,
                             const std::function<void(const QString& text)>& gathered) const = 0;
    // Makes one draft per batch through the mail component, after the window's sender check.
    virtual Outcome makeDrafts(const BatchOptions& options, const QStringList& batches) const = 0;
    // Sends the drafts the work set file records, perMinute a minute, giving a line for each
    // message sent as it goes, and a note for each draft left out.
    virtual Outcome sendDrafts(const QByteArray& workSetPath, int perMinute,
                               const std::function<void(const QString& line)>& sentLine,
                               const std::function<void(const QString& text)>& note) const = 0;
    // Checks the addresses' domains for mail, with the program's settings of the check.
    virtual extraction::DomainCheckResult checkDomains(const QStringList& addresses) const = 0;
};

// The module's parts, loaded on the first call. When the module cannot be loaded, the reason is
// printed and the program ends with status 2.
const ExtractFormats& extractFormats();

// The function the module exports by this name returns its parts.
using ExtractFormatsEntry = const ExtractFormats* (*)();
inline constexpr const char* extractFormatsEntryName = "quorvikExtractFormats";
