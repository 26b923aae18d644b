#include "Biff8Workbook.h"

#include <array>

#include "RowSet.h"
#include "SheetCell.h"

#include <QString>
#include <QSysInfo>
#include <QVector>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <vector>

namespace tess {
namespace biff8 {

namespace {

// Record identifiers.
enum : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodePage = 0x0042,
    kWindow1 = 0x003D,
    kDateMode = 0x0022,
    kFont = 0x0031,
    kFormat = 0x041E,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kSst = 0x00FC,
    kContinue = 0x003C,
    kExtSst = 0x00FF,
    kWsBool = 0x0081,
    kDimensions = 0x0200,
    kRow = 0x0208,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kBlank = 0x0201,
    kWindow2 = 0x023E,
};

// A record holds at most this many bytes after its 4-byte header; longer data continues in
// CONTINUE records.
constexpr qsizetype kMaxRecordData = 8224;

// Cell formats (XF indexes) after the 16 that every workbook has.
enum : quint16 { kXfHeader = 16, kXfBody, kXfDate, kXfDateTime };
// Number formats of our own (indexes from 164 on are free for a workbook's formats).
enum : quint16 { kFmtDate = 164, kFmtDateTime };
// The fifth FONT record has index 5: index 4 is never used.
constexpr quint16 kFontHeader = 5;

// Rows are as high as the 11-point body font needs (in twentieths of a point).
constexpr quint16 kRowHeight = 270;
// Sheet cells go to the sink in pieces of about this size.
constexpr qsizetype kFlushSize = 256 * 1024;

const QString kBodyFont = QStringLiteral("宋体");
const QString kHeaderFont = QStringLiteral("黑体");

// Little-endian records in one growing buffer. The buffer grows by doubling and is written
// through a plain pointer: a sheet's half a million cell records go through rec().
class Records
{
public:
    void begin(quint16 id)
    {
        m_start = m_size;
        u16(id);
        u16(0);
    }
    void end()
    {
        const qsizetype size = m_size - m_start - 4;
        Q_ASSERT(size <= kMaxRecordData);
        qToLittleEndian<quint16>(quint16(size), m_buf.data() + m_start + 2);
    }
    // Ends the record and opens a CONTINUE record for the rest of its data.
    void continueRecord()
    {
        end();
        begin(kContinue);
    }
    // Data bytes the open record still takes.
    qsizetype room() const { return kMaxRecordData - (m_size - m_start - 4); }
    qsizetype recordStart() const { return m_start; }

    void u8(quint8 v) { *grow(1) = char(v); }
    void u16(quint16 v) { put(v); }
    void u32(quint32 v) { put(v); }
    // `n` UTF-16 code units of `s` from `from`: one byte each (compressed) or two.
    void chars(QStringView s, qsizetype from, qsizetype n, bool wide)
    {
        const char16_t *p = s.utf16() + from;
        if (wide && QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            std::memcpy(grow(n * 2), p, size_t(n) * 2);
        } else if (wide) {
            for (qsizetype i = 0; i < n; ++i)
                u16(p[i]);
        } else {
            char *out = grow(n);
            for (qsizetype i = 0; i < n; ++i)
                out[i] = char(p[i]);
        }
    }
    void patch32(qsizetype at, quint32 v) { qToLittleEndian(v, m_buf.data() + at); }

    // A record of fixed fields in one call: rec(kId, u16-or-u32-or-double...).
    // The fields are packed straight into the buffer: cells are written this way.
    template <typename... Fields> void rec(quint16 id, Fields... fields)
    {
        constexpr size_t size = (sizeof(Fields) + ... + 0);
        static_assert(size <= kMaxRecordData, "a fixed record fits one record");
        char *p = grow(4 + qsizetype(size));
        auto pack = [&p](auto v) {
            qToLittleEndian(v, p);
            p += sizeof(v);
        };
        pack(id);
        pack(quint16(size));
        (pack(fields), ...);
    }

