#include "ExcelExport.h"

#include "Biff8Workbook.h"
#include "Error.h"
#include "RowSet.h"
#include "RowStream.h"
#include "SafeFile.h"
#include "SheetCell.h"

#include <QCoreApplication>
#include <QFile>
#include <QtEndian>

#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-utils.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace tess {

namespace {

constexpr int kMaxXlsxColumns = 16384;
static_assert(kMaxXlsRecords + 1 == biff8::kMaxRows, "one row of a sheet holds the header");
// A workbook stream shorter than this would be kept in the compound file's short-stream
// area, which some readers of the format handle badly.
constexpr qint64 kMinStreamSize = 4096;

// Thrown through the writers when the progress callback asks to stop.
struct Stopped
{
};

// Reports at most every kTickStep steps (and at the last one), so a callback that repaints
// a window is not asked a million times.
class Ticker
{
public:
    explicit Ticker(const ExportProgress &progress)
        : m_progress(progress)
    {
    }
    void operator()(int done, int total) const
    {
        constexpr int kTickStep = 256;
        if (m_progress && (done % kTickStep == 0 || done == total) && !m_progress(done, total))
            throw Stopped();
    }

private:
    const ExportProgress &m_progress;
};

Error containerError(const QString &why)
{
    return Error(QCoreApplication::translate("ExcelExport", "生成 Excel 文件失败：%1").arg(why));
}

// The compound document (OLE2) that holds the Workbook stream, written into the temporary
// file of `file` in 512-byte sectors. The container library writes through a stdio stream of
// our own, so that the last buffered write and the close are checked here.
class CompoundFile
{
public:
    explicit CompoundFile(SafeFile &file)
        : m_file(file)
    {
        static const bool initialised = (gsf_init(), true);
        Q_UNUSED(initialised)
        const int fd = ::dup(file.handle());
        m_stream = fd >= 0 ? ::fdopen(fd, "w+b") : nullptr;
        if (!m_stream) {
            const QString why = QString::fromLocal8Bit(std::strerror(errno));
            if (fd >= 0)
                ::close(fd);
            throw file.failure(why);
        }
        GsfOutput *sink = gsf_output_stdio_new_FILE(
            QFile::encodeName(file.temporaryPath()).constData(), m_stream, TRUE);
        m_root = gsf_outfile_msole_new_full(sink, 512, 64);
        g_object_unref(sink);
        m_workbook = gsf_outfile_new_child(m_root, "Workbook", FALSE);
        if (!m_workbook) {
            const QString why = errorText(GSF_OUTPUT(m_root));
            gsf_output_close(GSF_OUTPUT(m_root));
            g_object_unref(m_root);
            std::fclose(m_stream);
            throw containerError(why);
        }
    }

    ~CompoundFile()
    {
        if (!m_closed) {
            if (m_workbook)
                gsf_output_close(m_workbook);
            gsf_output_close(GSF_OUTPUT(m_root));
        }
        if (m_workbook)
            g_object_unref(m_workbook);
        g_object_unref(m_root);
        if (m_stream)
            std::fclose(m_stream);
    }

    CompoundFile(const CompoundFile &) = delete;
    CompoundFile &operator=(const CompoundFile &) = delete;

    void write(const char *data, qsizetype size)
    {
        if (!gsf_output_write(m_workbook, gsize(size), reinterpret_cast<const guint8 *>(data)))
            throw streamError(m_workbook);
        m_size += size;
        // The file is synced before it takes its name; sending what is written to the disk
        // as the export goes on leaves that last wait short, however busy the disk is.
        if (m_size - m_sentToDisk >= kWritebackStep) {
            ::sync_file_range(m_file.handle(), 0, 0, SYNC_FILE_RANGE_WRITE);
            m_sentToDisk = m_size;
        }
    }
    qint64 size() const { return m_size; }

