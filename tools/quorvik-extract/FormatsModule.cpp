// quorvik-extract's module of documents, work sets and mail: the tool's commands on the program's
// own readers, work-set archive, mail component and check of domains.
#include "Formats.h"

#include "core/documents/DocumentReader.h"
#include "core/formats/PlainText.h"
#include "core/mail/LocalMailApplication.h"
#include "core/mail/MailScriptingError.h"
#include "core/mailing/BatchCreation.h"
#include "core/mailing/DraftSending.h"
#include "core/mailing/SenderAddresses.h"
#include "core/platform/TextFile.h"
#include "core/worksets/WorkSet.h"

#include <QFile>
#include <QSettings>

namespace {

// Implements the tool's document, work set, mail and domain commands by handing each to the
// program's core functions and turning their results into texts and exit statuses. The class holds
// no state, so one constant instance serves every call. Mail failures thrown while harvesting,
// looking up drafts or sending are caught here and returned as reasons. Making drafts and sending
// them are separate commands, linked by the DraftRun: makeDrafts returns it, saveCleanedWorkSet
// stores it in a work set, and sendDrafts reads it back from that file.
class Formats final : public ExtractFormats
{
public:
    QString readDocument(const QByteArray& bytes, const QString& extension,
                         const platform::TextPieces& pieces) const override
    {
        return platform::readDocumentBytes(bytes, extension, pieces);
    }

    platform::DocumentText readWorkSet(const QByteArray& bytes) const override
    {
        // The leading :: is needed because the member of the same name hides the free function.
        const WorkSetReading reading = ::readWorkSet(bytes);
        if (!reading.ok())
            return platform::DocumentText::refused(QStringLiteral("not a work set (%1)").arg(reading.error));
        return {reading.set.mainContent, QString()};
    }

    QString saveCleanedWorkSet(const QByteArray& nativePath, const extraction::Utf8Lines& addresses,
                               const DraftRun& drafts) const override
    {
        return writeCleanedWorkSet(nativePath, addresses, drafts);
    }

    QString readMail(extraction::MailHarvest what,
                     const std::function<void(const QString& text)>& gathered) const override
    {
        // Texts may already have gone to gathered when the failure comes, so a reason means an
        // incomplete harvest, not an empty one.
        try {
            const auto mail =
                platform::MailApplication::applicationWithBundleIdentifier(platform::MailApplication::bundleIdentifier);
            extraction::harvestMailSelection(*mail, what, {.gathered = gathered});
            return QString();
        } catch (const platform::MailScriptingError& failure) {
            return failure.reason();
        }
    }

    extraction::DomainCheckResult checkDomains(const QStringList& addresses) const override
    {
        // Organization and application are named outright, so the settings found do not depend on
        // what name the running program has set.
        return extraction::checkDomains(
            addresses,
            extraction::DomainCheckSettings::read(QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                                            QStringLiteral("quorvik"), QStringLiteral("quorvik"))));
    }

    Outcome makeDrafts(const BatchOptions& options, const QStringList& batches) const override
    {
        // The message file, subject and sender are dereferenced without a check: the options must
        // have passed batchOptionsProblem with drafts set.
        QFile messageFile(*options.messageFile);
        if (!messageFile.open(QIODevice::ReadOnly))
            return {2, QStringLiteral("cannot read %1: %2").arg(*options.messageFile, messageFile.errorString())};
        BatchMessage message;
        message.content = platform::decodePlainText(messageFile.readAll());
        message.subject = *options.subject;
        message.sender = *options.from;
        // The position in batchModes is added to the first recipient mode: "to" gives To + 0 and
        // "bcc" To + 2. The list and the enumeration must therefore keep the same order. A mode
        // outside the list would give To - 1, which the option parser rules out.
        message.recipientMode = int(batchModes.indexOf(options.mode)) + int(RecipientMode::To);
        message.toAddress = options.toAddress;

        const auto mail =
            platform::MailApplication::applicationWithBundleIdentifier(platform::MailApplication::bundleIdentifier);
        if (!mail->isRunning())
            return {2,
                    QStringLiteral("the mail accounts cannot be opened: %1")
                        .arg(platform::LocalMailApplication::storeProblems().join(QLatin1String("; ")))};
        const SenderAddresses senders = senderAddresses(*mail);
        if (senders.failure)
            return {2, QStringLiteral("cannot read the mail accounts: %1").arg(*senders.failure)};
        // The last check before anything is created. The refusals up to here return no drafts, and
        // this is the only one with status 1, as the sender is wrong rather than something
        // unreadable.
        if (!senders.addresses().contains(message.sender))
            return {1, QStringLiteral("%1 is not an address of the mail accounts").arg(message.sender)};
        const BatchCreationResult result = createBatchMessages(*mail, message, batches);
        const QString account = draftsAccountShown(message.sender);
        // Built before the failure is looked at, so that a run that broke off part way still hands
        // back the drafts it did save.
        const DraftRun drafts{message.sender, result.messageIds, result.digests};
        if (result.failure) {
            const QString missing = result.notCreated.size() == 1 ? QStringLiteral("batch %1 has none")
                                                                  : QStringLiteral("batches %1 have none");
            // All values go in with one arg call, so a percent sign in the account or the failure
            // text is not taken for a placeholder. The batch list is filled into its own sentence
            // first.
            return {2,
                    QStringLiteral("%1 of %2 drafts saved in %3 ▸ Drafts; %4: %5")
                        .arg(QString::number(result.created), QString::number(batches.size()), account,
                             missing.arg(batchRanges(result.notCreated)), *result.failure),
                    drafts};
        }
        return {
            0,
            QStringLiteral("%1 draft%2 in %3 ▸ Drafts")
                .arg(QString::number(result.created), result.created == 1 ? QString() : QStringLiteral("s"), account),
            drafts};
    }

