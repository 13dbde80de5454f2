// Property-list bytes parsed into libplist's tree, after a check that the library will survive
// them: libplist recurses as deep as the input nests while it parses and frees, and parses an
// object anew for every reference to it, so a few hundred bytes of shared references can ask it
// for gigabytes. Input is measured first, without recursion, and refused when it nests deeper or
// would expand further than any real property list does.
#include "core/formats/PropertyListTree.h"

#include <QByteArrayView>

#include <plist/plist.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace platform {
namespace {

// An XML list read the way libplist reads it, which is laxer than XML in places: it skips a
// processing instruction or a DOCTYPE wherever one stands, and a quoted text inside them, inside
// a tag and inside the content of <true> and <false>. So the check accepts only the plain form
// property-list writers produce, where XML and libplist agree on every tag: the XML declaration
// and a DOCTYPE without an internal subset before the first element, comments, elements whose
// every end tag matches its start tag, text only in the elements that hold text. Anything else
// (other processing instructions, CDATA sections, other declarations) is refused, as is nesting
// deeper than maxPropertyListDepth. XML never holds a NUL character, and libplist asserts on a
// text that does.
bool xmlIsWithinLimits(QByteArrayView xml)
{
    if (xml.contains('\0'))
        return false;
    static const QByteArrayView textElements[] = {"key", "string", "integer", "real", "date", "data"};
    const auto isNameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
            c == '.' || c == ':';
    };
    const auto isBlank = [](QByteArrayView text) {
        return std::all_of(text.begin(), text.end(),
                           [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    };
    // The end of markup from `from` on: the first `end` with an even number of double quotes
    // before it, and no '<' on the way; -1 when there is none.
    const auto markupEnd = [&](qsizetype from, QByteArrayView end) -> qsizetype {
        bool quoted = false;
        for (qsizetype k = from; k < xml.size(); ++k) {
            const char c = xml[k];
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && c == '<')
                return -1;
            else if (!quoted && xml.sliced(k).startsWith(end))
                return k;
        }
        return -1;
    };
    const auto isContainer = [](QByteArrayView name) { return name == "array" || name == "dict"; };
    std::vector<QByteArrayView> open;
    int containers = 0;
    bool inProlog = true;
    qsizetype i = 0;
    while (i < xml.size()) {
        const qsizetype lt = xml.indexOf('<', i);
        const QByteArrayView text = xml.sliced(i, (lt < 0 ? xml.size() : lt) - i);
        const bool holdsText = !open.empty() &&
            std::find(std::begin(textElements), std::end(textElements), open.back()) != std::end(textElements);
        if (!holdsText && !isBlank(text))
            return false;
        if (lt < 0)
            break;
        const QByteArrayView rest = xml.sliced(lt);
        if (rest.startsWith("<!--")) {
            const qsizetype end = xml.indexOf("-->", lt + 4);
            if (end < 0)
                return false;
            i = end + 3;
        } else if (rest.startsWith("<?") || rest.startsWith("<!DOCTYPE")) {
            const bool declaration = rest.startsWith("<?");
            const qsizetype end = markupEnd(lt + 2, declaration ? "?>" : ">");
            if (!inProlog || end < 0 || (!declaration && xml.sliced(lt, end - lt).contains('[')))
                return false;
            i = end + (declaration ? 2 : 1);
        } else if (rest.startsWith("</")) {
            qsizetype k = lt + 2;
            while (k < xml.size() && isNameChar(xml[k]))
                ++k;
            if (open.empty() || k >= xml.size() || xml[k] != '>' || xml.sliced(lt + 2, k - lt - 2) != open.back())
                return false;
            containers -= isContainer(open.back());
            open.pop_back();
            i = k + 1;
        } else {
            qsizetype k = lt + 1;
            while (k < xml.size() && isNameChar(xml[k]))
                ++k;
            const QByteArrayView name = xml.sliced(lt + 1, k - lt - 1);
            const qsizetype end = markupEnd(k, ">");
            const bool spaceAfterName =
                k < xml.size() && (xml[k] == ' ' || xml[k] == '\t' || xml[k] == '\r' || xml[k] == '\n');
            if (name.isEmpty() || end < 0 || (end > k && !spaceAfterName && !(xml[k] == '/' && end == k + 1)))
                return false;
            inProlog = false;
            if (xml[end - 1] != '/') {
                open.push_back(name);
                // Only lists nest in a property list; the plist element and a value's element
                // come on top of them.
                if ((containers += isContainer(name)) > maxPropertyListDepth ||
                    open.size() > size_t(maxPropertyListDepth) + 2)
                    return false;
            }
            i = end + 1;
        }
    }
    return true;
}

// A binary list's object graph walked without recursion: every container's depth and the number
// of nodes libplist makes of it (shared objects once per reference). Refused when it nests too
// deep, loops, expands beyond one node per byte of the file (only shared containers do that),
// holds a string libplist cannot take or does not hold together.
bool binaryIsWithinLimits(QByteArrayView bin)
{
    constexpr qsizetype headerSize = 8, trailerSize = 32;
    if (bin.size() < headerSize + trailerSize)
        return false;
    const auto number = [&](qsizetype at, int size, quint64* value) {
        if (size < 1 || size > 8 || at < 0 || at > bin.size() - size)
            return false;
        *value = 0;
        for (int k = 0; k < size; ++k)
            *value = *value << 8 | quint8(bin[at + k]);
        return true;
    };
    const qsizetype trailer = bin.size() - trailerSize;
    const int offsetSize = quint8(bin[trailer + 6]);
    const int refSize = quint8(bin[trailer + 7]);
    quint64 objectCount = 0, top = 0, tableOffset = 0;
    if (!number(trailer + 8, 8, &objectCount) || !number(trailer + 16, 8, &top) ||
        !number(trailer + 24, 8, &tableOffset) || objectCount == 0 || top >= objectCount ||
        objectCount > quint64(bin.size()) || tableOffset > quint64(trailer))
        return false;

    // The references a container holds: where they start and how many there are. Strings are
    // checked on the way: libplist asserts on a UTF-16 one holding a NUL character.
    struct Refs {
        qsizetype at = 0;
        quint64 count = 0;
    };
    quint64 stringBytes = 0;
    const auto refsOf = [&](quint64 object, Refs* refs) {
        quint64 offset = 0;
        if (!number(qsizetype(tableOffset) + qsizetype(object) * offsetSize, offsetSize, &offset) ||
            offset >= quint64(trailer))
            return false;
        const quint8 marker = quint8(bin[qsizetype(offset)]);
        const int kind = marker >> 4;
        *refs = {};
        const bool container = kind == 0xA || kind == 0xC || kind == 0xD;
        if (!container && kind != 0x5 && kind != 0x6)
            return true;
        qsizetype at = qsizetype(offset) + 1;
        quint64 count = marker & 0xF;
        if (count == 0xF) {
            const quint8 intMarker = at < trailer ? quint8(bin[at]) : 0;
            if (intMarker >> 4 != 0x1 || !number(at + 1, 1 << (intMarker & 0xF), &count))
                return false;
            at += 1 + (1 << (intMarker & 0xF));
        }
        if (at > trailer)
            return false;
        if (!container) {
            const int unit = kind == 0x6 ? 2 : 1;
            // Objects of a real list do not overlap, so their strings fit in the file once.
            if (count > quint64(trailer - at) / quint64(unit) || (stringBytes += count * unit) > quint64(bin.size()))
                return false;
            const QByteArrayView text = bin.sliced(at, qsizetype(count) * unit);
            for (qsizetype k = 0; unit == 2 && k < text.size(); k += 2)
                if (text[k] == 0 && text[k + 1] == 0)
                    return false;
            return true;
        }
        if (kind == 0xD)
            count *= 2;
        if (count > quint64(trailer - at) / quint64(refSize))
            return false;
        *refs = {at, count};
        return true;
    };
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8 ||
        objectCount > quint64(trailer - qsizetype(tableOffset)) / quint64(offsetSize))
        return false;