    // Closes the stream, then the root, which writes the directory and sector tables; both
    // once. Then flushes and closes the stdio stream, each checked.
    void close()
    {
        m_closed = true;
        if (!gsf_output_close(m_workbook))
            throw streamError(m_workbook);
        if (!gsf_output_close(GSF_OUTPUT(m_root)))
            throw streamError(GSF_OUTPUT(m_root));
        FILE *stream = m_stream;
        m_stream = nullptr;
        errno = 0;
        const bool flushed = std::fflush(stream) == 0 && !std::ferror(stream);
        const int flushErr = errno;
        const bool closed = std::fclose(stream) == 0;
        const int err = flushed ? errno : flushErr;
        if (!flushed || !closed)
            throw m_file.failure(QString::fromLocal8Bit(std::strerror(err ? err : EIO)));
    }

private:
    static QString errorText(GsfOutput *out)
    {
        const GError *e = out ? gsf_output_error(out) : nullptr;
        return e && e->message ? QString::fromUtf8(e->message)
                               : QCoreApplication::translate("ExcelExport", "未知错误");
    }
    // A failed write of the container is, underneath, a failed write of the file (a full
    // disk): say so with the system's reason where the stream saw one.
    Error streamError(GsfOutput *out) const
    {
        if (m_stream && std::ferror(m_stream) && errno != 0)
            return m_file.failure(QString::fromLocal8Bit(std::strerror(errno)));
        return containerError(errorText(out));
    }

    SafeFile &m_file;
    FILE *m_stream = nullptr;
    GsfOutfile *m_root = nullptr;
    GsfOutput *m_workbook = nullptr;
    static constexpr qint64 kWritebackStep = 1024 * 1024;

