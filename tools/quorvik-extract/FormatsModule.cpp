// quorvik-extract's module of documents, work sets and mail: the tool's commands on the program's
// own readers, work-set archive, mail component and check of domains.
#include "Formats.h"

#include "core/documents/DocumentReader.h"
#include "core/formats/PlainText.h"
#include "core/mail/LocalMailApplication.h"
#include "core/mail/MailScriptingError.h"
#include "core/mailing/BatchCreation.h"
#include "core/mailing/SenderAddresses.h"
#include "core/platform/TextFile.h"
#include "core/worksets/WorkSet.h"

#include <QFile>
#include <QSettings>

namespace {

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
        const WorkSetReading reading = ::readWorkSet(bytes);
        if (!reading.ok())
            return platform::DocumentText::refused(QStringLiteral("not a work set (%1)").arg(reading.error));
        return {reading.set.mainContent, QString()};
    }

    QString saveCleanedWorkSet(const QByteArray& nativePath, const extraction::Utf8Lines& addresses) const override
    {
        return writeCleanedWorkSet(nativePath, addresses);
    }

    QString readMail(extraction::MailHarvest what,
                     const std::function<void(const QString& text)>& gathered) const override
    {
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
        return extraction::checkDomains(
            addresses,
            extraction::DomainCheckSettings::read(QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                                            QStringLiteral("quorvik"), QStringLiteral("quorvik"))));
    }

    Outcome makeDrafts(const BatchOptions& options, const QStringList& batches) const override
    {
        QFile messageFile(*options.messageFile);
        if (!messageFile.open(QIODevice::ReadOnly))
            return {2, QStringLiteral("cannot read %1: %2").arg(*options.messageFile, messageFile.errorString())};
        BatchMessage message;
        message.content = platform::decodePlainText(messageFile.readAll());
        message.subject = *options.subject;
        message.sender = *options.from;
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
        if (!senders.addresses().contains(message.sender))
            return {1, QStringLiteral("%1 is not an address of the mail accounts").arg(message.sender)};
        const BatchCreationResult result = createBatchMessages(*mail, message, batches);
        const QString account = draftsAccountShown(message.sender);
        if (result.failure) {
            const QString missing = result.notCreated.size() == 1 ? QStringLiteral("batch %1 has none")
                                                                  : QStringLiteral("batches %1 have none");
            return {2,
                    QStringLiteral("%1 of %2 drafts saved in %3 ▸ Drafts; %4: %5")
                        .arg(QString::number(result.created), QString::number(batches.size()), account,
                             missing.arg(batchRanges(result.notCreated)), *result.failure)};
        }
        return {
            0,
            QStringLiteral("%1 draft%2 in %3 ▸ Drafts")
                .arg(QString::number(result.created), result.created == 1 ? QString() : QStringLiteral("s"), account)};
    }
};

} // namespace

extern "C" Q_DECL_EXPORT const ExtractFormats* quorvikExtractFormats()
{
    static const Formats formats;
    return &formats;
}
