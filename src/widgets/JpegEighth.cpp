#include "JpegEighth.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tess {

namespace {

// A block's one pixel from its DC value, as the JPEG library's 1 × 1 inverse transform
// gives it: (DC × q + 4) / 8, level-shifted and kept within a byte.
inline uint8_t dcPixel(int64_t dc, int64_t quantDc)
{
    const int64_t v = ((dc * quantDc + 4) >> 3) + 128;
    return uint8_t(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// One Huffman table: codes of up to kFastBits bits are found with one look-up, longer ones
// through the canonical code's limits per length.
struct Huffman
{
    static constexpr int kFastBits = 9;
    std::array<uint16_t, 1 << kFastBits> fast {}; // length << 8 | symbol; 0: a longer code
    std::array<int32_t, 17> maxCode {}; // largest code of each length, -1 when none
    std::array<int32_t, 17> offset {}; // symbol index of a code = code + offset[length]
    std::array<uint8_t, 256> symbols {};
    // For AC tables: what the next kSkipBits bits say of a whole coefficient when its code
    // fits them: the bits it takes with its value, and how far it moves along the block
    // (16 for a run of sixteen zeros, 0 for the end of the block). skip 0: look closer.
    static constexpr int kSkipBits = 10;
    struct Skip
    {
        uint8_t bits = 0;
        uint8_t advance = 0;
    };
    std::array<Skip, 1 << kSkipBits> skips {};
    // For AC tables: what the next kPairBits bits say of the next one or two coefficients,
    // so that most short codes are passed two at a time: the bits and the move along the
    // block of the first (bits1 0: look closer; advance 0: the end of the block), and of
    // both together (bits2 0: the second does not fit).
    static constexpr int kPairBits = 12;
    struct Pair
    {
        uint8_t bits1 = 0;
        uint8_t advance1 = 0;
        uint8_t bits2 = 0;
        uint8_t advance2 = 0;
    };
    std::array<Pair, 1 << kPairBits> pairs {};
    bool defined = false;

    // One coefficient from the `avail` low bits of `v`: the bits it takes with its value and
    // how far it moves along the block; false when it does not fit in them.
    bool coefficientIn(uint32_t v, int avail, int *bits, int *advance) const
    {
        for (int length = 1; length <= avail && length <= 16; ++length) {
            const int32_t code = int32_t((v >> (avail - length)) & ((1u << length) - 1));
            if (code <= maxCode[size_t(length)]) {
                const int rs = symbols[size_t(code + offset[size_t(length)])];
                const int size = rs & 15, run = rs >> 4;
                if (length + size > avail)
                    return false;
                *bits = length + size;
                *advance = size == 0 ? (run == 15 ? 16 : 0) : run + 1;
                return true;
            }
        }
        return false;
    }

    bool build(const uint8_t *counts, const uint8_t *values, int n)
    {
        std::copy(values, values + n, symbols.begin());
        fast.fill(0);
        int32_t code = 0;
        int k = 0;
        for (int length = 1; length <= 16; ++length) {
            offset[length] = k - code;
            for (int i = 0; i < counts[length - 1]; ++i, ++k, ++code) {
                if (code >= (1 << length))
                    return false; // more codes than the length holds
                if (length <= kFastBits) {
                    const int shift = kFastBits - length;
                    for (int f = code << shift; f < ((code + 1) << shift); ++f)
                        fast[size_t(f)] = uint16_t(length << 8 | symbols[size_t(k)]);
                }
            }
            maxCode[length] = counts[length - 1] ? code - 1 : -1;
            code <<= 1;
        }
        skips.fill(Skip());
        code = 0;
        k = 0;
        for (int length = 1; length <= kSkipBits; ++length) {
            for (int i = 0; i < counts[length - 1]; ++i, ++k, ++code) {
                const int rs = symbols[size_t(k)], size = rs & 15, run = rs >> 4;
                const Skip e { uint8_t(length + size),
                    uint8_t(size == 0 ? (run == 15 ? 16 : 0) : run + 1) };
                const int shift = kSkipBits - length;
                for (int f = code << shift; f < ((code + 1) << shift); ++f)
                    skips[size_t(f)] = e;
            }
            code <<= 1;
        }
        pairs.fill(Pair());
        for (uint32_t v = 0; v < (1u << kPairBits); ++v) {
            int bits1 = 0, advance1 = 0, bits2 = 0, advance2 = 0;
            if (!coefficientIn(v, kPairBits, &bits1, &advance1))
                continue;
            Pair &p = pairs[v];
            p.bits1 = uint8_t(bits1);
            p.advance1 = uint8_t(advance1);
            const int rest = kPairBits - bits1;
            if (advance1 != 0 && coefficientIn(v & ((1u << rest) - 1), rest, &bits2, &advance2)) {
                p.bits2 = uint8_t(bits1 + bits2);
                p.advance2 = uint8_t(advance2);
            }
        }
        defined = true;
        return true;
    }
};

// The entropy-coded data with the stuffed zero bytes taken out, read by absolute bit
// position. Enough zero bytes follow the data that a block read past its end stays inside.
struct Bits
{
    std::unique_ptr<uint8_t[]> bytes; // not cleared first: every byte is written
    uint64_t endBit = 0;

    // The 57 or more bits from `pos` on, the first in the highest bit.
    uint64_t at(uint64_t pos) const
    {
        return qFromBigEndian<quint64>(bytes.get() + (pos >> 3)) << (pos & 7);
    }
};

// The most bits one block takes: 64 codes of 16 bits, each with up to 16 bits of value.
constexpr int kPadding = 64 * 32 / 8 + 16;

// A window on the bits from `pos` on, kept in a register: `w` holds the next `n` bits in its
// highest bits (at least 26 after refill(), enough for any one coefficient).
struct Cursor
{
    const Bits &b;
    uint64_t pos;
    uint64_t w = 0;
    int n = 0;

    void refill()
    {
        if (n < 26) {
            w = b.at(pos);
            n = 64 - int(pos & 7);
        }
    }
    void take(int bits)
    {
        w <<= bits;
        n -= bits;
        pos += uint64_t(bits);
    }
};

// The next symbol of `h`, or -1 when the bits are no code of it.
inline int decodeSymbol(const Huffman &h, Cursor &c)
{
    const unsigned f = h.fast[size_t(c.w >> (64 - Huffman::kFastBits))];
    if (f) {
        c.take(int(f >> 8));
        return int(f & 0xFF);
    }
    for (int length = Huffman::kFastBits + 1; length <= 16; ++length) {
        const int32_t code = int32_t(c.w >> (64 - length));
        if (code <= h.maxCode[size_t(length)]) {
            c.take(length);
            return h.symbols[size_t(code + h.offset[size_t(length)])];
        }
    }
    return -1;
}

// Reads one block from `pos`: its DC difference, and its AC codes skipped. False when the
// bits are no block.
inline bool readBlock(const Huffman &dc, const Huffman &ac, const Bits &b, uint64_t &pos,
    int &diff)
{
    Cursor c { b, pos };
    c.refill();
    const int s = decodeSymbol(dc, c);
    if (s < 0 || s > 11)
        return false;
    diff = 0;
    if (s) {
        const int v = int(c.w >> (64 - s));
        diff = v < (1 << (s - 1)) ? v - (1 << s) + 1 : v;
        c.take(s);
    }
    for (int k = 1; k < 64;) {
        c.refill();
        const Huffman::Pair e = ac.pairs[size_t(c.w >> (64 - Huffman::kPairBits))];
        if (e.bits1) {
            if (e.advance1 == 0) {
                c.take(e.bits1);
                break; // end of block
            }
            // The second only while the first leaves the block unfinished.
            if (e.bits2 && k + e.advance1 < 64) {
                c.take(e.bits2);
                k += e.advance1;
                if (e.advance2 == 0)
                    break;
                k += e.advance2;
            } else {
                c.take(e.bits1);
                k += e.advance1;
            }
        } else {
            const int rs = decodeSymbol(ac, c);
            if (rs < 0)
                return false;
            const int size = rs & 15, run = rs >> 4;
            if (size == 0 && run != 15)
                break;
            k += size == 0 ? 16 : run + 1;
            c.take(size);
        }
        if (k > 64)
            return false;
    }
    pos = c.pos;
    return true;
}

struct Component
{
    int id = 0, h = 1, v = 1, table = 0;
    int dcTable = 0, acTable = 0;
    int quantDc = 1;
    int blocksWide = 0, blocksHigh = 0; // of its plane, padding blocks included
};

// One block's place in a unit of the scan (an MCU): its component and where in the
// component's share of the unit it lies.
struct Slot
{
    int component, dx, dy;
};

struct Picture
{
    int width = 0, height = 0;
    std::vector<Component> components;
    std::array<Huffman, 4> dcTables, acTables;
    std::array<int, 4> quantDc {};
    int restartInterval = 0;
    int hMax = 1, vMax = 1;
    int unitsWide = 0, unitsHigh = 0;
    std::vector<Slot> unitBlocks; // the blocks of one unit in scan order
    size_t totalBlocks = 0;
    Bits bits;
    std::vector<uint64_t> segmentStarts; // bit positions after each restart marker
};

uint16_t be16(const uint8_t *p)
{
    return uint16_t(p[0] << 8 | p[1]);
}

enum class Header {
    Read, // up to the scan's data
    More, // the markers go on past the bytes there so far
    Unhandled,
};

// Reads the markers up to the scan from the first `n` of `total` bytes; the scan's data begin
// at `scanStart`. Unhandled for what this decoder does not handle.
Header parseHeader(const uint8_t *d, size_t n, size_t total, Picture &pic, size_t *scanStart)
{
    const Header cut = n < total ? Header::More : Header::Unhandled;
    if (n < 4)
        return cut;
    if (d[0] != 0xFF || d[1] != 0xD8)
        return Header::Unhandled;
    size_t i = 2;
    bool frame = false, adobeRgb = false;
    for (;;) {
        while (i < n && d[i] != 0xFF)
            ++i; // bytes between segments, as the JPEG library skips them
        while (i < n && d[i] == 0xFF)
            ++i;
        if (i + 2 >= n)
            return cut;
        const uint8_t marker = d[i++];
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01)
            continue;
        if (marker == 0xD9)
            return Header::Unhandled; // no scan
        const size_t length = be16(d + i);
        if (length < 2)
            return Header::Unhandled;
        if (i + length > n)
            return cut;
        const uint8_t *s = d + i + 2;
        const size_t size = length - 2;
        switch (marker) {
        case 0xC0:
        case 0xC1: {
            if (frame || size < 6 || s[0] != 8)
                return Header::Unhandled;
            pic.height = be16(s + 1);
            pic.width = be16(s + 3);
            const int count = s[5];
            if (pic.width == 0 || pic.height == 0 || (count != 1 && count != 3)
                || size < size_t(6 + 3 * count))
                return Header::Unhandled;
            for (int c = 0; c < count; ++c) {
                Component comp;
                comp.id = s[6 + 3 * c];
                comp.h = s[7 + 3 * c] >> 4;
                comp.v = s[7 + 3 * c] & 15;
                comp.table = s[8 + 3 * c];
                if (comp.h < 1 || comp.h > 4 || comp.v < 1 || comp.v > 4 || comp.table > 3)
                    return Header::Unhandled;
                pic.components.push_back(comp);
            }
            frame = true;
            break;
        }
        case 0xC4: {
            size_t at = 0;
            while (at + 17 <= size) {
                const int kind = s[at] >> 4, index = s[at] & 15;
                if (kind > 1 || index > 3)
                    return Header::Unhandled;
                int total = 0;
                for (int k = 0; k < 16; ++k)
                    total += s[at + 1 + size_t(k)];
                if (total > 256 || at + 17 + size_t(total) > size)
                    return Header::Unhandled;
                Huffman &h = kind == 0 ? pic.dcTables[size_t(index)] : pic.acTables[size_t(index)];
                if (!h.build(s + at + 1, s + at + 17, total))
                    return Header::Unhandled;
                at += 17 + size_t(total);
            }
            break;
        }
        case 0xDB: {
            size_t at = 0;
            while (at < size) {
                const int precision = s[at] >> 4, index = s[at] & 15;
                const size_t entries = precision ? 128 : 64;
                if (precision > 1 || index > 3 || at + 1 + entries > size)
                    return Header::Unhandled;
                pic.quantDc[size_t(index)] = precision ? be16(s + at + 1) : s[at + 1];
                at += 1 + entries;
            }
            break;
        }
        case 0xDD:
            if (size < 2)
                return Header::Unhandled;
            pic.restartInterval = be16(s);
            break;
        case 0xEE:
            // An Adobe segment whose transform flag is 0 says three components are RGB.
            if (size >= 12 && std::memcmp(s, "Adobe", 5) == 0 && s[11] == 0)
                adobeRgb = true;
            break;
        case 0xDA: {
            if (!frame || adobeRgb || size < 1)
                return Header::Unhandled;
            const int count = s[0];
            if (count != int(pic.components.size()) || size < size_t(4 + 2 * count))
                return Header::Unhandled;
            for (int c = 0; c < count; ++c) {
                auto it = std::find_if(pic.components.begin(), pic.components.end(),
                    [&](const Component &comp) { return comp.id == s[1 + 2 * c]; });
                if (it == pic.components.end())
                    return Header::Unhandled;
                it->dcTable = s[2 + 2 * c] >> 4;
                it->acTable = s[2 + 2 * c] & 15;
                if (it->dcTable > 3 || it->acTable > 3 || !pic.dcTables[size_t(it->dcTable)].defined
                    || !pic.acTables[size_t(it->acTable)].defined)
                    return Header::Unhandled;
            }
            const uint8_t *p = s + 1 + 2 * count;
            if (p[0] != 0 || p[1] != 63 || p[2] != 0)
                return Header::Unhandled; // not a sequential scan of all coefficients
            *scanStart = i + length;
            return Header::Read;
        }
        default:
            if ((marker >= 0xC2 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8
                && marker != 0xCC)
                return Header::Unhandled; // progressive, lossless or arithmetic coding
            break;
        }
        i += length;
    }
}

// Takes the stuffed zero bytes out of the scan's data as they arrive, into pic.bits, and
// notes the restart markers, up to the marker that ends the scan. Tells the readers how far
// the data it has written go.
class Unstuffer
{
public:
    Unstuffer(Picture &pic, size_t scanStart, size_t total)
        : m_pic(pic)
        , m_i(scanStart)
        , m_total(total)
    {
        pic.bits.bytes.reset(new uint8_t[total - scanStart + kPadding]);
    }

    // Takes out what `d` holds up to `have`; `d` must not change below it.
    void take(const uint8_t *d, size_t have)
    {
        const bool all = have == m_total;
        uint8_t *out = m_pic.bits.bytes.get();
        size_t i = m_i, o = m_o;
        bool ended = false;
        // Readers waiting for the first stretches are told as the data are written, not
        // only once all that is there now has been.
        constexpr size_t kTell = 256 * 1024;
        size_t told = o;
        while (i < have) {
            if (o - told >= kTell) {
                publish(o, false);
                told = o;
            }
            const uint8_t *ff = static_cast<const uint8_t *>(std::memchr(d + i, 0xFF, have - i));
            const size_t run = (ff ? size_t(ff - d) : have) - i;
            std::memcpy(out + o, d + i, run);
            o += run;
            i += run;
            if (!ff)
                break;
            if (i + 1 >= have) {
                if (all)
                    ended = true; // the data end with a lone 0xFF
                break; // what follows the 0xFF is still to come
            }
            const uint8_t next = d[i + 1];
            if (next == 0x00) {
                out[o++] = 0xFF;
                i += 2;
            } else if (next >= 0xD0 && next <= 0xD7) {
                m_pic.segmentStarts.push_back(uint64_t(o) * 8);
                i += 2;
            } else if (next == 0xFF) {
                ++i; // fill byte
            } else {
                ended = true; // the marker after the scan
                break;
            }
        }
        m_i = i;
        m_o = o;
        if (ended || all) {
            std::fill(out + o, out + o + kPadding, uint8_t(0));
            m_pic.bits.endBit = uint64_t(o) * 8;
        }
        publish(o, ended || all);
    }

    // The data are cut short: readers waiting give up.
    void stop()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_stopped = true;
        m_changed.notify_all();
    }

    bool done() const { return m_done; }

    // Waits until the data up to byte `count` of the scan are written, or all are; false
    // when the data were cut short. Whether all are there is told in `all`.
    bool waitFor(size_t count, bool *all) const
    {
        std::unique_lock<std::mutex> hold(m_lock);
        m_changed.wait(hold, [&] { return m_stopped || m_done || m_written >= count; });
        *all = m_done;
        return !m_stopped || m_done;
    }

private:
    void publish(size_t written, bool done)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_written = written;
        m_done = done;
        m_changed.notify_all();
    }

    Picture &m_pic;
    size_t m_i; // in the file
    size_t m_o = 0; // in pic.bits
    const size_t m_total;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    size_t m_written = 0;
    bool m_done = false;
    bool m_stopped = false;
};

bool layOut(Picture &pic)
{
    for (const Component &c : pic.components) {
        pic.hMax = std::max(pic.hMax, c.h);
        pic.vMax = std::max(pic.vMax, c.v);
    }
    int blocksInUnit = 0;
    for (int ci = 0; ci < int(pic.components.size()); ++ci) {
        Component &c = pic.components[size_t(ci)];
        if (pic.hMax % c.h != 0 || pic.vMax % c.v != 0)
            return false;
        c.quantDc = pic.quantDc[size_t(c.table)];
        if (c.quantDc == 0)
            return false;
        blocksInUnit += c.h * c.v;
    }
    if (pic.components.size() == 1) {
        // One component is scanned block by block over its own size.
        Component &c = pic.components[0];
        c.h = c.v = 1;
        pic.hMax = pic.vMax = 1;
        pic.unitsWide = (pic.width + 7) / 8;
        pic.unitsHigh = (pic.height + 7) / 8;
        pic.unitBlocks = { { 0, 0, 0 } };
    } else {
        if (blocksInUnit > 10)
            return false;
        pic.unitsWide = (pic.width + 8 * pic.hMax - 1) / (8 * pic.hMax);
        pic.unitsHigh = (pic.height + 8 * pic.vMax - 1) / (8 * pic.vMax);
        for (int ci = 0; ci < int(pic.components.size()); ++ci) {
            const Component &c = pic.components[size_t(ci)];
            for (int y = 0; y < c.v; ++y)
                for (int x = 0; x < c.h; ++x)
                    pic.unitBlocks.push_back({ ci, x, y });
        }
    }
    for (Component &c : pic.components) {
        c.blocksWide = pic.unitsWide * c.h;
        c.blocksHigh = pic.unitsHigh * c.v;
    }
    pic.totalBlocks = size_t(pic.unitsWide) * size_t(pic.unitsHigh) * pic.unitBlocks.size();
    return true;
}

// One block as a reader met it: where it started, which block of its unit it was taken for,
// and its DC difference.
struct Found
{
    uint32_t pos;
    int16_t diff;
    uint8_t slot;
};

// A reader of one stretch of the data.
struct Reader
{
    const Picture *pic = nullptr;
    // No block is read from here on: the data's end, or while the data are still arriving,
    // the end of its own stretch.
    uint64_t limit = 0;
    uint64_t pos = 0;
    int slot = 0;
    std::vector<Found> found; // the blocks of its own stretch
    std::vector<Found> onward; // the blocks it read on past its stretch
    std::vector<size_t> restartsAt; // entries of `found` after which it started again
    // Where its reading on met the next readers' blocks: the reader and the entry of it.
    int joins = -1;
    size_t joinEntry = 0;