    qint64 m_size = 0;
    qint64 m_sentToDisk = 0;
    bool m_closed = false;
};

// A compound file is whole sectors: anything else is a file cut short.
void checkWholeSectors(const SafeFile &file)
{
    struct stat st;
    if (::fstat(file.handle(), &st) != 0)
        throw file.failure(QString::fromLocal8Bit(std::strerror(errno)));
    if (st.st_size < 1024 || st.st_size % 512 != 0)
        throw file.failure(QCoreApplication::translate("ExcelExport", "写入的文件不完整"));
}

void writeXls(const RowSet &rows, SafeFile &file, const Ticker &tick, const QStringList &headings)
{
    CompoundFile ole(file);
    biff8::writeWorkbook(
        rows, [&ole](const char *data, qsizetype size) { ole.write(data, size); }, tick, headings);
    // Zeros after the last record are ignored by readers; they keep the stream out of the
    // short-stream area.
    if (ole.size() < kMinStreamSize)
        ole.write(QByteArray(int(kMinStreamSize - ole.size()), '\0').constData(),
            kMinStreamSize - ole.size());
    ole.close();
    checkWholeSectors(file);
}

bool isHex(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
        || (c >= QLatin1Char('a') && c <= QLatin1Char('f'))
        || (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// A text as the workbook's XML holds it, in UTF-8. XML cannot carry NUL, the other control
// characters but tab and line feed, or U+FFFE and U+FFFF, and turns a carriage return into a
// line feed; these are written as "_xHHHH_", the escape spreadsheet programs read back as
// the character. An underscore that would begin such an escape in the text itself is written
// "_x005F_", so that it reads back as itself. Nothing is cut or dropped.
QByteArray xlsxText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const char16_t u = c.unicode();
        const bool control = (u < 0x20 && u != u'\t' && u != u'\n') || u == 0xFFFE || u == 0xFFFF;
        const bool escapeLike = u == u'_' && i + 6 < text.size()
            && text.at(i + 1) == QLatin1Char('x') && isHex(text.at(i + 2)) && isHex(text.at(i + 3))
            && isHex(text.at(i + 4)) && isHex(text.at(i + 5)) && text.at(i + 6) == QLatin1Char('_');
        if (control || escapeLike)
            out += QLatin1String("_x")
                + QStringLiteral("%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper()
                + QLatin1Char('_');
        else
            out += c;
    }
    return out.toUtf8();
}

// An Excel 2007 workbook written by libxlsxwriter in its constant-memory mode (each row goes
// to a temporary file as soon as the next one starts), into the temporary file of the export.
class XlsxWriter
{
public:
    explicit XlsxWriter(const QString &path)
    {
        lxw_workbook_options options = {};
        options.constant_memory = LXW_TRUE;
        m_book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!m_book)
            throw containerError(
                QCoreApplication::translate("ExcelExport", "无法创建 Excel 2007 工作簿"));
        m_header = format(true, nullptr);
        m_body = format(false, nullptr);
        m_date = format(false, "yyyy-mm-dd");
        m_dateTime = format(false, "yyyy-mm-dd hh:mm:ss");
    }
    ~XlsxWriter()
    {
        if (m_book)
            lxw_workbook_free(m_book);
    }
    XlsxWriter(const XlsxWriter &) = delete;
    XlsxWriter &operator=(const XlsxWriter &) = delete;

    // The worksheet the next write fills.
    void addSheet(const QString &name)
    {
        m_sheet = workbook_add_worksheet(m_book, name.toUtf8().constData());
        if (!m_sheet)
            throw containerError(
                QCoreApplication::translate("ExcelExport", "无法添加工作表“%1”").arg(name));
    }

    void write(const RowSet &rows, const Ticker &tick, const QStringList &headings = {})
    {
        const QStringList &names = headings.isEmpty() ? rows.columns() : headings;
        const int nCols = names.size();
        for (int c = 0; c < nCols; ++c)
            check(worksheet_write_string(
                m_sheet, 0, lxw_col_t(c), xlsxText(names.at(c)).constData(), m_header));
        for (int r = 0; r < rows.count(); ++r) {
            const RowSet::Row &row = rows.row(r);
            const lxw_row_t rw = lxw_row_t(r + 1);
            for (int c = 0; c < nCols; ++c) {
                const SheetCell cell = classifyCell(row.at(c), r + 2, names.at(c));
                const lxw_col_t col = lxw_col_t(c);
                switch (cell.kind) {
                case SheetCell::Blank:
                    check(worksheet_write_blank(m_sheet, rw, col, m_body));
                    break;
                case SheetCell::Text:
                    check(worksheet_write_string(
                        m_sheet, rw, col, xlsxText(cell.text).constData(), m_body));
                    break;
                case SheetCell::Number:
                    check(worksheet_write_number(m_sheet, rw, col, cell.number, m_body));
                    break;
                case SheetCell::Date:
                    check(worksheet_write_number(m_sheet, rw, col, cell.number, m_date));
                    break;
                case SheetCell::DateTime:
                    check(worksheet_write_number(m_sheet, rw, col, cell.number, m_dateTime));
                    break;
                }
            }
            tick(r + 1, rows.count());
        }
    }

    // Writes the file; a failure here is a failure to write the file (a full disk, a folder
    // that went away), said with the system's reason where there is one.
    void close(const SafeFile &file)
    {
        lxw_workbook *book = m_book;
        m_book = nullptr; // workbook_close frees it, whatever the outcome
        errno = 0;
        const lxw_error e = workbook_close(book);
        if (e != LXW_NO_ERROR)
            throw file.failure(errno != 0 ? QString::fromLocal8Bit(std::strerror(errno))
                                          : QString::fromUtf8(lxw_strerror(e)));
    }

private:
    lxw_format *format(bool header, const char *numberFormat)
    {
        lxw_format *f = workbook_add_format(m_book);
        format_set_font_name(f, header ? "黑体" : "宋体");
        format_set_font_size(f, 11);
        format_set_border(f, LXW_BORDER_THIN);
        if (header) {
            format_set_bold(f);
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        }
        if (numberFormat)
            format_set_num_format(f, numberFormat);
        return f;
    }

    static void check(lxw_error e)
    {
        if (e != LXW_NO_ERROR)
            throw containerError(QString::fromUtf8(lxw_strerror(e)));
    }

    lxw_workbook *m_book = nullptr;
    lxw_worksheet *m_sheet = nullptr;
    lxw_format *m_header = nullptr;
    lxw_format *m_body = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_dateTime = nullptr;
};

// A zip archive ends in its end-of-central-directory record (no archive comment is written):
// anything else is a file cut short.
void checkZipEnd(const SafeFile &file)
{
    struct stat st;
    if (::fstat(file.handle(), &st) != 0)
        throw file.failure(QString::fromLocal8Bit(std::strerror(errno)));
    constexpr int kEndSize = 22;
    unsigned char end[kEndSize];
    if (st.st_size < kEndSize
        || ::pread(file.handle(), end, kEndSize, st.st_size - kEndSize) != kEndSize
        || qFromLittleEndian<quint32>(end) != 0x06054b50u
        || qFromLittleEndian<quint16>(end + 20) != 0)
        throw file.failure(QCoreApplication::translate("ExcelExport", "写入的文件不完整"));
}

void writeXlsx(const RowSet &rows, SafeFile &file, const Ticker &tick, const QStringList &headings)
{
    {
        XlsxWriter book(file.temporaryPath());
        book.addSheet(QStringLiteral("sheet1"));
        book.write(rows, tick, headings);
        book.close(file);
    }
    file.adoptWritten();
    checkZipEnd(file);
}

bool isXlsx(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
}

} // namespace