    // Depth-first from the top object with an explicit stack; an object is finished once all
    // its children are, and a child met again while still open is a loop.
    enum State : quint8 { unseen, open, done };
    std::vector<State> state(objectCount, unseen);
    std::vector<int> depth(objectCount, 0);
    std::vector<quint64> nodes(objectCount, 0);
    struct Frame {
        quint64 object;
        Refs refs;
        quint64 next = 0;
    };
    std::vector<Frame> stack;
    const auto enter = [&](quint64 object) {
        Refs refs;
        if (!refsOf(object, &refs))
            return false;
        state[object] = open;
        stack.push_back({object, refs});
        return stack.size() <= size_t(maxPropertyListDepth) + 1;
    };
    if (!enter(top))
        return false;
    const quint64 nodeLimit = quint64(bin.size());
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next < frame.refs.count) {
            quint64 child = 0;
            number(frame.refs.at + qsizetype(frame.next++) * refSize, refSize, &child);
            if (child >= objectCount || state[child] == open)
                return false;
            if (state[child] == unseen && !enter(child))
                return false;
            continue;
        }
        quint64 count = 1;
        int deepest = 0;
        for (quint64 k = 0; k < frame.refs.count; ++k) {
            quint64 child = 0;
            number(frame.refs.at + qsizetype(k) * refSize, refSize, &child);
            count += nodes[child];
            deepest = std::max(deepest, depth[child]);
            if (count > nodeLimit)
                return false;
        }
        nodes[frame.object] = count;
        depth[frame.object] = deepest + 1;
        state[frame.object] = done;
        stack.pop_back();
    }
    return depth[top] <= maxPropertyListDepth;
}

} // namespace

void PlistFree::operator()(void* node) const
{
    plist_free(static_cast<plist_t>(node));
}

PlistTree parsePropertyListTree(const QByteArray& bytes)
{
    if (bytes.isEmpty() || quint64(bytes.size()) > std::numeric_limits<uint32_t>::max())
        return {};
    const bool withinLimits = bytes.startsWith("bplist00") ? binaryIsWithinLimits(bytes) : xmlIsWithinLimits(bytes);
    if (!withinLimits)
        return {};
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    return PlistTree(root);
}

std::vector<void*> propertyListArrayItems(void* array)
{
    std::vector<void*> items;
    items.reserve(plist_array_get_size(array));
    plist_array_iter it = nullptr;
    plist_array_new_iter(array, &it);
    for (plist_t item = nullptr;;) {
        plist_array_next_item(array, it, &item);
        if (!item)
            break;
        items.push_back(item);
    }
    free(it);
    return items;
}

} // namespace platform