    size_t entries() const { return found.size() + onward.size(); }
    const Found &entry(size_t k) const
    {
        return k < found.size() ? found[k] : onward[k - found.size()];
    }

    // Reads the block at the current place into `into`; false when the bits are no block,
    // or when the reader has read more blocks than the picture has (data made to be read
    // as tiny blocks cannot take more memory than the picture's own blocks).
    bool step(std::vector<Found> &into)
    {
        if (pos >= limit || found.size() + onward.size() > pic->totalBlocks)
            return false;
        const Slot &s = pic->unitBlocks[size_t(slot)];
        const Component &c = pic->components[size_t(s.component)];
        Found f { uint32_t(pos), 0, uint8_t(slot) };
        int diff = 0;
        if (!readBlock(pic->dcTables[size_t(c.dcTable)], pic->acTables[size_t(c.acTable)],
                pic->bits, pos, diff))
            return false;
        f.diff = int16_t(diff);
        into.push_back(f);
        slot = slot + 1 == int(pic->unitBlocks.size()) ? 0 : slot + 1;
        return true;
    }

    // Reads its own stretch: from a guessed block start at `from` to the first block that
    // starts at or after `to`. Bits that are no block mean the guess was wrong: it starts
    // again one bit further.
    void readStretch(uint64_t from, uint64_t to)
    {
        pos = from;
        slot = 0;
        while (pos < to && pos < limit && found.size() <= pic->totalBlocks) {
            const uint64_t at = pos;
            if (!step(found)) {
                // Failures one after another, with no block between, are one new start.
                if (restartsAt.empty() || restartsAt.back() != found.size())
                    restartsAt.push_back(found.size());
                pos = at + 1;
                slot = 0;
            }
        }
    }

