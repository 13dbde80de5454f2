// IMAP responses read with every bound checked before anything is kept, and the small encodings
// of mailbox names and strings that the commands need.
#include "core/mail/ImapProtocol.h"

#include "core/mail/MailScriptingError.h"

#include <algorithm>
#include <vector>

namespace platform {
namespace {

// The comparison is case-sensitive, so the caller upper-cases the word first; "ok" would not count
// as a status here.
bool isStatus(const QByteArray& word)
{
    return word == "OK" || word == "NO" || word == "BAD" || word == "PREAUTH" || word == "BYE";
}

// The word at `pos`, up to the next space; `pos` moves past it and the space.
QByteArray word(const QByteArray& line, qsizetype& pos)
{
    // Each call consumes one separating space, so two spaces in a row give an empty word. `pos`
    // never goes beyond the end of the line, which lets callers pass it to mid() unchecked.
    qsizetype end = line.indexOf(' ', pos);
    if (end < 0)
        end = line.size();
    QByteArray found = line.mid(pos, end - pos);
    pos = end < line.size() ? end + 1 : end;
    return found;
}

// The casts to uchar matter where char is signed: a byte from 0x80 up would otherwise be negative,
// fall below 0x1f and be refused. Backslash and brackets pass, so a flag such as \Seen is one
// atom.
bool isAtomChar(char c)
{
    return c != ' ' && c != '(' && c != ')' && c != '"' && c != '{' && uchar(c) > 0x1f && c != 0x7f;
}

} // namespace

QString ImapResponse::serverText() const
{
    return QString::fromUtf8(text.isEmpty() ? status : status + ' ' + text);
}

// Sorts a response by its first words: a continuation and a status keep the rest of the line as
// text, and anything else is cut into items. The code after each check relies on fail() not
// returning.
ImapResponse readImapResponse(ImapInput& input, const ImapLimits& limits)
{
    QByteArray line = input.line(limits.line);
    // Bytes of all the lines of this response, since each literal is followed by a further line;
    // the line limit holds for their sum, literals not counted.
    qsizetype lineBytes = line.size();
    ImapResponse response;
    qsizetype pos = 0;
    response.tag = word(line, pos);
    if (response.tag.isEmpty())
        input.fail(QStringLiteral("the server sent a line that is no IMAP response"));
    if (response.tag == "+") {
        response.text = line.mid(pos);
        return response;
    }
    // The second word may be an item and not a status, as the 12 of "* 12 FETCH (...)", so item
    // reading has to start again from here.
    const qsizetype afterTag = pos;
    const QByteArray status = word(line, pos).toUpper();
    if (isStatus(status)) {
        response.status = status;
        response.text = line.mid(pos);
        if (response.text.startsWith('[')) {
            const qsizetype end = response.text.indexOf(']');
            if (end > 0)
                response.code = response.text.mid(1, end - 1);
        }
        return response;
    }
    // Only a status may carry a command's tag; item lists come under "*". The quoted part is cut
    // to 80 bytes to keep the error short.
    if (response.isTagged())
        input.fail(QStringLiteral("the server's answer \"%1\" is not IMAP").arg(QString::fromUtf8(line.left(80))));
    pos = afterTag;

    // Lists being read, innermost last; a closed one moves into its parent.
    std::vector<ImapValue> open;
    qsizetype count = 0;
    qsizetype keptBytes = 0;
    // A value goes into the innermost open list, or into the response when none is open. A list is
    // counted when it closes, after its contents.
    const auto add = [&](ImapValue value) {
        if (++count > limits.items)
            input.fail(QStringLiteral("the server's answer has more than %1 items").arg(limits.items));
        (open.empty() ? response.items : open.back().items).append(std::move(value));
    };
    for (;;) {
        // Spaces are skipped but not demanded, so "(a)(b)" reads as two lists.
        while (pos < line.size() && line.at(pos) == ' ')
            ++pos;
        if (pos >= line.size()) {
            if (!open.empty())
                input.fail(QStringLiteral("the server's answer ends inside parentheses"));
            return response;
        }
        const char c = line.at(pos);
        if (c == '(') {
            // Checked before the push, so with a depth of 64 the 65th open parenthesis fails.
            if (qsizetype(open.size()) >= limits.depth)
                input.fail(QStringLiteral("the server's answer nests parentheses deeper than %1").arg(limits.depth));
            open.push_back(ImapValue{ImapValue::List, {}, {}, false});
            ++pos;
        } else if (c == ')') {
            if (open.empty())
                input.fail(QStringLiteral("the server's answer closes a parenthesis it did not open"));
            // The list must leave the stack before add() runs, or it would be added to itself
            // instead of its parent.
            ImapValue closed = std::move(open.back());
            open.pop_back();
            add(std::move(closed));
            ++pos;
        } else if (c == '"') {
            QByteArray text;
            for (++pos; pos < line.size() && line.at(pos) != '"'; ++pos) {
                // A backslash is dropped and the byte after it taken as it is, so an escaped quote
                // does not end the string. A quoted string has to end on its own line.
                if (line.at(pos) == '\\' && pos + 1 < line.size())
                    ++pos;
                text += line.at(pos);
            }
            if (pos >= line.size())
                input.fail(QStringLiteral("the server's answer has a quoted string without its end"));
            ++pos;
            add(ImapValue{ImapValue::String, text, {}, false});
        } else if (c == '{') {
            const qsizetype end = line.indexOf('}', pos);
            QByteArray digits = line.mid(pos + 1, end - pos - 1);
            if (digits.endsWith('+'))
                digits.chop(1);
            // Eighteen digits always fit a 64-bit integer, so the conversion below cannot
            // overflow.
            bool number = !digits.isEmpty() && digits.size() <= 18;
            for (const char digit : digits)
                number = number && digit >= '0' && digit <= '9';
            // The bytes of a literal begin right after the line end, so the closing brace must be
            // the last character. A missing brace gives -1 and fails here too.
            if (end != line.size() - 1 || !number)
                input.fail(QStringLiteral("the server's answer has a literal that is not IMAP"));
            const qsizetype size = digits.toLongLong();
            if (size > limits.literal)
                input.fail(QStringLiteral("the server sent a literal of %1 bytes, more than the %2 allowed")
                               .arg(QString::fromLatin1(digits), QString::number(limits.literal)));
            // The number and the word FETCH are already top-level items while the list holding the
            // literal is still open, so this works at any nesting level.
            const bool fetch = response.items.size() >= 2 && response.items.at(1).isAtom("FETCH");
            const bool keep = size <= limits.keptLiteral || (fetch && limits.keepFetchLiterals);
            // Only kept literals add to the sum, and the check comes before their bytes are read
            // into memory.
            if (keep && (keptBytes += size) > limits.literal + limits.keptLiteral)
                input.fail(QStringLiteral("the server's answer holds more than %1 bytes").arg(limits.literal));
            ImapValue literal{ImapValue::String, {}, {}, !keep};
            // The bytes are read even when they are not kept; otherwise the next line would be
            // taken from inside the literal.
            input.literal(size, keep ? &literal.text : nullptr);
            add(std::move(literal));
            // The response goes on after the literal, often with just ")". An empty line here ends
            // it if no list is open.
            line = input.line(limits.line);
            if ((lineBytes += line.size()) > limits.line)
                input.fail(QStringLiteral("the server's answer is longer than %1 bytes").arg(limits.line));
            pos = 0;
        } else {
            const qsizetype start = pos;
            while (pos < line.size() && isAtomChar(line.at(pos))) {
                // A FETCH item's section and a mailbox name such as [Gmail] keep their brackets
                // and what is inside them, spaces and parentheses included.
                if (line.at(pos) == '[') {
                    const qsizetype close = line.indexOf(']', pos);
                    if (close < 0)
                        input.fail(QStringLiteral("the server's answer opens a bracket it does not close"));
                    pos = close;
                }
                ++pos;
            }
            // Control characters and DEL end up here. Without this check `pos` would stay put and
            // the loop would never end.
            if (pos == start)
                input.fail(QStringLiteral("the server's answer has a character that is not IMAP"));
            const QByteArray atom = line.mid(start, pos - start);
            // Only the bare word is NIL; a quoted "NIL" was read above as a string.
            if (atom.compare("NIL", Qt::CaseInsensitive) == 0)
                add(ImapValue{ImapValue::Nil, {}, {}, false});
            else
                add(ImapValue{ImapValue::Atom, atom, {}, false});
        }
    }
}

QByteArray ImapBytesInput::line(qsizetype maxLine)
{
    qsizetype end = bytes_.indexOf('\n', position_);
    if (end < 0)
        end = bytes_.size();
    // The one byte of slack leaves room for the CR, which is still part of the range here.
    if (end - position_ > maxLine + 1)
        fail(QStringLiteral("the server sent a line longer than %1 bytes").arg(maxLine));
    if (position_ >= bytes_.size())
        fail(QStringLiteral("the server closed the connection"));
    QByteArray text = bytes_.mid(position_, end - position_);
    // After a last line without a line feed this is one past the size, which the end tests here
    // and in atEnd() allow for.
    position_ = end + 1;
    if (text.endsWith('\r'))
        text.chop(1);
    return text;
}

void ImapBytesInput::literal(qsizetype size, QByteArray* into)
{
    // Comparing with what is left avoids adding `size` to the position, which could overflow.
    if (size > bytes_.size() - position_)
        fail(QStringLiteral("the server closed the connection"));
    if (into)
        into->append(bytes_.constData() + position_, size);
    position_ += size;
}

void ImapBytesInput::fail(const QString& reason)
{
    throw MailScriptingError(reason);
}

// Printable ASCII is copied and everything else is gathered into runs, each written as base64 of
// its big-endian UTF-16 between '&' and '-'. For example U+00E9 gives the bytes 00 E9, base64
// "AOk", and so "&AOk-".
QByteArray toModifiedUtf7(const QString& name)
{
    QByteArray encoded;
    QString run;
    const auto flush = [&] {
        if (run.isEmpty())
            return;
        QByteArray utf16;
        for (const QChar c : std::as_const(run)) {
            utf16 += char(c.unicode() >> 8);
            utf16 += char(c.unicode() & 0xff);
        }
        encoded += '&' + utf16.toBase64(QByteArray::OmitTrailingEquals).replace('/', ',') + '-';
        run.clear();
    };
    for (const QChar c : name) {
        if (c.unicode() >= 0x20 && c.unicode() <= 0x7e) {
            flush();
            encoded += c == '&' ? QByteArray("&-") : QByteArray(1, char(c.unicode()));
        } else {
            run += c;
        }
    }
    // A name that ends in encoded characters still has its last run waiting.
    flush();
    return encoded;
}

QString fromModifiedUtf7(const QByteArray& name)
{
    QString decoded;
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (name.at(i) != '&') {
            decoded += QChar(uchar(name.at(i)));
            continue;
        }
        const qsizetype end = name.indexOf('-', i);
        // One bad sequence makes the whole name count as unencoded; what was decoded so far is
        // dropped.
        if (end < 0)
            return QString::fromUtf8(name);
        if (end == i + 1) {
            decoded += '&';
        } else {
            QByteArray base64 = name.mid(i + 1, end - i - 1).replace(',', '/');
            const auto result = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
            // An odd number of bytes cannot be whole UTF-16 units.
            if (!result || result.decoded.size() % 2)
                return QString::fromUtf8(name);
            for (qsizetype j = 0; j < result.decoded.size(); j += 2)
                decoded += QChar(char16_t(uchar(result.decoded.at(j)) << 8 | uchar(result.decoded.at(j + 1))));
        }
        i = end;
    }
    return decoded;
}