    // Room for `n` bytes at the end, kept from here on.
    void reserve(qsizetype n)
    {
        if (m_buf.size() < n)
            m_buf.resize(n);
    }
    qsizetype size() const { return m_size; }
    const char *data() const { return m_buf.constData(); }
    char *data() { return m_buf.data(); }
    void clear() { m_size = 0; }
    // The records written so far, handed over; the buffer starts empty again.
    QByteArray take()
    {
        QByteArray out = std::move(m_buf);
        out.resize(m_size);
        m_buf = QByteArray();
        m_size = 0;
        m_start = 0;
        return out;
    }

private:
    char *grow(qsizetype n)
    {
        if (m_size + n > m_buf.size())
            m_buf.resize(std::max<qsizetype>(2 * m_buf.size(), m_size + n + 4096));
        char *at = m_buf.data() + m_size;
        m_size += n;
        return at;
    }
    template <typename T> void put(T v) { qToLittleEndian(v, grow(sizeof(T))); }

    QByteArray m_buf; // its size is the capacity; m_size bytes of it are written
    qsizetype m_size = 0;
    qsizetype m_start = 0;
};

bool isWide(const QString &s)
{
    return !QtPrivate::isLatin1(QStringView(s));
}

// A string with a 1-byte length (font and sheet names).
void shortString(Records &w, const QString &s)
{
    const bool wide = isWide(s);
    w.u8(quint8(s.size()));
    w.u8(wide ? 1 : 0);
    w.chars(s, 0, s.size(), wide);
}

// A string with a 2-byte length (number formats).
void longString(Records &w, const QString &s)
{
    const bool wide = isWide(s);
    w.u16(quint16(s.size()));
    w.u8(wide ? 1 : 0);
    w.chars(s, 0, s.size(), wide);
}

void font(Records &w, const QString &name, bool bold)
{
    w.begin(kFont);
    w.u16(220); // 11 points
    w.u16(bold ? 0x01 : 0); // bit 0: bold, for readers that do not look at the weight
    w.u16(0x7FFF); // automatic colour
    w.u16(bold ? 700 : 400);
    w.u16(0); // no super- or subscript
    w.u8(0); // no underline
    w.u8(0); // family
    w.u8(134); // GB 2312 character set
    w.u8(0);
    shortString(w, name);
    w.end();
}

// Alignment bytes: horizontal in bits 0-2, vertical in bits 4-6.
constexpr quint8 kAlignGeneralBottom = 0x20;
constexpr quint8 kAlignCentreCentre = 0x12;

void xf(Records &w, quint16 fontIndex, quint16 format, bool style, quint8 align, bool ruled)
{
    // Thin lines (style 1) on the four sides in the automatic colour (64): a line in colour
    // index 0 is not drawn by every reader.
    constexpr quint32 kAuto = 0x40;
    const quint32 border1 = ruled ? (0x1111u | kAuto << 16 | kAuto << 23) : 0;
    const quint32 border2 = ruled ? (kAuto | kAuto << 7) : 0;
    w.begin(kXf);
    w.u16(fontIndex);
    w.u16(format);
    w.u16(style ? 0xFFF5 : 0x0001); // style: locked, style flag, no parent; cell: parent XF 0
    w.u8(align);
    w.u8(0); // no rotation
    w.u8(0); // no indent
    // Which attributes the XF holds: a style XF (flag clear = included) and our cell XFs
    // (flag set = their own, not the style's) hold all six.
    w.u8(style ? 0x00 : 0xFC);
    w.u32(border1);
    w.u32(border2);
    w.u16(0x40 | 0x41 << 7); // pattern colours: automatic foreground and background
    w.end();
}

void bof(Records &w, quint16 type)
{
    // BIFF8, build and year of the Excel 97 that wrote it, file history flags, lowest version.
    w.rec(kBof, quint16(0x0600), type, quint16(0x0DBB), quint16(0x07CC), quint32(0), quint32(0x06));
}

// A hash of bytes for the lookup tables below (nothing of it reaches the file): eight bytes
// at a time, then the bits mixed so that the low ones (the slot) and the high ones (the tag)
// both depend on every byte.
size_t hashBytes(const void *data, size_t n)
{
    constexpr quint64 kOdd = 0x9E3779B97F4A7C15ull;
    const char *p = static_cast<const char *>(data);
    quint64 h = quint64(n) * kOdd;
    for (; n >= 8; n -= 8, p += 8) {
        quint64 w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * kOdd;
        h ^= h >> 29;
    }
    if (n > 0) {
        quint64 w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ w) * kOdd;
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return size_t(h);
}

// Bytes of the first character of `s` in the string table: one or two code units.
qsizetype firstCharacterSize(QStringView s, int unit)
{
    if (s.isEmpty())
        return 0;
    return s.size() > 1 && s.at(0).isHighSurrogate() ? 2 * unit : unit;
}

// Appends the UTF-16 of well-formed UTF-8 to `out`. False (and `out` as it was) for anything
// else, and for the few texts whose decoding is left to Qt's own rules: a leading byte order
// mark, noncharacters.
bool appendUtf8(QByteArrayView in, std::vector<char16_t> &out)
{
    const auto *p = reinterpret_cast<const unsigned char *>(in.data());
    const auto *end = p + in.size();
    const size_t start = out.size();
    // UTF-8 never takes fewer bytes than UTF-16 takes code units.
    out.resize(start + size_t(in.size()));
    char16_t *o = out.data() + start;
    const auto fail = [&] {
        out.resize(start);
        return false;
    };
    const auto follows = [&](int n) {
        if (end - p < n + 1)
            return false;
        for (int i = 1; i <= n; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        return true;
    };
    if (in.size() >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return fail();
    while (p < end) {
        const unsigned c = *p;
        if (c < 0x80) {
            *o++ = char16_t(c);
            ++p;
        } else if (c >= 0xC2 && c < 0xE0 && follows(1)) {
            *o++ = char16_t((c & 0x1F) << 6 | (p[1] & 0x3F));
            p += 2;
        } else if (c >= 0xE0 && c < 0xF0 && follows(2)) {
            const unsigned u = (c & 0x0F) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
            if (u < 0x800 || (u >= 0xD800 && u <= 0xDFFF) || (u >= 0xFDD0 && u <= 0xFDEF)
                || (u & 0xFFFE) == 0xFFFE)
                return fail();
            *o++ = char16_t(u);
            p += 3;
        } else if (c >= 0xF0 && c < 0xF5 && follows(3)) {
            const unsigned u = (c & 0x07) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6
                | (p[3] & 0x3Fu);
            if (u < 0x10000 || u > 0x10FFFF || (u & 0xFFFE) == 0xFFFE)
                return fail();
            *o++ = char16_t(0xD800 + ((u - 0x10000) >> 10));
            *o++ = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
            p += 4;
        } else {
            return fail();
        }
    }
    out.resize(size_t(o - out.data()));
    return true;
}

// The shared string table: every distinct text once, in the order first met, its characters
// one after another in one buffer. Texts are found again through an open-addressing table of
// entry numbers, each slot with part of its text's hash, so that most probes compare no
// characters.
class StringTable
{
public:
    StringTable() { m_slots.resize(64); }

    void reserve(qsizetype n)
    {
        m_strings.reserve(size_t(n));
        m_chars.reserve(size_t(n) * 8);
        qsizetype slots = 64;
        while (slots < 2 * n)
            slots *= 2;
        if (slots > qsizetype(m_slots.size()))
            rehash(slots);
    }

    // One more use of an entry already counted.
    void count() { ++m_total; }

    static size_t hashOf(QStringView s) { return hashBytes(s.utf16(), size_t(s.size()) * 2); }

    // Asks the processor to fetch the slot where a text of that hash is looked for first, so
    // that a lookup a few texts later does not wait for memory.
    void prefetch(size_t hash) const { __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]); }

    quint32 add(QStringView s) { return add(s, hashOf(s)); }

    // The entry of `s`, whose hash is `hash`, made when it is new.
    quint32 add(QStringView s, size_t hash)
    {
        ++m_total;
        const size_t place = find(s, hash);
        if (m_slots[place].tag != 0)
            return m_slots[place].index;
        const size_t offset = m_chars.size();
        m_chars.insert(m_chars.end(), s.utf16(), s.utf16() + s.size());
        return insert(place, offset, s, hash);
    }

    // The entry of a text given as UTF-8, made when it is new: its characters are decoded
    // straight into the table's buffer.
    quint32 addUtf8(QByteArrayView utf8)
    {
        const size_t offset = m_chars.size();
        if (!appendUtf8(utf8, m_chars))
            return add(QString::fromUtf8(utf8));
        const QStringView s(m_chars.data() + offset, qsizetype(m_chars.size() - offset));
        const size_t hash = hashOf(s);
        ++m_total;
        const size_t place = find(s, hash);
        if (m_slots[place].tag != 0) {
            m_chars.resize(offset);
            return m_slots[place].index;
        }
        return insert(place, offset, s, hash);
    }

    // Bytes the SST record and its CONTINUE records take, about: for reserving room.
    qsizetype approximateSize() const
    {
        return qsizetype(m_chars.size()) * 2 + qsizetype(m_strings.size()) * 3 + 64 * 1024;
    }

    // SST and its CONTINUE records, then EXTSST, which tells a reader where every bucket of
    // strings starts. `base` is the stream position of the buffer's first byte.
    void write(Records &w, qsizetype base) const
    {
        const int unique = int(m_strings.size());
        const int perBucket = std::max(8, (unique + 127) / 128);
        QVector<quint32> bucketPos;
        QVector<quint16> bucketOffset;

        w.begin(kSst);
        w.u32(m_total);
        w.u32(quint32(unique));
        for (int i = 0; i < unique; ++i) {
            const QStringView s = text(i);
            const bool wide = m_strings[size_t(i)].wide;
            const int unit = wide ? 2 : 1;
            // The length and flags stay together with the first character (both halves of
            // a surrogate pair).
            if (w.room() < 3 + firstCharacterSize(s, unit))
                w.continueRecord();
            if (i % perBucket == 0) {
                bucketPos << quint32(base + w.size());
                bucketOffset << quint16(w.size() - w.recordStart());
            }
            w.u16(quint16(s.size()));
            w.u8(wide ? 1 : 0);
            qsizetype done = 0;
            while (done < s.size()) {
                qsizetype n = std::min(w.room() / unit, s.size() - done);
                // Readers decode each record's piece on its own: a character outside the
                // Basic Multilingual Plane must not be split between two of them.
                if (n > 0 && done + n < s.size() && s.at(done + n - 1).isHighSurrogate())
                    --n;
                if (n == 0) {
                    // A continued string repeats its flags byte; code units stay whole.
                    w.continueRecord();
                    w.u8(wide ? 1 : 0);
                    continue;
                }
                w.chars(s, done, n, wide);
                done += n;
            }
        }
        w.end();

        w.begin(kExtSst);
        w.u16(quint16(perBucket));
        for (int b = 0; b < bucketPos.size(); ++b) {
            w.u32(bucketPos.at(b));
            w.u16(bucketOffset.at(b));
            w.u16(0);
        }
        w.end();
    }

private:
    struct Slot
    {
        quint32 tag = 0; // high half of the text's hash, low bit set; 0 when empty
        quint32 index = 0;
    };
    struct Entry
    {
        size_t offset; // in m_chars
        size_t hash;
        quint32 size;
        bool wide;
    };

    static quint32 tagOf(size_t hash) { return quint32(quint64(hash) >> 32) | 1; }

    QStringView text(int i) const
    {
        const Entry &e = m_strings[size_t(i)];
        return QStringView(m_chars.data() + e.offset, qsizetype(e.size));
    }

    // Where `s` is in the table, or the empty slot where it goes.
    size_t find(QStringView s, size_t hash) const
    {
        const quint32 tag = tagOf(hash);
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.tag == 0)
                return i;
            if (slot.tag == tag) {
                const Entry &e = m_strings[slot.index];
                if (e.size == quint32(s.size())
                    && std::memcmp(m_chars.data() + e.offset, s.utf16(), size_t(s.size()) * 2)
                        == 0)
                    return i;
            }
        }
    }

