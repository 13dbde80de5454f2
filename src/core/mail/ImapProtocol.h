// The IMAP wire forms the mail component speaks: a bounded reader of server responses (nesting of
// parentheses, line length, literal size and item count all capped, iterative so that no answer
// can overrun the stack), mailbox names in modified UTF-7, strings as the server must receive them,
// the LIST answer's attributes, separator and name, and the plan of a message's text parts from
// its BODYSTRUCTURE.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// One item of a response: an atom (a number, a flag, a FETCH item name such as
// `BODY[HEADER.FIELDS (FROM)]<0>` with its section whole), a string (quoted or literal), NIL or
// a parenthesised list.
struct ImapValue {
    enum Kind { Atom, String, Nil, List };
    Kind kind = Atom;
    QByteArray text;
    QList<ImapValue> items;
    // A literal the reader did not keep (see ImapLimits::keptLiteral); its text is empty.
    bool skipped = false;

    bool isAtom(const char* atom) const { return kind == Atom && text.compare(atom, Qt::CaseInsensitive) == 0; }
};

struct ImapResponse {
    // "*" for untagged, "+" for a continuation request, else the command's tag.
    QByteArray tag;
    // OK, NO, BAD, PREAUTH, BYE for status responses (upper case); empty for others.
    QByteArray status;
    // A status response's code without its brackets ("APPENDUID 5 12", "OVERQUOTA") and its text
    // as sent after the status word ("[OVERQUOTA] Quota exceeded (mailbox for user is full)").
    QByteArray code;
    QByteArray text;
    // The items of any other response after the tag: `12 FETCH (...)`, `LIST (...) "/" name`.
    QList<ImapValue> items;

    bool isTagged() const { return tag != "*" && tag != "+"; }
    // The status and text as the server sent them, for errors: "NO [OVERQUOTA] Quota exceeded".
    QString serverText() const;
};

struct ImapLimits {
    qsizetype line = 1 << 20;         // bytes of one line of a response
    qsizetype literal = 64 << 20;     // bytes of one literal (the maximumMessageSize setting)
    qsizetype keptLiteral = 64 << 10; // literals up to this size are kept in any response ...
    bool keepFetchLiterals = false;   // ... and larger ones in FETCH responses when this is set
    int depth = 64;                   // nesting of parentheses
    qsizetype items = 1 << 19;        // atoms, strings and lists in one response
};

// Where responses come from: lines without their CR LF, and the bytes of literals.
class ImapInput
{
public:
    virtual ~ImapInput() = default;
    // The next line; one longer than maxLine fails.
    virtual QByteArray line(qsizetype maxLine) = 0;
    // The next `size` bytes, appended to `into`, or read and dropped when it is null.
    virtual void literal(qsizetype size, QByteArray* into) = 0;
    // Ends the exchange with the reason (throws).
    [[noreturn]] virtual void fail(const QString& reason) = 0;
};

// Responses from bytes at hand, for the fuzz target and the tests; failures throw
// MailScriptingError.
class ImapBytesInput : public ImapInput
{
public:
    explicit ImapBytesInput(QByteArray bytes) : bytes_(std::move(bytes)) {}
    QByteArray line(qsizetype maxLine) override;
    void literal(qsizetype size, QByteArray* into) override;
    [[noreturn]] void fail(const QString& reason) override;
    bool atEnd() const { return position_ >= bytes_.size(); }

private:
    QByteArray bytes_;
    qsizetype position_ = 0;
};

// Reads one response; what breaks the grammar or a limit fails the input with the reason.
ImapResponse readImapResponse(ImapInput& input, const ImapLimits& limits);

// A mailbox name as IMAP writes it (RFC 3501 5.1.3) and back; a name that is not valid modified
// UTF-7 is taken as it stands.
QByteArray toModifiedUtf7(const QString& name);
QString fromModifiedUtf7(const QByteArray& name);

// A string argument: quoted when it can be, else empty with `literal` set to what must go as a
// literal (line ends, NUL, 8-bit bytes, long texts).
QByteArray quotedImapString(const QByteArray& text, bool* literal);

// How a multipart message is read for its text without its attachments: the header of each part
// and the bodies of the parts that may hold text (text/*, message/*, any type not known to be
// binary), put together again with the message's own boundaries.
struct ImapPartPlan {
    QByteArray section;        // empty for the message, else "1", "2.1", ...
    QByteArray boundary;       // of a multipart
    bool fetchBody = false;    // a leaf whose body is fetched
    qint64 bytes = 0;          // the size of the bodies fetched, as the structure gives it
    QList<ImapPartPlan> parts; // of a multipart
};
// The plan for a message of that BODYSTRUCTURE; nothing for a single part, a structure without
// boundaries or one of more parts than one command should ask for.
std::optional<ImapPartPlan> planFromBodyStructure(const ImapValue& structure);
// The size of the message's body as the structure gives it (the sum of its parts' sizes).
qint64 bodyStructureBytes(const ImapValue& structure);
// The FETCH items of the plan: "BODY.PEEK[HEADER] BODY.PEEK[1.MIME] BODY.PEEK[1] ...".
QByteArray planFetchItems(const ImapPartPlan& plan);
// The message made again from the sections fetched ("HEADER", "1.MIME", "1", ...), the bodies
// left out empty; nothing when a section is missing.
std::optional<QByteArray> messageFromPlan(const ImapPartPlan& plan, const QMap<QByteArray, QByteArray>& sections);
// The section of a FETCH item name: "1.MIME" of "BODY[1.MIME]", "" of "BODY[]<0>"; nothing for
// other items.
std::optional<QByteArray> fetchSection(const ImapValue& name);

// One mailbox of a LIST answer.
struct ImapMailbox {
    QString name;                 // decoded
    QByteArray wireName;          // as the server sent it
    QChar separator;              // null for NIL: a flat name space
    QList<QByteArray> attributes; // \Noselect, \Drafts, ... as sent
    bool has(const char* attribute) const;
    // The name's levels under the separator.
    QStringList levels() const;
};
// The mailbox of a `* LIST` (or LSUB) response; false when the response is not one.
bool parseListResponse(const ImapResponse& response, ImapMailbox* mailbox);

} // namespace platform