bool ExportWorkbook(
    const QVector<ExportSheet> &sheets, const QString &fileName, const ExportProgress &progress)
{
    for (const ExportSheet &s : sheets) {
        // The limits of an Excel 2007 worksheet, which every sheet of the workbook is.
        const QString tooLarge = exportLimitProblem(*s.rows, QStringLiteral(".xlsx"));
        if (!tooLarge.isEmpty())
            throw Error(
                QCoreApplication::translate("ExcelExport", "工作表“%1”：%2").arg(s.name, tooLarge));
    }
    int total = 0;
    for (const ExportSheet &s : sheets)
        total += s.rows->count();
    SafeFile file(fileName);
    file.open();
    try {
        {
            int before = 0;
            XlsxWriter book(file.temporaryPath());
            for (const ExportSheet &s : sheets) {
                book.addSheet(s.name);
                const ExportProgress inBook = [&](int done, int) {
                    return !progress || progress(before + done, total);
                };
                const Ticker tick(inBook);
                book.write(*s.rows, tick);
                before += s.rows->count();
            }
            book.close(file);
        }
        file.adoptWritten();
        checkZipEnd(file);
    } catch (const Stopped &) {
        return false;
    }
    file.commit();
    return true;
}

int maxExportRecords(const QString &fileName)
{
    return isXlsx(fileName) ? kMaxXlsxRecords : kMaxXlsRecords;
}

QString exportLimitProblem(const RowSet &rows, const QString &fileName)
{
    return exportLimitProblem(rows.count(), rows.columnCount(), fileName);
}

