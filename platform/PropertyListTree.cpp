// Parsing property lists with libplist, after checking a binary list's object graph: libplist
// parses an object anew for every reference to it, recursively, so a few hundred bytes of shared
// references can ask it for gigabytes, and a long chain of nested arrays overflows its stack.
#include "platform/PropertyListTree.h"

#include <QByteArrayView>

#include <plist/plist.h>

#include <limits>
#include <vector>

namespace platform {
namespace {

// The parts of a binary property list: "bplist00", the objects, a table of their offsets and a
// 32-byte trailer.
constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;
// The estimated cost of a parsed object: libplist's node, plus its payload bytes.
constexpr quint64 nodeCost = 128;
// libplist recurses once per level of nesting.
constexpr int maxDepth = 512;

class BinaryList
{
public:
    explicit BinaryList(QByteArrayView bytes) : bytes_(bytes) {}

    bool readTrailer()
    {
        if (bytes_.size() < headerSize + 1 + trailerSize || !bytes_.startsWith("bplist00"))
            return false;
        const qsizetype trailer = bytes_.size() - trailerSize;
        offsetSize_ = quint8(bytes_[trailer + 6]);
        refSize_ = quint8(bytes_[trailer + 7]);
        quint64 count = 0, top = 0, table = 0;
        if (!readUnsigned(trailer + 8, 8, count) || !readUnsigned(trailer + 16, 8, top) ||
            !readUnsigned(trailer + 24, 8, table))
            return false;
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8)
            return false;
        // Every object takes at least one byte before the offset table, which ends at the trailer.
        if (table < quint64(headerSize) || table > quint64(trailer) || count == 0 || count > table - headerSize ||
            count > (quint64(trailer) - table) / offsetSize_ || top >= count)
            return false;
        objectCount_ = count;
        top_ = top;
        offsetTable_ = qsizetype(table);
        return true;
    }

    quint64 objectCount() const { return objectCount_; }
    quint64 top() const { return top_; }

    // The object's references to others and the bytes of its own payload; false when the object
    // does not lie wholly inside the object area.
    bool readObject(quint64 index, std::vector<quint64>& references, quint64& payload) const
    {
        references.clear();
        payload = 0;
        quint64 offset = 0;
        if (!readUnsigned(offsetTable_ + qsizetype(index) * offsetSize_, offsetSize_, offset) ||
            offset < quint64(headerSize) || offset >= quint64(offsetTable_))
            return false;
        qsizetype at = qsizetype(offset);
        const quint8 marker = quint8(bytes_[at++]);
        const quint8 type = marker >> 4;
        quint64 count = marker & 0x0f;
        switch (type) {
        case 0x0: return true; // null, booleans, fill
        case 0x1:
        case 0x2: payload = 1ull << count; return fits(at, payload); // integer, real
        case 0x3: payload = 8; return fits(at, payload);             // date
        case 0x8: payload = count + 1; return fits(at, payload);     // UID
        case 0x4:
        case 0x5:
        case 0x6:
        case 0x7: // data, strings
            if (!readCount(at, count))
                return false;
            if (count > quint64(offsetTable_))
                return false;
            payload = type == 0x6 ? count * 2 : count;
            return fits(at, payload);
        case 0xa:
        case 0xb:
        case 0xc:
        case 0xd: { // arrays, ordered and plain sets, dictionaries
            if (!readCount(at, count))
                return false;
            const quint64 total = type == 0xd ? count * 2 : count;
            if (count > quint64(offsetTable_) || !fits(at, total * refSize_))
                return false;
            references.reserve(std::size_t(total));
            for (quint64 i = 0; i < total; ++i) {
                quint64 reference = 0;
                readUnsigned(at + qsizetype(i) * refSize_, refSize_, reference);
                if (reference >= objectCount_)
                    return false;
                references.push_back(reference);
            }
            return true;
        }
        default: return false;
        }
    }

private:
    bool fits(qsizetype at, quint64 length) const { return length <= quint64(offsetTable_ - at); }

    bool readUnsigned(qsizetype at, int length, quint64& value) const
    {
        if (at < 0 || length > 8 || at + length > bytes_.size())
            return false;
        value = 0;
        for (int i = 0; i < length; ++i)
            value = (value << 8) | quint8(bytes_[at + i]);
        return true;
    }

    // A count of 15 in the marker means the count follows as an integer object.
    bool readCount(qsizetype& at, quint64& count) const
    {
        if (count != 0x0f)
            return true;
        if (!fits(at, 1) || (quint8(bytes_[at]) >> 4) != 0x1)
            return false;
        const int length = 1 << (quint8(bytes_[at]) & 0x0f);
        if (length > 8 || !fits(at + 1, quint64(length)))
            return false;
        readUnsigned(at + 1, length, count);
        at += 1 + length;
        return true;
    }

    QByteArrayView bytes_;
    int offsetSize_ = 0;
    int refSize_ = 0;
    quint64 objectCount_ = 0;
    quint64 top_ = 0;
    qsizetype offsetTable_ = 0;
};

// Whether a binary property list's objects are all in the file, refer to one another without a
// cycle, nest at most maxDepth deep, and expand (libplist copies an object for every reference to
// it) into a tree whose estimated size is linear in the file's.
bool isBoundedBinaryPropertyList(QByteArrayView bytes)
{
    BinaryList list(bytes);
    if (!list.readTrailer())
        return false;
    const quint64 limit = quint64(bytes.size()) * 2 * nodeCost + (16u << 20);

    // A depth-first walk from the top object with a stack of its own; each object's expanded cost
    // is worked out once, and a reference back to an object still on the stack is a cycle.
    enum : quint8 { unseen, onStack, done };
    std::vector<quint8> state(std::size_t(list.objectCount()), unseen);
    std::vector<quint64> cost(std::size_t(list.objectCount()), 0);
    struct Frame {
        quint64 object;
        std::vector<quint64> references;
        std::size_t next = 0;
        quint64 cost = 0;
    };
    std::vector<Frame> stack;
    auto enter = [&](quint64 object) {
        Frame frame{object, {}, 0, nodeCost};
        quint64 payload = 0;
        if (!list.readObject(object, frame.references, payload))
            return false;
        frame.cost += payload;
        state[object] = onStack;
        stack.push_back(std::move(frame));
        return true;
    };
    if (!enter(list.top()))
        return false;
    while (!stack.empty()) {
        Frame& frame = stack.back();
        if (frame.next == frame.references.size()) {
            state[frame.object] = done;
            cost[frame.object] = frame.cost;
            const quint64 finished = frame.cost;
            stack.pop_back();
            if (!stack.empty() && (stack.back().cost += finished) > limit)
                return false;
            continue;
        }
        const quint64 child = frame.references[frame.next++];
        if (state[child] == onStack)
            return false;
        if (state[child] == done) {
            if ((frame.cost += cost[child]) > limit)
                return false;
            continue;
        }
        if (int(stack.size()) >= maxDepth || !enter(child))
            return false;
    }
    return cost[list.top()] <= limit;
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
    if (plist_is_binary(bytes.constData(), uint32_t(bytes.size())) && !isBoundedBinaryPropertyList(bytes))
        return {};
    plist_t root = nullptr;
    plist_from_memory(bytes.constData(), uint32_t(bytes.size()), &root);
    return PlistTree(root);
}

} // namespace platform