    quint32 insert(size_t place, size_t offset, QStringView s, size_t hash)
    {
        const quint32 index = quint32(m_strings.size());
        m_slots[place] = { tagOf(hash), index };
        m_strings.push_back({ offset, hash, quint32(s.size()), !QtPrivate::isLatin1(s) });
        if (2 * m_strings.size() > m_slots.size())
            rehash(qsizetype(2 * m_slots.size()));
        return index;
    }

    void rehash(qsizetype slots)
    {
        m_slots.assign(size_t(slots), Slot());
        const size_t mask = size_t(slots) - 1;
        for (quint32 n = 0; n < quint32(m_strings.size()); ++n) {
            size_t i = m_strings[n].hash & mask;
            while (m_slots[i].tag != 0)
                i = (i + 1) & mask;
            m_slots[i] = { tagOf(m_strings[n].hash), n };
        }
    }

    std::vector<Slot> m_slots;
    std::vector<Entry> m_strings;
    std::vector<char16_t> m_chars;
    quint32 m_total = 0;
};

// Texts met as UTF-8 bytes, each with its entry in the string table, so that a text read
// again is found by its bytes without making its characters. The bytes are kept one after
// another in one buffer; the open-addressing table holds where they are and part of their
// hash.
class Utf8Entries
{
public:
    // Texts longer than this are not kept (they are seldom repeated).
    static constexpr qsizetype kMaxKept = 1024;

