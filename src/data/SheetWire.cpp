/*
 * Encodes and decodes the stream between the reader program and the program that started it.
 * Writer gathers records in m_buf, and flush() sends them as one frame behind a length.
 * Reader::feed() holds bytes back until a frame is complete; frame() then turns its records into
 * sink calls or into results the Reader keeps. Fields carry no description of themselves, so the
 * order written in Writer and the order read in Reader::frame() must change together. Writer calls
 * flush() only after a whole record, so none spans two frames.
 */
#include "SheetParse.h"

#include <QCoreApplication>
#include <QtEndian>

#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace tess {
namespace SheetWire {

namespace {

Error malformed()
{
    return Error(
        QCoreApplication::translate("SheetWire", "这个文件无法读取（读取程序送回的数据不完整）"));
}

// Reads the fields of one frame, checking every length against what is left.
class FrameReader
{
public:
    FrameReader(const char *data, qsizetype size)
        : m_p(reinterpret_cast<const uchar *>(data))
        , m_left(size)
    {
    }
    bool atEnd() const { return m_left == 0; }
    quint8 u8()
    {
        need(1);
        --m_left;
        return *m_p++;
    }
    qint32 i32()
    {
        need(4);
        const qint32 v = qFromLittleEndian<qint32>(m_p);
        m_p += 4;
        m_left -= 4;
        return v;
    }
    qint64 i64()
    {
        need(8);
        const qint64 v = qFromLittleEndian<qint64>(m_p);
        m_p += 8;
        m_left -= 8;
        return v;
    }
    QString text()
    {
        const quint32 n = quint32(i32());
        // Checked in 64 bits before the string is allocated: a count sent as -1 reads as
        // 4294967295 and asks for 8589934590 bytes, which is refused instead of wrapping round.
        need(qint64(n) * 2);
        QString s(qsizetype(n), Qt::Uninitialized);
        for (quint32 i = 0; i < n; ++i)
            s[i] = QChar(qFromLittleEndian<quint16>(m_p + 2 * i));
        m_p += qsizetype(n) * 2;
        m_left -= qsizetype(n) * 2;
        return s;
    }

private:
    // Must come before each read, as the callers move m_p and reduce m_left without a check of
    // their own.
    void need(qint64 n) const
    {
        if (n < 0 || n > m_left)
            throw malformed();
    }
    const uchar *m_p;
    qsizetype m_left;
};

} // namespace

void Writer::tag(Tag t)
{
    u8(t);
}

void Writer::i32(qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    m_buf.append(b, 4);
}

void Writer::i64(qint64 v)
{
    char b[8];
    qToLittleEndian(v, b);
    m_buf.append(b, 8);
}

void Writer::text(const QString &s)
{
    i32(qint32(s.size()));
    for (const QChar ch : s) {
        char b[2];
        qToLittleEndian(quint16(ch.unicode()), b);
        m_buf.append(b, 2);
    }
}

void Writer::maybeFlush()
{
    // Checked after a whole record, so a frame may pass 256 KiB by the length of its last one. A
    // cell's text is at most 4194304 units, or 8 MiB, which leaves room below kMaxFrame.
    if (m_buf.size() > 256 * 1024)
        flush();
}

bool Writer::flush()
{
    if (m_buf.isEmpty())
        return true;
    char len[4];
    qToLittleEndian(quint32(m_buf.size()), len);
    // The length leaves out its own four bytes. The pointer is taken after this call, since
    // prepending may move the data.
    m_buf.prepend(len, 4);
    const char *p = m_buf.constData();
    qsizetype left = m_buf.size();
    while (left > 0) {
        // A pipe may take only part of the bytes; the loop sends the rest and repeats a call that
        // a signal interrupted.
        const ssize_t n = ::write(m_fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            m_buf.clear();
            return false;
        }
        p += n;
        left -= n;
    }
    m_buf.clear();
    return true;
}

void Writer::format(const QString &format)
{
    tag(Format);
    text(format);
}

void Writer::cell(int row, int column, ReadCell &&cell)
{
    tag(Cell);
    i32(row);
    i32(column);
    // The enum's value goes over the pipe, so reordering ReadCell::Kind changes the format for
    // both programs.
    u8(quint8(cell.kind));
    switch (cell.kind) {
    case ReadCell::Number:
        // Passes the double's 64 bits through an integer, so no digits are lost as they could be
        // in decimal text.
        i64(qint64(qFromLittleEndian<quint64>(&cell.number)));
        break;
    case ReadCell::Date:
        i64(cell.date.toJulianDay());
        break;
    case ReadCell::Text:
    case ReadCell::Error:
        // A text longer than a frame holds is cut to it; the import refuses such lengths.
        if (cell.text.size() > qsizetype(kMaxFrame / 4))
            cell.text.truncate(qsizetype(kMaxFrame / 4));
        text(cell.text);
        break;
    case ReadCell::Blank:
        break;
    }
    maybeFlush();
}

void Writer::merge(int r1, int c1, int r2, int c2)
{
    tag(Merge);
    i32(r1);
    i32(c1);
    i32(r2);
    i32(c2);
    maybeFlush();
}

void Writer::failure(bool encodingNeeded, const QString &t)
{
    tag(Failure);
    u8(encodingNeeded ? 1 : 0);
    // Only buffers the record; flush() or done() sends it.
    text(t.left(4096));
}

void Writer::preview(const QStringList &lines)
{
    tag(Preview);
    i32(qint32(lines.size()));
    for (const QString &line : lines)
        text(line);
}

void Writer::done()
{
    tag(Done);
    flush();
}

void Reader::feed(const QByteArray &bytes)
{
    m_pending.append(bytes);
    qsizetype at = 0;
    // With 10 bytes pending and a first length of 3, one frame takes 7 bytes and the other 3 wait
    // for the next call, being too few for a length.
    while (m_pending.size() - at >= 4) {
        const quint32 len = qFromLittleEndian<quint32>(m_pending.constData() + at);
        // Refused before waiting for the payload, otherwise a wrong length would let m_pending
        // grow towards 4 GiB.
        if (len > kMaxFrame + 1024 * 1024)
            throw malformed();
        if (m_pending.size() - at - 4 < qsizetype(len))
            break;
        frame(m_pending.constData() + at + 4, qsizetype(len));
        at += 4 + qsizetype(len);
    }
    m_pending.remove(0, at);
}

void Reader::frame(const char *data, qsizetype size)
{
    FrameReader in(data, size);
    while (!in.atEnd()) {
        // m_done outlives the frame, so a record after Done is refused in a later frame too.
        if (m_done)
            throw malformed();
        switch (in.u8()) {
        case Format:
            m_sink->format(in.text());
            break;
        case Cell: {
            const int row = in.i32();
            const int column = in.i32();
            ReadCell cell;
            const quint8 kind = in.u8();
            switch (kind) {
            case ReadCell::Number: {
                const quint64 bits = quint64(in.i64());
                cell.kind = ReadCell::Number;
                memcpy(&cell.number, &bits, sizeof bits);
                break;
            }
            case ReadCell::Date:
                cell.kind = ReadCell::Date;
                cell.date = QDate::fromJulianDay(in.i64());
                // A day number outside the range of QDate gives an invalid date, which must not
                // reach the sink.
                if (!cell.date.isValid())
                    throw malformed();
                break;
            case ReadCell::Text:
            case ReadCell::Error:
                cell.kind = ReadCell::Kind(kind);
                cell.text = in.text();
                break;
            default:
                throw malformed();
            }
            m_sink->cell(row, column, std::move(cell));
            break;
        }
        case Merge: {
            const int r1 = in.i32(), c1 = in.i32(), r2 = in.i32(), c2 = in.i32();
            m_sink->merge(r1, c1, r2, c2);
            break;
        }
        case Failure:
            // Only noted here; runReader throws it once the process has ended.
            m_encodingNeeded = in.u8() == 1;
            m_failureText = in.text();
            m_failed = true;
            break;
        case Preview: {
            const int n = in.i32();
            // 1000 texts are accepted and 1001 refused, before any is read.
            if (n < 0 || n > 1000)
                throw malformed();
            for (int i = 0; i < n; ++i)
                m_preview << in.text();
            break;
        }
        case Done:
            m_done = true;
            break;
        default:
            throw malformed();
        }
    }
}

} // namespace SheetWire
} // namespace tess