    Outcome sendDrafts(const QByteArray& workSetPath, int perMinute,
                       const std::function<void(const QString& line)>& sentLine,
                       const std::function<void(const QString& text)>& note) const override
    {
        const QString name = QFile::decodeName(workSetPath);
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            return {2, QStringLiteral("cannot read %1: %2").arg(name, file.errorString())};
        const WorkSetReading reading = ::readWorkSet(file.readAll());
        if (!reading.ok())
            return {2, QStringLiteral("cannot read %1: not a work set (%2)").arg(name, reading.error)};
        // A reference into reading, which must outlive the lookup and the sending below.
        const DraftRun& run = reading.set.drafts;
        if (run.isEmpty())
            return {2,
                    QStringLiteral("%1 records no drafts: make them with --drafts --save-set, or with Create "
                                   "Messages and save the work set")
                        .arg(name)};
        // Covers both the lookup and the sending, as either may throw.
        try {
            const DraftsOverview overview = lookUpDrafts(run);
            qsizetype deleted = 0, uncertain = 0;
            // Only counts and tells; it takes nothing out of the run. Deleted drafts are summed up
            // in one note, say 2 of the 10, while each uncertain one is named by its message ID so
            // that it can be found.
            for (const DraftStatus& draft : overview.drafts) {
                if (draft.state == DraftState::Deleted)
                    ++deleted;
                if (draft.state == DraftState::Uncertain) {
                    ++uncertain;
                    note(QStringLiteral("the draft %1 may have been sent by a run that was ended while it "
                                        "went: it is not sent again, and stays in Drafts")
                             .arg(draft.messageId));
                }
            }
            if (deleted > 0)
                note(QStringLiteral("%1 of the %2 drafts are no longer in Drafts and are not sent")
                         .arg(QString::number(deleted), QString::number(run.messageIds.size())));
            // The whole run is passed on, deleted and uncertain drafts included. The default stop
            // token can never ask for a stop, so this call is not cancelled through it. The
            // callback prints each message as it goes, which leaves a record even if a later one
            // fails.
            const SendingResult result =
                ::sendDrafts(run, {perMinute, {}}, std::stop_token(), [&](const DraftStatus& sent) {
                    sentLine(QStringLiteral("sent %1 to %2 recipients: %3")
                                 .arg(sent.messageId, QString::number(sent.recipients), sent.subject));
                });
            if (result.failure)
                return {2,
                        QStringLiteral("%1 sent through %2; then %3")
                            .arg(QString::number(result.sent), overview.submission, *result.failure)};
            // An uncertain draft makes the status 2 even when the sending itself met no failure;
            // deleted drafts alone leave it 0.
            return {uncertain > 0 ? 2 : 0,
                    QStringLiteral("%1 sent through %2 of the account \"%3\"")
                        .arg(QString::number(result.sent), overview.submission, overview.account)};
        } catch (const platform::MailScriptingError& failure) {
            return {2, QStringLiteral("cannot send the drafts: %1").arg(failure.reason())};
        }
    }
};

} // namespace

// C linkage keeps the exported name unmangled, so that the loader finds it by the text in
// extractFormatsEntryName; the two must change together.
extern "C" Q_DECL_EXPORT const ExtractFormats* quorvikExtractFormats()
{
    // Built on the first call and kept by the module, so the caller must not delete what it gets.
    static const Formats formats;
    return &formats;
}
