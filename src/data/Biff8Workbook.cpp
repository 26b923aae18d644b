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
    void chars(const QString &s, qsizetype from, qsizetype n, bool wide)
    {
        const ushort *p = s.utf16() + from;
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
    void clear() { m_size = 0; }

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

// Bytes of the first character of `s` in the string table: one or two code units.
qsizetype firstCharacterSize(const QString &s, int unit)
{
    if (s.isEmpty())
        return 0;
    return s.size() > 1 && s.at(0).isHighSurrogate() ? 2 * unit : unit;
}

// The shared string table: every distinct text once, in the order first met. Texts are found
// again through an open-addressing table of entry numbers, each slot with part of its text's
// hash, so that most probes compare no characters.
class StringTable
{
public:
    void reserve(qsizetype n)
    {
        m_strings.reserve(n);
        qsizetype slots = 64;
        while (slots < 2 * n)
            slots *= 2;
        if (slots > qsizetype(m_slots.size()))
            rehash(slots);
    }

    // One more use of an entry already counted.
    void count() { ++m_total; }

    static size_t hashOf(const QString &s) { return qHash(QStringView(s)); }

    // Asks the processor to fetch the slot where a text of that hash is looked for first, so
    // that a lookup a few texts later does not wait for memory.
    void prefetch(size_t hash) const
    {
        if (!m_slots.empty())
            __builtin_prefetch(&m_slots[hash & (m_slots.size() - 1)]);
    }

    quint32 add(const QString &s) { return add(s, hashOf(s)); }

    // The entry of `s`, whose hash is `hash`, made when it is new.
    quint32 add(const QString &s, size_t hash)
    {
        ++m_total;
        if (2 * (qsizetype(m_strings.size()) + 1) > qsizetype(m_slots.size()))
            rehash(std::max<qsizetype>(64, 2 * qsizetype(m_slots.size())));
        const quint32 tag = quint32(hash >> 32) | 1; // 0 marks an empty slot
        const size_t mask = m_slots.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot &slot = m_slots[i];
            if (slot.tag == 0) {
                const quint32 index = quint32(m_strings.size());
                slot = { tag, index };
                m_strings.push_back({ s, tag, isWide(s) });
                return index;
            }
            if (slot.tag == tag) {
                const QString &t = m_strings[slot.index].text;
                if (t.size() == s.size()
                    && std::memcmp(t.constData(), s.constData(), size_t(s.size()) * 2) == 0)
                    return slot.index;
            }
        }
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
            const QString &s = m_strings[i].text;
            const bool wide = m_strings[i].wide;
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
        QString text;
        quint32 tag;
        bool wide;
    };

    void rehash(qsizetype slots)
    {
        m_slots.assign(size_t(slots), Slot());
        const size_t mask = size_t(slots) - 1;
        for (quint32 n = 0; n < quint32(m_strings.size()); ++n) {
            size_t i = hashOf(m_strings[n].text) & mask;
            while (m_slots[i].tag != 0)
                i = (i + 1) & mask;
            m_slots[i] = { m_strings[n].tag, n };
        }
    }

    std::vector<Slot> m_slots;
    std::vector<Entry> m_strings;
    quint32 m_total = 0;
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
    bof(s, 0x0010);
    s.rec(kWsBool, quint16(0x04C1));
    s.rec(kDimensions, quint32(0), quint32(nCols ? nRows + 1 : 0), quint16(0), quint16(nCols),
        quint16(0));
    auto rowRecord = [&](int r) {
        // Default row format, "reserved" bit 8 set as the format requires.
        s.rec(kRow, quint16(r), quint16(0), quint16(nCols), kRowHeight, quint16(0), quint16(0),
            quint32(0x0100 | 15u << 16));
    };
    int nextText = 0;
    if (nCols > 0) {
        rowRecord(0);
        for (int c = 0; c < nCols; ++c)
            s.rec(kLabelSst, quint16(0), quint16(c), quint16(kXfHeader), textIndex.at(nextText++));
    }
    qsizetype nextCell = 0, nextNumber = 0;
    for (int r = 0; r < nRows; ++r) {
        const quint16 rw = quint16(r + 1);
        rowRecord(rw);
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
    // Gridlines, row and column headings, zeros shown, the sheet selected; 100 % zoom.
    s.rec(kWindow2, quint16(0x06B6), quint16(0), quint16(0), quint16(0x40), quint16(0), quint16(0),
        quint16(0), quint32(0));
    s.rec(kEof);
    flush();
    return written;
}

} // namespace biff8
} // namespace tess