    static size_t hashOf(QByteArrayView bytes)
    {
        return hashBytes(bytes.data(), size_t(bytes.size()));
    }

    // The place of `bytes` (whose hash is `hash`) in the table: where they are, or the free
    // slot where they go.
    size_t find(QByteArrayView bytes, size_t hash) const
    {
        const quint32 tag = quint32(hash >> 32) | 1;
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot &slot = m_slots[i];
            if (slot.tag == 0
                || (slot.tag == tag && slot.size == quint32(bytes.size())
                    && std::memcmp(m_bytes.data() + slot.offset, bytes.data(), size_t(bytes.size()))
                        == 0))
                return i;
        }
    }
    // The entry at a place find() gave; -1 when it is free.
    qint64 entryAt(size_t place) const
    {
        return m_slots[place].tag == 0 ? -1 : qint64(m_slots[place].entry);
    }
    // Keeps `bytes` with their entry at the free place find() gave.
    void insert(size_t place, QByteArrayView bytes, size_t hash, quint32 entry)
    {
        m_slots[place] = { quint32(hash >> 32) | 1, entry, qsizetype(m_bytes.size()),
            quint32(bytes.size()) };
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        if (2 * ++m_count > m_slots.size())
            rehash(2 * m_slots.size());
    }

private:
    struct Slot
    {
        quint32 tag = 0; // high half of the bytes' hash, low bit set; 0 when free
        quint32 entry = 0;
        qsizetype offset = 0;
        quint32 size = 0;
    };

    void rehash(size_t slots)
    {
        std::vector<Slot> old(slots);
        old.swap(m_slots);
        const size_t mask = slots - 1;
        for (const Slot &s : old) {
            if (s.tag == 0)
                continue;
            size_t i = hashOf(QByteArrayView(m_bytes.data() + s.offset, s.size)) & mask;
            while (m_slots[i].tag != 0)
                i = (i + 1) & mask;
            m_slots[i] = s;
        }
    }

    std::vector<Slot> m_slots = std::vector<Slot>(64);
    std::vector<char> m_bytes;
    size_t m_count = 0;
};