    // Reads on from where its stretch ended until it meets a block that a later reader read
    // at the same bit as the same block of its unit: from there on that reader's blocks are
    // the ones this reader would read. Only the readers' own stretches are looked at, which
    // no thread changes any more.
    void readOn(const std::vector<Reader> &readers, int self)
    {
        size_t next = size_t(self) + 1;
        size_t k = 0;
        while (next < readers.size()) {
            const std::vector<Found> &theirs = readers[next].found;
            while (k < theirs.size() && theirs[k].pos < pos)
                ++k;
            if (k == theirs.size()) {
                ++next; // past that reader's blocks: look at the one after it
                k = 0;
                continue;
            }
            if (theirs[k].pos == pos && theirs[k].slot == slot) {
                joins = int(next);
                joinEntry = k;
                return;
            }
            if (!step(onward))
                return;
        }
    }
};

// The end of the unbroken reading from entry `from` (itself the start of one) up to `to`.
size_t unbrokenEnd(const Reader &r, size_t from, size_t to, bool fromTheStart)
{
    for (size_t at : r.restartsAt) {
        if ((at > from || (fromTheStart && at == from)) && at < to)
            return at;
    }
    return to;
}

QImage toImage(const Picture &pic, const std::vector<std::vector<uint8_t>> &planes)
{
    const int w = (pic.width + 7) / 8, h = (pic.height + 7) / 8;
    QImage image(w, h, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    if (pic.components.size() == 1) {
        const Component &c = pic.components[0];
        for (int y = 0; y < h; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            const uint8_t *src = planes[0].data() + size_t(y) * size_t(c.blocksWide);
            for (int x = 0; x < w; ++x)
                line[x] = qRgb(src[x], src[x], src[x]);
        }
        return image;
    }
    const Component &cy = pic.components[0], &cb = pic.components[1], &cr = pic.components[2];
    const auto clamp = [](int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); };
    // Where each column of the picture takes its value in each plane, and what each chroma
    // value adds to each colour: looked up, not worked out for every pixel.
    std::vector<int> columnY(static_cast<size_t>(w)), columnB(static_cast<size_t>(w)),
        columnR(static_cast<size_t>(w));
    for (int x = 0; x < w; ++x) {
        columnY[size_t(x)] = x * cy.h / pic.hMax;
        columnB[size_t(x)] = x * cb.h / pic.hMax;
        columnR[size_t(x)] = x * cr.h / pic.hMax;
    }
    // JFIF's YCbCr, in fixed point with 16 fraction bits.
    constexpr int kHalf = 1 << 15;
    std::array<int, 256> redOfCr, blueOfCb, greenOfCb, greenOfCr;
    for (int v = 0; v < 256; ++v) {
        redOfCr[size_t(v)] = 91881 * (v - 128) + kHalf;
        blueOfCb[size_t(v)] = 116130 * (v - 128) + kHalf;
        greenOfCb[size_t(v)] = -22554 * (v - 128) + kHalf;
        greenOfCr[size_t(v)] = -46802 * (v - 128);
    }
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const uint8_t *py = planes[0].data()
            + size_t(y * cy.v / pic.vMax) * size_t(cy.blocksWide);
        const uint8_t *pb = planes[1].data()
            + size_t(y * cb.v / pic.vMax) * size_t(cb.blocksWide);
        const uint8_t *pr = planes[2].data()
            + size_t(y * cr.v / pic.vMax) * size_t(cr.blocksWide);
        for (int x = 0; x < w; ++x) {
            const int Y = py[columnY[size_t(x)]] << 16;
            const uint8_t Cb = pb[columnB[size_t(x)]];
            const uint8_t Cr = pr[columnR[size_t(x)]];
            const int r = (Y + redOfCr[Cr]) >> 16;
            const int g = (Y + greenOfCb[Cb] + greenOfCr[Cr]) >> 16;
            const int b = (Y + blueOfCb[Cb]) >> 16;
            line[x] = qRgb(clamp(r), clamp(g), clamp(b));
        }
    }
    return image;
}

