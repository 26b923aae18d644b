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
#include <condition_variable>
#include <deque>
#include <exception>
#include <fcntl.h>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>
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

// Makes the cells of a workbook on a thread of its own while the rows are read on the
// caller's: the engine's work (or the server's reply) and the cells' overlap. The values are
// copied out of the engine's buffers, which hold them only until the next row, into batches
// of records that go to the other thread and come back empty to be filled again.
class CellMaker
{
public:
    explicit CellMaker(biff8::StreamedWorkbook &book)
        : m_book(book)
        , m_thread([this] { run(); })
    {
    }
    ~CellMaker() { stop(); }
    CellMaker(const CellMaker &) = delete;
    CellMaker &operator=(const CellMaker &) = delete;

    // Copies one record's values into the batch being filled. Throws what the other thread
    // failed with.
    void add(const RowStream::Value *values, int count)
    {
        if (!m_filling)
            m_filling = emptyBatch();
        Batch &b = *m_filling;
        for (int i = 0; i < count; ++i) {
            const RowStream::Value &v = values[i];
            b.bytes.push_back(char(v.kind));
            switch (v.kind) {
            case RowStream::Value::Null:
                break;
            case RowStream::Value::Text: {
                const quint32 size = quint32(v.text.size());
                append(b, &size, sizeof size);
                append(b, v.text.data(), size);
                break;
            }
            case RowStream::Value::Number:
                append(b, &v.number, sizeof v.number);
                break;
            case RowStream::Value::Other:
                b.others.push_back(v.other);
                break;
            }
        }
        if (++b.records == kBatchRecords)
            send();
    }

    // Hands on the last batch and waits for the cells; throws what the other thread failed
    // with.
    void finish()
    {
        if (m_filling && m_filling->records > 0)
            send();
        stop();
        if (m_error)
            std::rethrow_exception(m_error);
    }

private:
    struct Batch
    {
        std::vector<char> bytes; // per value: its kind, then a text's size and bytes or a number
        std::vector<QVariant> others;
        int records = 0;
    };
    static constexpr int kBatchRecords = 256;
    // Batches in flight at most: the reader waits when the cells fall behind.
    static constexpr int kBatches = 8;

    static void append(Batch &b, const void *data, size_t size)
    {
        const char *p = static_cast<const char *>(data);
        b.bytes.insert(b.bytes.end(), p, p + size);
    }

    std::unique_ptr<Batch> emptyBatch()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_empty.empty() || m_made < kBatches || m_error; });
        if (m_error)
            std::rethrow_exception(m_error);
        if (m_empty.empty()) {
            ++m_made;
            return std::make_unique<Batch>();
        }
        std::unique_ptr<Batch> b = std::move(m_empty.front());
        m_empty.pop_front();
        return b;
    }

    void send()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_full.push_back(std::move(m_filling));
        m_changed.notify_all();
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    void run()
    {
        for (;;) {
            std::unique_ptr<Batch> b;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_changed.wait(lock, [this] { return !m_full.empty() || m_done; });
                if (m_full.empty())
                    return;
                b = std::move(m_full.front());
                m_full.pop_front();
            }
            try {
                make(*b);
            } catch (...) {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_error = std::current_exception();
                m_changed.notify_all();
                return;
            }
            b->bytes.clear();
            b->others.clear();
            b->records = 0;
            std::lock_guard<std::mutex> lock(m_mutex);
            m_empty.push_back(std::move(b));
            m_changed.notify_all();
        }
    }

    void make(const Batch &b)
    {
        const char *p = b.bytes.data();
        const char *end = p + b.bytes.size();
        size_t other = 0;
        int column = 0;
        const int columns = m_book.columns();
        if (columns == 0) {
            for (int r = 0; r < b.records; ++r)
                m_book.nextRecord();
            return;
        }
        while (p < end) {
            if (column == 0)
                m_book.nextRecord();
            switch (RowStream::Value::Kind(*p++)) {
            case RowStream::Value::Null:
                m_book.blank();
                break;
            case RowStream::Value::Text: {
                quint32 size;
                std::memcpy(&size, p, sizeof size);
                p += sizeof size;
                m_book.text(QByteArrayView(p, size));
                p += size;
                break;
            }
            case RowStream::Value::Number: {
                double d;
                std::memcpy(&d, p, sizeof d);
                p += sizeof d;
                m_book.number(d);
                break;
            }
            case RowStream::Value::Other:
                m_book.value(b.others[other++]);
                break;
            }
            column = (column + 1) % columns;
        }
    }

    biff8::StreamedWorkbook &m_book;
    std::unique_ptr<Batch> m_filling;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::unique_ptr<Batch>> m_full;
    std::deque<std::unique_ptr<Batch>> m_empty;
    int m_made = 0;
    bool m_done = false;
    std::exception_ptr m_error;
    std::thread m_thread; // last: it starts once everything above is made
};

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
    std::unique_ptr<biff8::StreamedWorkbook> book;
    std::unique_ptr<CellMaker> cells;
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
            cells.reset();
            book = std::make_unique<biff8::StreamedWorkbook>(headings.isEmpty() ? names : headings);
            cells = std::make_unique<CellMaker>(*book);
        },
        [&](const RowStream::Value *values, int count) {
            // A result too large is read to its end only to be counted for the message.
            if (++records <= kMaxXlsRecords)
                cells->add(values, count);
        });
    cells->finish();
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