quint16 cellXf(SheetCell::Kind kind)
{
    switch (kind) {
    case SheetCell::Date:
        return kXfDate;
    case SheetCell::DateTime:
        return kXfDateTime;
    default:
        return kXfBody;
    }
}

// The workbook globals, the shared string table among them, ending with the globals' EOF;
// the one sheet's entry gives the sheet's stream position as right after them.
void writeGlobals(Records &g, const StringTable &sst)
{
    bof(g, 0x0005);
    g.rec(kCodePage, quint16(1200)); // texts are UTF-16
    g.rec(kWindow1, quint16(0x01E0), quint16(0x005A), quint16(0x3FCF), quint16(0x2A4E),
        quint16(0x0038), quint16(0), quint16(0), quint16(1), quint16(0x0258));
    g.rec(kDateMode, quint16(0)); // day counts from 1900
    for (int i = 0; i < 4; ++i)
        font(g, kBodyFont, false);
    font(g, kHeaderFont, true);
    const struct
    {
        quint16 index;
        QString code;
    } formats[] = { { kFmtDate, QStringLiteral("yyyy-mm-dd") },
        { kFmtDateTime, QStringLiteral("yyyy-mm-dd hh:mm:ss") } };
    for (const auto &f : formats) {
        g.begin(kFormat);
        g.u16(f.index);
        longString(g, f.code);
        g.end();
    }
    for (int i = 0; i < 15; ++i)
        xf(g, 0, 0, true, kAlignGeneralBottom, false);
    xf(g, 0, 0, false, kAlignGeneralBottom, false); // the default cell format
    xf(g, kFontHeader, 0, false, kAlignCentreCentre, true);
    xf(g, 0, 0, false, kAlignGeneralBottom, true);
    xf(g, 0, kFmtDate, false, kAlignGeneralBottom, true);
    xf(g, 0, kFmtDateTime, false, kAlignGeneralBottom, true);
    g.rec(kStyle, quint16(0x8000), quint8(0), quint8(0xFF)); // built-in style "Normal", XF 0
    g.begin(kBoundSheet);
    const qsizetype sheetOffsetAt = g.size();
    g.u32(0); // stream position of the sheet's BOF, known once the globals are complete
    g.u8(0); // visible
    g.u8(0); // worksheet
    shortString(g, QStringLiteral("sheet1"));
    g.end();
    sst.write(g, 0);
    g.rec(kEof);
    g.patch32(sheetOffsetAt, quint32(g.size()));
}