// Gives each block's DC value to its place in its component's plane, in scan order.
class Planes
{
public:
    explicit Planes(const Picture &pic)
        : m_pic(pic)
        , m_pred(pic.components.size(), int64_t(0))
    {
        for (const Component &c : pic.components)
            m_planes.emplace_back(size_t(c.blocksWide) * size_t(c.blocksHigh), uint8_t(0));
        m_perUnit = int(pic.unitBlocks.size());
        m_total = uint64_t(pic.unitsWide) * uint64_t(pic.unitsHigh) * uint64_t(m_perUnit);
    }

    uint64_t total() const { return m_total; }
    uint64_t done() const { return m_done; }
    void restart() { std::fill(m_pred.begin(), m_pred.end(), 0); }

    // False when the block is not the one expected here.
    bool put(const Found &f)
    {
        if (f.slot != m_slot)
            return false;
        const Slot &s = m_pic.unitBlocks[f.slot];
        const Component &c = m_pic.components[size_t(s.component)];
        const int64_t dc = (m_pred[size_t(s.component)] += f.diff);
        const int x = m_unitX * c.h + s.dx, y = m_unitY * c.v + s.dy;
        m_planes[size_t(s.component)][size_t(y) * size_t(c.blocksWide) + size_t(x)]
            = dcPixel(dc, c.quantDc);
        ++m_done;
        if (++m_slot == m_perUnit) {
            m_slot = 0;
            if (++m_unitX == m_pic.unitsWide) {
                m_unitX = 0;
                ++m_unitY;
            }
        }
        return true;
    }