QString exportLimitProblem(qint64 records, int columns, const QString &fileName)
{
    const bool xlsx = isXlsx(fileName);
    const QString kind = xlsx
        ? QCoreApplication::translate("ExcelExport", "Excel 工作簿（.xlsx）")
        : QCoreApplication::translate("ExcelExport", "Excel 97-2003 工作簿（.xls）");
    const int maxRecords = maxExportRecords(fileName);
    const int maxColumns = xlsx ? kMaxXlsxColumns : biff8::kMaxColumns;
    if (records > maxRecords) {
        // The other format, where it holds the result.
        const QString other
            = !xlsx && records <= kMaxXlsxRecords && columns <= kMaxXlsxColumns
            ? QCoreApplication::translate(
                "ExcelExport", "；请改存为 Excel 工作簿（.xlsx），它最多可容纳 %1 条记录")
                  .arg(kMaxXlsxRecords)
            : QString();
        return QCoreApplication::translate("ExcelExport",
            "要导出的记录有 %1 条，超过了%2一个工作表最多 %3 条记录的限制，"
            "未导出任何内容%4")
            .arg(records)
            .arg(kind)
            .arg(maxRecords)
            .arg(other);
    }
    if (columns > maxColumns)
        return QCoreApplication::translate("ExcelExport",
            "要导出的数据有 %1 列，超过了%2一个工作表最多 %3 列的限制，"
            "未导出任何内容")
            .arg(columns)
            .arg(kind)
            .arg(maxColumns);
    return {};
}

bool ExportToExcel(const RowSet &rows, const QString &fileName, const ExportProgress &progress,
    const QStringList &headings)
{
    if (!headings.isEmpty() && headings.size() != rows.columnCount())
        throw Error(QCoreApplication::translate("ExcelExport", "表头有 %1 个，而数据有 %2 列")
                        .arg(headings.size())
                        .arg(rows.columnCount()));
    const QString tooLarge = exportLimitProblem(rows, fileName);
    if (!tooLarge.isEmpty())
        throw Error(tooLarge);
    const bool xlsx = isXlsx(fileName);

    SafeFile file(fileName);
    file.open();
    const Ticker tick(progress);
    try {
        if (xlsx)
            writeXlsx(rows, file, tick, headings);
        else
            writeXls(rows, file, tick, headings);
    } catch (const Stopped &) {
        return false; // the temporary file goes with `file`
    }
    file.commit();
    return true;
}


qint64 ExportQueryToXls(DbConn &conn, const QString &sql, const QVariantList &params,
    const QString &fileName, const QStringList &headings)
{
    using Value = RowStream::Value;
    std::unique_ptr<biff8::StreamedWorkbook> book;
    qint64 records = 0;
    int columns = 0;
    RowStream::readValues(
        conn, sql, params,
        [&](const QStringList &names) {
            columns = int(names.size());
            if (!headings.isEmpty() && headings.size() != names.size())
                throw Error(
                    QCoreApplication::translate("ExcelExport", "表头有 %1 个，而数据有 %2 列")
                        .arg(headings.size())
                        .arg(names.size()));
            const QString tooWide = exportLimitProblem(0, columns, QStringLiteral(".xls"));
            if (!tooWide.isEmpty())
                throw Error(tooWide);
            book = std::make_unique<biff8::StreamedWorkbook>(headings.isEmpty() ? names : headings);
        },
        [&](const Value *values, int count) {
            // A result too large is read to its end only to be counted for the message.
            if (++records > kMaxXlsRecords)
                return;
            book->nextRecord();
            for (int i = 0; i < count; ++i) {
                const Value &v = values[i];
                switch (v.kind) {
                case Value::Null:
                    book->blank();
                    break;
                case Value::Text:
                    book->text(v.text);
                    break;
                case Value::Number:
                    book->number(v.number);
                    break;
                case Value::Other:
                    book->value(v.other);
                    break;
                }
            }
        });
    const QString tooLarge = exportLimitProblem(records, columns, QStringLiteral(".xls"));
    if (!tooLarge.isEmpty())
        throw Error(tooLarge);

    SafeFile file(fileName);
    file.open();
    {
        CompoundFile ole(file);
        book->write([&ole](const char *data, qsizetype size) { ole.write(data, size); });
        book.reset();
        if (ole.size() < kMinStreamSize)
            ole.write(QByteArray(int(kMinStreamSize - ole.size()), '\0').constData(),
                kMinStreamSize - ole.size());
        ole.close();
        checkWholeSectors(file);
    }
    file.commit();
    return records;
}

} // namespace tess