// The worksheet's first records, with the sheet's size (`nRows` records under the header
// row). Returns where the size's row count is in `s`, for a writer that knows it only at the
// end.
qsizetype sheetPrologue(Records &s, int nRows, int nCols)
{
    bof(s, 0x0010);
    s.rec(kWsBool, quint16(0x04C1));
    const qsizetype rowCountAt = s.size() + 4 + 4;
    s.rec(kDimensions, quint32(0), quint32(nCols ? nRows + 1 : 0), quint16(0), quint16(nCols),
        quint16(0));
    return rowCountAt;
}

// The ROW record that comes before a row's cells.
void rowRecord(Records &s, int r, int nCols)
{
    // Default row format, "reserved" bit 8 set as the format requires.
    s.rec(kRow, quint16(r), quint16(0), quint16(nCols), kRowHeight, quint16(0), quint16(0),
        quint32(0x0100 | 15u << 16));
}

// The worksheet's last records.
void sheetEpilogue(Records &s)
{
    // Gridlines, row and column headings, zeros shown, the sheet selected; 100 % zoom.
    s.rec(kWindow2, quint16(0x06B6), quint16(0), quint16(0), quint16(0x40), quint16(0), quint16(0),
        quint16(0), quint32(0));
    s.rec(kEof);
}

} // namespace