    const std::vector<std::vector<uint8_t>> &planes() const { return m_planes; }

private:
    const Picture &m_pic;
    std::vector<int64_t> m_pred; // wide enough that no file's differences overflow it
    std::vector<std::vector<uint8_t>> m_planes;
    int m_perUnit = 1;
    uint64_t m_total = 0, m_done = 0;
    int m_slot = 0, m_unitX = 0, m_unitY = 0;
};

// Runs `work(i)` for i in 0..n-1, on n threads (the first on this one). Work that gets no
// thread of its own (the system refused one) runs on this thread.
template <typename Work> void onThreads(int n, const Work &work)
{
    std::vector<std::thread> threads;
    threads.reserve(size_t(n));
    int inlineFrom = n;
    for (int i = 1; i < n; ++i) {
        try {
            threads.emplace_back([&work, i] { work(i); });
        } catch (const std::system_error &) {
            inlineFrom = i;
            break;
        }
    }
    work(0);
    for (int i = inlineFrom; i < n; ++i)
        work(i);
    for (std::thread &t : threads)
        t.join();
}

// Pictures with restart markers: each interval starts afresh at a known unit, so the
// intervals are shared out as they are.
QImage decodeIntervals(const Picture &pic, int threads)
{
    const uint64_t units = uint64_t(pic.unitsWide) * uint64_t(pic.unitsHigh);
    const uint64_t intervals = (units + uint64_t(pic.restartInterval) - 1) / uint64_t(pic.restartInterval);
    if (pic.segmentStarts.size() + 1 < intervals)
        return {};
    const int n = int(std::min<uint64_t>(uint64_t(threads), intervals));
    std::vector<Reader> readers(static_cast<size_t>(n));
    bool ok = true;
    std::vector<char> failed(static_cast<size_t>(n), char(0));
    onThreads(n, [&](int t) {
        Reader &r = readers[size_t(t)];
        r.pic = &pic;
        r.limit = pic.bits.endBit;
        const uint64_t first = intervals * uint64_t(t) / uint64_t(n);
        const uint64_t last = intervals * uint64_t(t + 1) / uint64_t(n);
        for (uint64_t k = first; k < last; ++k) {
            r.pos = k == 0 ? 0 : pic.segmentStarts[size_t(k - 1)];
            r.slot = 0;
            const uint64_t blocks = std::min<uint64_t>(uint64_t(pic.restartInterval),
                                        units - k * uint64_t(pic.restartInterval))
                * pic.unitBlocks.size();
            for (uint64_t b = 0; b < blocks; ++b) {
                if (!r.step(r.found)) {
                    failed[size_t(t)] = 1;
                    return;
                }
            }
        }
    });
    for (char f : failed)
        ok = ok && !f;
    if (!ok)
        return {};
    Planes planes(pic);
    const uint64_t perInterval = uint64_t(pic.restartInterval) * pic.unitBlocks.size();
    for (const Reader &r : readers) {
        for (const Found &f : r.found) {
            if (planes.done() % perInterval == 0)
                planes.restart();
            if (!planes.put(f))
                return {};
        }
    }
    if (planes.done() != planes.total())
        return {};
    return toImage(pic, planes.planes());
}