QByteArray quotedImapString(const QByteArray& text, bool* literal)
{
    *literal = text.size() > 1000;
    QByteArray quoted = "\"";
    for (const char c : text) {
        if (c == '\r' || c == '\n' || c == '\0' || uchar(c) >= 0x80)
            *literal = true;
        // Inside quotes only these two characters need a backslash: a"b is written as "a\"b".
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return *literal ? QByteArray() : quoted + '"';
}

namespace {

// Parts of one message asked for in one command: a command line stays well under the 8 KB or
// so that servers take.
constexpr int planSections = 200;

// Fills `plan` for one part and, by recursion, for those below it. `sections` is shared by the
// whole message: every part counts one for its header and a leaf one more for its body, fetched or
// not. A flat multipart of 99 leaves counts 199 and passes; one of 100 reaches 201 and is refused.
bool planPart(const ImapValue& structure, const QByteArray& section, ImapPartPlan& plan, int& sections)
{
    if (structure.kind != ImapValue::List || structure.items.isEmpty() || ++sections > planSections)
        return false;
    plan.section = section;
    const QList<ImapValue>& items = structure.items;
    if (items.first().kind != ImapValue::List) {
        // A leaf: its type says whether its body can hold text.
        static const QByteArrayList binary{"application", "image", "audio", "video", "font", "model"};
        // A leaf of a binary type keeps its place in the plan, so its header is still fetched and
        // its body stays empty.
        plan.fetchBody = !binary.contains(items.first().text.toLower());
        plan.bytes = plan.fetchBody ? bodyStructureBytes(structure) : 0;
        return ++sections <= planSections;
    }
    qsizetype i = 0;
    for (; i < items.size() && items.at(i).kind == ImapValue::List; ++i) {
        ImapPartPlan part;
        // IMAP numbers parts from 1 and joins levels with dots: the first part inside part 2 is
        // "2.1".
        const QByteArray number = QByteArray::number(i + 1);
        if (!planPart(items.at(i), section.isEmpty() ? number : section + '.' + number, part, sections))
            return false;
        plan.bytes += part.bytes;
        plan.parts.append(std::move(part));
    }
    // The subtype, then the parameters of the extension data, the boundary among them.
    if (i + 1 < items.size() && items.at(i + 1).kind == ImapValue::List) {
        // Names and values alternate in one flat list, so the step is two and a name without a
        // value at the end is ignored.
        const QList<ImapValue>& parameters = items.at(i + 1).items;
        for (qsizetype j = 0; j + 1 < parameters.size(); j += 2)
            if (parameters.at(j).text.compare("boundary", Qt::CaseInsensitive) == 0)
                plan.boundary = parameters.at(j + 1).text;
    }
    // Without a boundary the parts cannot be joined again, so the whole plan is given up.
    return !plan.boundary.isEmpty();
}

void addFetchItems(const ImapPartPlan& part, QByteArray& items)
{
    // The root has no section number; its header is asked for as BODY.PEEK[HEADER] by
    // planFetchItems. PEEK keeps the server from marking the message as read.
    if (!part.section.isEmpty())
        items += " BODY.PEEK[" + part.section + ".MIME]";
    if (part.fetchBody)
        items += " BODY.PEEK[" + part.section + ']';
    for (const ImapPartPlan& child : part.parts)
        addFetchItems(child, items);
}

// Appends the part's body to `message`, walking the plan in the order in which it was built. On
// false, `message` is left half written and must be thrown away.
bool addBody(const ImapPartPlan& part, const QMap<QByteArray, QByteArray>& sections, QByteArray& message)
{
    if (part.parts.isEmpty()) {
        if (part.fetchBody) {
            const auto body = sections.constFind(part.section);
            if (body == sections.constEnd())
                return false;
            message += *body;
        }
        return true;
    }
    for (const ImapPartPlan& child : part.parts) {
        const auto header = sections.constFind(child.section + ".MIME");
        if (header == sections.constEnd())
            return false;
        message += "--" + part.boundary + "\r\n" + *header;
        if (!addBody(child, sections, message))
            return false;
        // This line end belongs to the boundary that follows, not to the body, and is needed even
        // after an empty body.
        message += "\r\n";
    }
    message += "--" + part.boundary + "--\r\n";
    return true;
}

} // namespace

std::optional<ImapPartPlan> planFromBodyStructure(const ImapValue& structure)
{
    ImapPartPlan plan;
    int sections = 0;
    // In a BODYSTRUCTURE a multipart begins with a list, its first part, while a single part
    // begins with its type as a string.
    if (structure.kind != ImapValue::List || structure.items.isEmpty() ||
        structure.items.first().kind != ImapValue::List || !planPart(structure, {}, plan, sections))
        return std::nullopt;
    return plan;
}

qint64 bodyStructureBytes(const ImapValue& structure)
{
    // Parts nest no deeper than the reader's bound on parentheses.
    const QList<ImapValue>& items = structure.items;
    if (structure.kind != ImapValue::List || items.isEmpty())
        return 0;
    // The size is the seventh field of a leaf, after type, subtype, parameters, id, description
    // and encoding. A short leaf, a negative number or text that is no number counts as 0.
    if (items.first().kind != ImapValue::List)
        return items.size() > 6 ? std::max<qint64>(0, items.at(6).text.toLongLong()) : 0;
    qint64 bytes = 0;
    for (const ImapValue& part : items) {
        // The parts come first; the subtype ends them, so lists in the extension data after it are
        // not taken for parts.
        if (part.kind != ImapValue::List)
            break;
        bytes += bodyStructureBytes(part);
    }
    return bytes;
}

QByteArray planFetchItems(const ImapPartPlan& plan)
{
    QByteArray items = "BODY.PEEK[HEADER]";
    addFetchItems(plan, items);
    return items;
}

std::optional<QByteArray> messageFromPlan(const ImapPartPlan& plan, const QMap<QByteArray, QByteArray>& sections)
{
    // The keys are the names fetchSection returns: upper case, without "BODY[" and "]".
    const auto header = sections.constFind("HEADER");
    if (header == sections.constEnd())
        return std::nullopt;
    QByteArray message = *header;
    if (!addBody(plan, sections, message))
        return std::nullopt;
    return message;
}

std::optional<QByteArray> fetchSection(const ImapValue& name)
{
    if (name.kind != ImapValue::Atom || !name.text.toUpper().startsWith("BODY["))
        return std::nullopt;
    const qsizetype end = name.text.indexOf(']');
    // Five is the length of "BODY[". For "BODY[1.mime]" the bracket is at 11, so six characters
    // are taken, giving "1.MIME".
    return name.text.mid(5, end - 5).toUpper();
}

bool ImapMailbox::has(const char* attribute) const
{
    for (const QByteArray& found : attributes)
        if (found.compare(attribute, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList ImapMailbox::levels() const
{
    return separator.isNull() ? QStringList{name} : name.split(separator);
}

// Expects LIST or LSUB, the attributes, the separator and the name, in that order. `mailbox` is
// changed only once all checks have passed. A name the reader skipped as too large a literal is
// refused, because its text is empty.
bool parseListResponse(const ImapResponse& response, ImapMailbox* mailbox)
{
    const QList<ImapValue>& items = response.items;
    if (response.tag != "*" || items.size() < 4 || !(items.at(0).isAtom("LIST") || items.at(0).isAtom("LSUB")) ||
        items.at(1).kind != ImapValue::List || items.at(3).kind == ImapValue::List || items.at(3).skipped)
        return false;
    mailbox->attributes.clear();
    for (const ImapValue& attribute : items.at(1).items)
        mailbox->attributes.append(attribute.text);
    const QByteArray& separator = items.at(2).text;
    // Anything but a single byte is treated like NIL, so levels() then returns the name whole.
    mailbox->separator = items.at(2).kind == ImapValue::Nil || separator.size() != 1 ? QChar() : QChar(separator.at(0));
    mailbox->wireName = items.at(3).text;
    mailbox->name = fromModifiedUtf7(mailbox->wireName);
    return true;
}

} // namespace platform