qint64 writeWorkbook(
    const RowSet &rows, const Sink &sink, const Tick &tick, const QStringList &headings)
{
    const int nRows = rows.count();
    const int nCols = rows.columnCount();
    const QStringList &names = headings.isEmpty() ? rows.columns() : headings;
    Q_ASSERT(nRows < kMaxRows && nCols <= kMaxColumns);

    // First pass: the string table, and each text cell's entry in it in cell order.
    StringTable sst;
    sst.reserve(std::min<qsizetype>(qsizetype(nRows) * nCols / 2, 1 << 16) + nCols);
    QVector<quint32> textIndex;
    textIndex.reserve(qsizetype(nRows) * nCols + nCols);
    for (const QString &name : names)
        textIndex << sst.add(name);
    // Texts that share their characters (a column's repeated values, read once from the
    // database) are the same entry: the last few of each column are remembered by where
    // their characters are, which spares looking them up again. Each is held, so its
    // characters cannot be freed and their place taken by another text meanwhile. A cell
    // found so takes the entry of the cell it repeats (`at`, its place in textIndex), filled
    // in at the end of the pass.
    struct Seen
    {
        QString text;
        quint32 at = 0;
    };
    constexpr quint32 kRepeats = 0x80000000u; // textIndex: "the entry of cell (value & ~flag)"
    constexpr int kSeen = 4;
    QVector<std::array<Seen, kSeen>> seen(nCols);
    QVector<int> nextSeen(nCols, 0);
    // Other texts are looked up a few cells after they are met, in the same order, so that
    // the table's memory for each is fetched meanwhile.
    struct Pending
    {
        const QString *text; // in the row set, or in `made`
        size_t hash;
        qsizetype at;
    };
    // Texts made from values of other kinds, kept while they are pending.
    std::deque<QString> made;
    constexpr int kAhead = 16;
    std::array<Pending, kAhead> pending;
    int pendingFirst = 0, pendingCount = 0;
    auto lookUpOldest = [&] {
        Pending &p = pending[pendingFirst];
        textIndex[p.at] = sst.add(*p.text, p.hash);
        pendingFirst = (pendingFirst + 1) % kAhead;
        --pendingCount;
        if (pendingCount == 0)
            made.clear();
    };
    // What each cell is, in cell order, and the value of each number and date cell: the
    // second pass writes from these instead of looking at the values again.
    QVector<quint8> kinds;
    kinds.reserve(qsizetype(nRows) * nCols);
    QVector<double> numbers;
    for (int r = 0; r < nRows; ++r) {
        const RowSet::Row &row = rows.row(r);
        for (int c = 0; c < nCols; ++c) {
            // A text is looked at where the row set holds it: a copy would count once more
            // on its characters' shared counter, for every cell.
            const QVariant &value = row.at(c);
            const QString *text = nullptr;
            if (value.typeId() == QMetaType::QString && !value.isNull()
                && static_cast<const QString *>(value.constData())->size() <= kMaxCellText) {
                text = static_cast<const QString *>(value.constData());
                if (text->isEmpty()) {
                    kinds.push_back(quint8(SheetCell::Blank));
                    continue;
                }
                kinds.push_back(quint8(SheetCell::Text));
            } else {
                SheetCell cell = classifyCell(value, r + 2, names.at(c));
                kinds.push_back(quint8(cell.kind));
                if (cell.kind != SheetCell::Text) {
                    if (cell.kind != SheetCell::Blank)
                        numbers.push_back(cell.number);
                    continue;
                }
                made.push_back(std::move(cell.text));
                text = &made.back();
            }
            const QChar *data = text->constData();
            const qsizetype size = text->size();
            const qsizetype at = textIndex.size();
            bool known = false;
            for (const Seen &s : seen[c]) {
                if (s.text.constData() == data && s.text.size() == size) {
                    textIndex << (kRepeats | s.at);
                    known = true;
                    break;
                }
            }
            if (known) {
                sst.count();
                continue;
            }
            seen[c][nextSeen[c]] = { *text, quint32(at) };
            nextSeen[c] = (nextSeen[c] + 1) % kSeen;
            textIndex << 0;
            if (pendingCount == kAhead)
                lookUpOldest();
            const size_t hash = StringTable::hashOf(*text);
            sst.prefetch(hash);
            pending[(pendingFirst + pendingCount) % kAhead] = { text, hash, at };
            ++pendingCount;
        }
        if (tick)
            tick(r + 1, 2 * nRows);
    }
    while (pendingCount > 0)
        lookUpOldest();
    // A repeat names an earlier cell, whose entry is already filled in.
    for (quint32 &i : textIndex) {
        if (i & kRepeats)
            i = textIndex.at(i & ~kRepeats);
    }

    // Workbook globals.
    Records g;
    writeGlobals(g, sst);
    qint64 written = g.size();
    sink(g.data(), g.size());
    g = Records();

    // The worksheet, sent on in pieces.
    Records s;
    s.reserve(kFlushSize + 64 * 1024);
    auto flush = [&] {
        sink(s.data(), s.size());
        written += s.size();
        s.clear();
    };
    sheetPrologue(s, nRows, nCols);
    int nextText = 0;
    if (nCols > 0) {
        rowRecord(s, 0, nCols);
        for (int c = 0; c < nCols; ++c)
            s.rec(kLabelSst, quint16(0), quint16(c), quint16(kXfHeader), textIndex.at(nextText++));
    }
    qsizetype nextCell = 0, nextNumber = 0;
    for (int r = 0; r < nRows; ++r) {
        const quint16 rw = quint16(r + 1);
        rowRecord(s, rw, nCols);
        for (int c = 0; c < nCols; ++c) {
            const auto kind = SheetCell::Kind(kinds.at(nextCell++));
            switch (kind) {
            case SheetCell::Blank:
                s.rec(kBlank, rw, quint16(c), quint16(kXfBody));
                break;
            case SheetCell::Text:
                s.rec(kLabelSst, rw, quint16(c), quint16(kXfBody), textIndex.at(nextText++));
                break;
            default:
                s.rec(kNumber, rw, quint16(c), cellXf(kind), numbers.at(nextNumber++));
                break;
            }
        }
        if (s.size() >= kFlushSize)
            flush();
        if (tick)
            tick(nRows + r + 1, 2 * nRows);
    }
    sheetEpilogue(s);
    flush();
    return written;
}

// Values of a column looked at before deciding whether it repeats itself enough (a quarter)
// to be looked up by its bytes.
constexpr int kTrial = 1024;

struct StreamedWorkbook::Private
{
    QStringList names;
    int columns = 0;
    int records = 0;
    int column = 0;
    StringTable sst;
    // Per column: its texts met so far, while the column repeats itself often enough.
    struct ColumnTexts
    {
        Utf8Entries known;
        int seen = 0;
        int hits = 0;
        bool off = false;
    };
    std::vector<ColumnTexts> texts;
    // The worksheet so far: full pieces, and the one being filled.
    std::vector<QByteArray> pieces;
    Records sheet;
    qsizetype rowCountAt = 0;

