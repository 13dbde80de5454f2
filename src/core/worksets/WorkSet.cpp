// Work-set files: the twelve keys of the work set in a keyed archive.
#include "core/worksets/WorkSet.h"

#include "core/formats/KeyedArchiver.h"
#include "core/platform/TextFile.h"

#include <functional>

namespace {

const QString mainContentKey = QStringLiteral("mainContent");
const QString mainContentArrayKey = QStringLiteral("mainContentArrayOfEmails");
const QString mainContentDirtyKey = QStringLiteral("mainContentIsDirty");
const QString removeContentKey = QStringLiteral("RemoveContent");
const QString removeContentArrayKey = QStringLiteral("RemoveContentArrayOfEmails");
const QString removeContentDirtyKey = QStringLiteral("RemoveContentIsDirty");
const QString subjectKey = QStringLiteral("subject");
const QString messageKey = QStringLiteral("message");
const QString batchKey = QStringLiteral("batchEmailNumbers");
const QString toFieldKey = QStringLiteral("toField");
const QString whichFieldKey = QStringLiteral("whichField");
const QString fromEmailKey = QStringLiteral("fromEmail");
const QString draftsSenderKey = QStringLiteral("draftsSender");
const QString draftMessageIdsKey = QStringLiteral("draftMessageIds");
const QString draftDigestsKey = QStringLiteral("draftDigests");

// A string object; nil reads as the empty text.
QString stringValue(const QVariant& value, const QString& key, QString& error)
{
    if (value.isValid() && value.typeId() != QMetaType::QString && error.isEmpty())
        error = QStringLiteral("%1 is not a string").arg(key);
    return value.toString();
}

QString decodeString(platform::KeyedUnarchiver& unarchiver, const QString& key, QString& error)
{
    return stringValue(unarchiver.decodeObjectForKey(key), key, error);
}

// An array of strings; nil reads as the empty list.
QStringList decodeStrings(platform::KeyedUnarchiver& unarchiver, const QString& key, QString& error)
{
    const QVariant value = unarchiver.decodeObjectForKey(key);
    if (!value.isValid())
        return {};
    QStringList strings;
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& element : value.toList()) {
            if (element.typeId() != QMetaType::QString)
                break;
            strings.append(element.toString());
        }
        if (strings.size() == value.toList().size())
            return strings;
    }
    if (error.isEmpty())
        error = QStringLiteral("%1 is not an array of strings").arg(key);
    return {};
}

// Encodes the work set, the main pane's text and list by encodeMain().
void encode(platform::KeyedArchiver& archiver, const WorkSet& set,
            const std::function<void(platform::KeyedArchiver&)>& encodeMain)
{
    encodeMain(archiver);
    archiver.encodeBool(set.mainContentIsDirty, mainContentDirtyKey);
    archiver.encodeObject(set.removeContent, removeContentKey);
    archiver.encodeObject(set.removeContentArrayOfEmails, removeContentArrayKey);
    archiver.encodeBool(set.removeContentIsDirty, removeContentDirtyKey);
    archiver.encodeObject(set.subject, subjectKey);
    archiver.encodeObject(set.message, messageKey);
    archiver.encodeInt(set.batchEmailNumbers, batchKey);
    archiver.encodeObject(set.toField, toFieldKey);
    archiver.encodeInt(set.whichField, whichFieldKey);
    archiver.encodeObject(set.fromEmail ? QVariant(*set.fromEmail) : QVariant(), fromEmailKey);
    if (!set.drafts.isEmpty()) {
        archiver.encodeObject(set.drafts.sender, draftsSenderKey);
        archiver.encodeObject(set.drafts.messageIds, draftMessageIdsKey);
        archiver.encodeObject(set.drafts.digests, draftDigestsKey);
    }
}

} // namespace

QByteArray archiveWorkSet(const WorkSet& set)
{
    platform::KeyedArchiver archiver;
    encode(archiver, set, [&set](platform::KeyedArchiver& archiver) {
        archiver.encodeObject(set.mainContent, mainContentKey);
        archiver.encodeObject(set.mainContentArrayOfEmails, mainContentArrayKey);
    });
    archiver.finishEncoding();
    return archiver.encodedData();
}