// Pictures without restart markers: each reader starts at a guessed block in its own stretch
// of the data as soon as the stretch is there, while the rest is still arriving.
QImage decodeSpeculative(
    Picture &pic, Unstuffer &unstuffer, const ArrivingBytes &source, size_t scanStart, int threads)
{
    // The data's length is known once they are all there; the stretches are laid out on the
    // bytes of the file after the header, which the data with their stuffed bytes taken out
    // fill nearly to the end.
    const uint64_t bytes = uint64_t(source.total()) - scanStart;
    // Stretches shorter than this are not worth a thread.
    constexpr uint64_t kMinStretch = 256 * 1024;
    const int workers = int(std::clamp<uint64_t>(bytes / kMinStretch, 1, uint64_t(threads)));
    // More stretches than threads, taken in turn as they arrive: while the data come, the
    // threads keep up with them, and what is left when the last bytes are there is short.
    constexpr uint64_t kStretch = 512 * 1024;
    const int n = int(std::clamp<uint64_t>(
        (bytes + kStretch - 1) / kStretch, uint64_t(workers), uint64_t(4 * workers)));
    std::vector<Reader> readers(static_cast<size_t>(n));
    for (int t = 0; t < n; ++t) {
        readers[size_t(t)].pic = &pic;
        readers[size_t(t)].found.reserve(size_t(pic.totalBlocks / uint64_t(n) + 64));
    }
    auto stretchStart = [&](int t) { return bytes * uint64_t(t) / uint64_t(n) * 8; };
    bool cut = false;
    std::atomic<int> next { 0 };
    // This thread takes the data in as they arrive; the others read the stretches in order,
    // each once it and the most one block can take past it are there.
    onThreads(workers + 1, [&](int w) {
        if (w == 0) {
            for (;;) {
                const qsizetype have = source.waitFor(source.available() + 1);
                unstuffer.take(reinterpret_cast<const uint8_t *>(source.constData()), size_t(have));
                if (unstuffer.done())
                    return;
                if (source.failed()) {
                    cut = true;
                    unstuffer.stop();
                    return;
                }
            }
        }
        for (int t = next++; t < n; t = next++) {
            Reader &r = readers[size_t(t)];
            const bool last = t + 1 == n;
            bool all = false;
            const uint64_t to = last ? 0 : stretchStart(t + 1);
            if (!unstuffer.waitFor(last ? SIZE_MAX : size_t(to / 8 + kPadding), &all))
                return;
            r.limit = all ? pic.bits.endBit : to;
            r.readStretch(stretchStart(t), last ? pic.bits.endBit : to);
        }
    });
    if (cut || !unstuffer.done() || pic.totalBlocks > pic.bits.endBit / 2 + 1)
        return {};
    for (Reader &r : readers)
        r.limit = pic.bits.endBit;
    // Each reads on into the next ones.
    onThreads(workers, [&](int w) {
        for (int t = w; t < n; t += workers)
            readers[size_t(t)].readOn(readers, t);
    });

    // The first reader started at the true beginning; follow the joins. The blocks of the
    // picture are then the readers' unbroken stretches one after another.
    struct Segment
    {
        const Reader *reader;
        size_t from, to;
        uint64_t first; // the picture's block number of its first entry
    };
    std::vector<Segment> segments;
    {
        uint64_t placed = 0;
        int cur = 0;
        size_t from = 0;
        for (;;) {
            const Reader &r = readers[size_t(cur)];
            const size_t end = unbrokenEnd(r, from, r.entries(), cur == 0);
            const uint64_t take = std::min<uint64_t>(end - from, pic.totalBlocks - placed);
            segments.push_back({ &r, from, from + size_t(take), placed });
            placed += take;
            if (placed == pic.totalBlocks)
                break;
            if (end != r.entries() || r.joins < 0)
                return {}; // the true reading broke off before the last block
            cur = r.joins;
            from = r.joinEntry;
        }
    }
    // Each block's DC value is its difference added to those of every earlier block of its
    // component: the segments' sums first, then each segment from the sums before it, all
    // segments at once.
    const int perUnit = int(pic.unitBlocks.size());
    const size_t components = pic.components.size();
    std::vector<std::array<int64_t, 3>> sums(segments.size());
    std::atomic<bool> misplaced { false };
    const auto eachSegment = [&](const auto &work) {
        onThreads(workers, [&](int w) {
            for (size_t k = size_t(w); k < segments.size(); k += size_t(workers))
                work(k);
        });
    };
    eachSegment([&](size_t k) {
        const Segment &sg = segments[k];
        std::array<int64_t, 3> sum {};
        int slot = int(sg.first % uint64_t(perUnit));
        for (size_t e = sg.from; e < sg.to; ++e) {
            const Found &f = sg.reader->entry(e);
            if (f.slot != slot) {
                misplaced = true; // a block read as another block of its unit
                return;
            }
            sum[size_t(pic.unitBlocks[size_t(slot)].component)] += f.diff;
            slot = slot + 1 == perUnit ? 0 : slot + 1;
        }
        sums[k] = sum;
    });
    if (misplaced)
        return {};
    std::vector<std::vector<uint8_t>> planes;
    for (const Component &c : pic.components)
        planes.emplace_back(size_t(c.blocksWide) * size_t(c.blocksHigh), uint8_t(0));
    eachSegment([&](size_t k) {
        const Segment &sg = segments[k];
        std::array<int64_t, 3> pred {};
        for (size_t j = 0; j < k; ++j) {
            for (size_t c = 0; c < components; ++c)
                pred[c] += sums[j][c];
        }
        const uint64_t unit = sg.first / uint64_t(perUnit);
        int slot = int(sg.first % uint64_t(perUnit));
        int unitX = int(unit % uint64_t(pic.unitsWide));
        int unitY = int(unit / uint64_t(pic.unitsWide));
        for (size_t e = sg.from; e < sg.to; ++e) {
            const Found &f = sg.reader->entry(e);
            const Slot &s = pic.unitBlocks[size_t(slot)];
            const Component &c = pic.components[size_t(s.component)];
            const int64_t dc = (pred[size_t(s.component)] += f.diff);
            const int x = unitX * c.h + s.dx, y = unitY * c.v + s.dy;
            planes[size_t(s.component)][size_t(y) * size_t(c.blocksWide) + size_t(x)]
                = dcPixel(dc, c.quantDc);
            if (++slot == perUnit) {
                slot = 0;
                if (++unitX == pic.unitsWide) {
                    unitX = 0;
                    ++unitY;
                }
            }
        }
    });
    return toImage(pic, planes);
}

} // namespace