    quint16 row() const { return quint16(records); }
    void label(quint32 entry)
    {
        sheet.rec(kLabelSst, row(), quint16(column++), quint16(kXfBody), entry);
    }
    void cell(const SheetCell &c)
    {
        switch (c.kind) {
        case SheetCell::Blank:
            sheet.rec(kBlank, row(), quint16(column++), quint16(kXfBody));
            break;
        case SheetCell::Text:
            label(sst.add(c.text));
            break;
        default:
            sheet.rec(kNumber, row(), quint16(column++), cellXf(c.kind), c.number);
            break;
        }
    }
};

StreamedWorkbook::StreamedWorkbook(const QStringList &headings)
    : d(std::make_unique<Private>())
{
    Q_ASSERT(headings.size() <= kMaxColumns);
    d->names = headings;
    d->columns = int(headings.size());
    d->texts.resize(size_t(d->columns));
    d->sst.reserve(1 << 16);
    d->sheet.reserve(kFlushSize + 64 * 1024);
    d->rowCountAt = sheetPrologue(d->sheet, 0, d->columns);
    if (d->columns > 0) {
        rowRecord(d->sheet, 0, d->columns);
        for (int c = 0; c < d->columns; ++c)
            d->sheet.rec(kLabelSst, quint16(0), quint16(c), quint16(kXfHeader),
                d->sst.add(headings.at(c)));
    }
}

StreamedWorkbook::~StreamedWorkbook() = default;

void StreamedWorkbook::nextRecord()
{
    Q_ASSERT(d->records == 0 || d->column == d->columns);
    Q_ASSERT(d->records + 1 < kMaxRows);
    if (d->sheet.size() >= kFlushSize) {
        d->pieces.push_back(d->sheet.take());
        d->sheet.reserve(kFlushSize + 64 * 1024);
    }
    ++d->records;
    d->column = 0;
    rowRecord(d->sheet, d->records, d->columns);
}

void StreamedWorkbook::blank()
{
    d->sheet.rec(kBlank, d->row(), quint16(d->column++), quint16(kXfBody));
}

void StreamedWorkbook::number(double v)
{
    d->sheet.rec(kNumber, d->row(), quint16(d->column++), quint16(kXfBody), v);
}

void StreamedWorkbook::text(QByteArrayView utf8)
{
    if (utf8.isEmpty()) {
        blank();
        return;
    }
    if (utf8.size() > Utf8Entries::kMaxKept) {
        // Checked against the cell's limit as a row set's text is.
        value(QString::fromUtf8(utf8));
        return;
    }
    // At most kMaxKept bytes make no more UTF-16 code units than a cell holds.
    Private::ColumnTexts &column = d->texts[size_t(d->column)];
    if (!column.off && ++column.seen == kTrial && column.hits * 4 < kTrial) {
        // A column whose values hardly repeat (identifiers, badge numbers) is not looked up
        // by its bytes any more once that is clear.
        column.off = true;
        column.known = Utf8Entries();
    }
    if (column.off) {
        d->label(d->sst.addUtf8(utf8));
        return;
    }
    const size_t hash = Utf8Entries::hashOf(utf8);
    const size_t place = column.known.find(utf8, hash);
    const qint64 known = column.known.entryAt(place);
    if (known >= 0) {
        ++column.hits;
        d->sst.count();
        d->label(quint32(known));
        return;
    }
    const quint32 entry = d->sst.addUtf8(utf8);
    column.known.insert(place, utf8, hash, entry);
    d->label(entry);
}

void StreamedWorkbook::value(const QVariant &value)
{
    d->cell(classifyCell(value, d->records + 1, d->names.at(d->column)));
}

int StreamedWorkbook::records() const
{
    return d->records;
}

int StreamedWorkbook::columns() const
{
    return d->columns;
}

qint64 StreamedWorkbook::write(const Sink &sink)
{
    Records g;
    g.reserve(d->sst.approximateSize());
    writeGlobals(g, d->sst);
    qint64 written = g.size();
    sink(g.data(), g.size());
    g = Records();
    sheetEpilogue(d->sheet);
    char *first = d->pieces.empty() ? d->sheet.data() : d->pieces.front().data();
    qToLittleEndian<quint32>(quint32(d->columns ? d->records + 1 : 0), first + d->rowCountAt);
    for (QByteArray &piece : d->pieces) {
        sink(piece.constData(), piece.size());
        written += piece.size();
        piece = QByteArray();
    }
    sink(d->sheet.data(), d->sheet.size());
    written += d->sheet.size();
    return written;
}

} // namespace biff8
} // namespace tess