QString writeCleanedWorkSet(const QByteArray& nativePath, const extraction::Utf8Lines& addresses,
                            const DraftRun& drafts)
{
    WorkSet set = cleanedWorkSet({});
    set.drafts = drafts;
    // Opening the set selects the sender its drafts were made from (no sender would clear the
    // window's choice).
    if (!drafts.isEmpty())
        set.fromEmail = drafts.sender;
    const std::string_view text(addresses.lines.constData(), std::size_t(addresses.lines.size()));
    platform::KeyedArchiver archiver;
    encode(archiver, set, [&](platform::KeyedArchiver& archiver) {
        // Each address is one of the scan's distinct lines, with an at sign and without a line
        // feed: no other string of a cleaned set is the same (the text holds line feeds, the others
        // are empty or the archive's own names), unless the drafts' sender or Message-IDs are. So
        // both are written from the lines' own bytes, the addresses looked up when drafts are kept.
        const auto addressesDistinct =
            drafts.isEmpty() ? platform::KeyedArchiver::Distinct::known : platform::KeyedArchiver::Distinct::lookedUp;
        archiver.reserveDistinct(addresses.count);
        archiver.encodeString(text, mainContentKey,
                              text.empty() ? platform::KeyedArchiver::Distinct::lookedUp
                                           : platform::KeyedArchiver::Distinct::known);
        // The lines one after the other, as the archiver asks for them.
        std::size_t next = 0;
        archiver.encodeStrings(
            addresses.count,
            [&text, &next](std::size_t) {
                const std::size_t end = text.find('\n', next);
                const std::string_view line = text.substr(next, end - next);
                next = end + 1;
                return line;
            },
            mainContentArrayKey, addressesDistinct);
    });
    return platform::writeFilePieces(
        nativePath, [&archiver](const std::function<bool(QByteArrayView)>& write) { archiver.finishEncoding(write); });
}

WorkSetReading readWorkSet(const QByteArray& bytes)
{
    platform::KeyedUnarchiver unarchiver(bytes);
    if (!unarchiver.isValid())
        return {{}, unarchiver.error()};
    WorkSetReading reading;
    WorkSet& set = reading.set;
    QString& error = reading.error;
    set.mainContent = decodeString(unarchiver, mainContentKey, error);
    set.mainContentArrayOfEmails = decodeStrings(unarchiver, mainContentArrayKey, error);
    set.mainContentIsDirty = unarchiver.decodeBoolForKey(mainContentDirtyKey);
    set.removeContent = decodeString(unarchiver, removeContentKey, error);
    set.removeContentArrayOfEmails = decodeStrings(unarchiver, removeContentArrayKey, error);
    set.removeContentIsDirty = unarchiver.decodeBoolForKey(removeContentDirtyKey);
    set.subject = decodeString(unarchiver, subjectKey, error);
    set.message = decodeString(unarchiver, messageKey, error);
    set.batchEmailNumbers = unarchiver.decodeIntForKey(batchKey);
    set.toField = decodeString(unarchiver, toFieldKey, error);
    set.whichField = unarchiver.decodeIntForKey(whichFieldKey);
    const QVariant fromEmail = unarchiver.decodeObjectForKey(fromEmailKey);
    if (fromEmail.isValid())
        set.fromEmail = stringValue(fromEmail, fromEmailKey, error);
    set.drafts.sender = decodeString(unarchiver, draftsSenderKey, error);
    set.drafts.messageIds = decodeStrings(unarchiver, draftMessageIdsKey, error);
    set.drafts.digests = decodeStrings(unarchiver, draftDigestsKey, error);
    if (error.isEmpty())
        error = unarchiver.error();
    if (!error.isEmpty())
        reading.set = WorkSet();
    return reading;
}

WorkSet cleanedWorkSet(const QStringList& addresses)
{
    WorkSet set;
    for (const QString& address : addresses)
        set.mainContent += address + QLatin1Char('\n');
    set.mainContentArrayOfEmails = addresses;
    set.batchEmailNumbers = -1;
    return set;
}