QImage decodeJpegEighth(const QByteArray &bytes, int threads)
{
    const ArrivingBytes whole(bytes);
    return decodeJpegEighth(whole, threads);
}

QImage decodeJpegEighth(const ArrivingBytes &source, int threads)
{
    const qsizetype total = source.total();
    if (total <= 0)
        return {};
    Picture pic;
    size_t scanStart = 0;
    // The header is read again from the start each time more of it has come.
    for (qsizetype want = std::min<qsizetype>(total, 64 * 1024);;) {
        const qsizetype have = source.waitFor(want);
        if (source.failed())
            return {};
        const Header h = parseHeader(reinterpret_cast<const uint8_t *>(source.constData()),
            size_t(have), size_t(total), pic, &scanStart);
        if (h == Header::Read)
            break;
        if (h == Header::Unhandled)
            return {};
        pic = Picture();
        want = std::min(total, have * 2);
    }
    if (!layOut(pic))
        return {};
    const uint64_t scanBytes = uint64_t(total) - scanStart;
    // Bit positions are kept in 32 bits.
    if (scanBytes >= (uint64_t(1) << 29))
        return {};
    // Every block takes at least two bits (a DC code and an AC code), and each starts before
    // the data's end: a header that claims more blocks than the data can hold is refused
    // before any memory is set aside for them (and again once the data's true end is known).
    if (pic.totalBlocks > scanBytes * 4 + 1)
        return {};
    threads = std::max(1, threads);
    Unstuffer unstuffer(pic, scanStart, size_t(total));
    if (pic.restartInterval > 0) {
        // Where the intervals begin is known once the data are all there.
        const qsizetype have = source.waitFor(total);
        if (have != total)
            return {};
        unstuffer.take(reinterpret_cast<const uint8_t *>(source.constData()), size_t(total));
        if (pic.totalBlocks > pic.bits.endBit / 2 + 1)
            return {};
        return decodeIntervals(pic, threads);
    }
    return decodeSpeculative(pic, unstuffer, source, scanStart, threads);
}

} // namespace tess
