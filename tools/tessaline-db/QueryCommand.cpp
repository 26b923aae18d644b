/*
 * Runs the employee query and writes its rows as TSV or CSV to standard output or a file. The rows
 * stream from the database through a formatter into one fixed buffer, which is handed on whenever
 * it is full. The caller flushes that buffer after the last row, and for a file commits only after
 * the flush. Failures below the entry point travel as exceptions, so an error midway skips the
 * commit; on standard output, rows handed on before the error have already gone out.
 */
#include "QueryCommand.h"

#include "core/ExportTarget.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/RowStream.h"
#include "data/SafeFile.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTextStream>

#include <cerrno>
#include <cstring>
#include <memory>

#include <unistd.h>

using namespace tess;

namespace {

// The context of the command's texts for translation.
class QueryCommand
{
    Q_DECLARE_TR_FUNCTIONS(QueryCommand)
};

// Collects the output and hands it on in large pieces: to standard output, or to a file
// that gets its name only when every row is in it.
class Sink
{
public:
    explicit Sink(SafeFile *file)
        : m_file(file)
        , m_buffer(new char[kSize])
    {
    }

    void put(char c)
    {
        if (m_used == kSize)
            flush();
        m_buffer[m_used++] = c;
    }
    void put(const char *data, qsizetype size)
    {
        // With 262,000 of the 262,144 bytes used, a piece of 200 does not fit, so the buffer is
        // handed on first and the piece starts an empty one.
        if (m_used + size > kSize) {
            flush();
            // A piece larger than the whole buffer goes out directly. The flush just before keeps
            // it behind the bytes that were put earlier.
            if (size > kSize) {
                hand(data, size);
                return;
            }
        }
        std::memcpy(m_buffer.get() + m_used, data, size_t(size));
        m_used += size;
    }
    // The class has no destructor that does this: whoever fills the sink must flush it at the end,
    // or the last piece is lost.
    void flush()
    {
        hand(m_buffer.get(), m_used);
        m_used = 0;
    }

private:
    static constexpr qsizetype kSize = 256 * 1024;

    void hand(const char *data, qsizetype size)
    {
        if (m_file) {
            m_file->write(data, size);
            return;
        }
        // write() may take fewer bytes than offered, so the loop moves on by what was taken; a
        // signal before any byte went out just repeats the call.
        while (size > 0) {
            const ssize_t n = ::write(STDOUT_FILENO, data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            // A return of zero sets no errno. It is reported as EIO, so the loop cannot spin
            // without progress.
            if (n <= 0) {
                const int why = n < 0 ? errno : EIO;
                throw Error(QueryCommand::tr("无法写出查询结果：%1")
                                .arg(QString::fromLocal8Bit(std::strerror(why))),
                    QString::number(why));
            }
            data += n;
            size -= n;
        }
    }

    SafeFile *m_file;
    std::unique_ptr<char[]> m_buffer;
    qsizetype m_used = 0;
};

void putTsv(Sink &out, QByteArrayView v)
{
    // Start of the run not yet written. For a, tab, b the tab at index 1 writes "a", then \t, and
    // sets this to 2; the call after the loop writes "b".
    qsizetype plain = 0;
    for (qsizetype i = 0; i < v.size(); ++i) {
        const char c = v[i];
        const char escape = c == '\t' ? 't'
            : c == '\n'               ? 'n'
            : c == '\r'               ? 'r'
            : c == '\\'              ? '\\'
                                      : 0;
        if (!escape)
            continue;
        out.put(v.data() + plain, i - plain);
        out.put('\\');
        out.put(escape);
        plain = i + 1;
    }
    out.put(v.data() + plain, v.size() - plain);
}

void putCsv(Sink &out, QByteArrayView v)
{
    bool quote = false;
    for (char c : v) {
        if (c == ',' || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    }
    if (!quote) {
        out.put(v.data(), v.size());
        return;
    }
    // Quotes inside are doubled as they pass: say "hi" becomes "say ""hi""".
    out.put('"');
    for (char c : v) {
        if (c == '"')
            out.put('"');
        out.put(c);
    }
    out.put('"');
}

// The department criterion: an identifier as it is; a name must name exactly one department.
QString departmentId(DbConn &conn, const QString &named)
{
    // An identifier wins over a name: when the text is one department's DepId and another's
    // DepName, the first is taken and names are not looked at.
    const QString text = named.trimmed();
    if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Departments WHERE DepId = ?"), { text })
            .toInt()
        > 0)
        return text;
    QStringList ids;
    conn.read(QStringLiteral("SELECT DepId FROM Departments WHERE DepName = ? ORDER BY DepId"),
        { text }, [&](QSqlQuery &q) {
            while (q.next())
                ids << q.value(0).toString();
        });
    if (ids.isEmpty())
        throw Error(QueryCommand::tr("没有名称或编号为“%1”的部门").arg(text));
    if (ids.size() > 1)
        throw Error(QueryCommand::tr("有 %1 个部门名为“%2”，请用部门编号指定其中一个：%3")
                        .arg(QString::number(ids.size()), text, ids.join(QStringLiteral("、"))));
    return ids.first();
}

qint64 writeRows(DbConn &conn, const QueryCommandOptions &options, Sink &sink)
{
    EmployeeCriteria criteria = options.criteria;
    if (!options.department.trimmed().isEmpty())
        criteria.depId = departmentId(conn, options.department);
    const Statement q = employeeQueryStatement(criteria);
    const QStringList shown = employeeQueryShownColumns();
    const bool csv = options.format == QueryFormat::Csv;
    const auto put = csv ? putCsv : putTsv;
    const QByteArray endOfRow = csv ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    const char separator = csv ? ',' : '\t';
    QVector<int> source;
    return RowStream::read(
        conn, q.sql, q.params,
        [&](const QStringList &names) {
            // Notes for each shown caption where it stands in the result, so the rows can be
            // written in the grid's order whatever the order of the SELECT. A missing caption
            // throws before the header is written.
            source.clear();
            for (const QString &caption : shown) {
                int at = -1;
                for (int i = 0; i < names.size() && at < 0; ++i) {
                    if (names.at(i).compare(caption, Qt::CaseInsensitive) == 0)
                        at = i;
                }
                if (at < 0)
                    throw DbError(QueryCommand::tr("查询结果中没有列 %1").arg(caption));
                source << at;
            }
            for (int i = 0; i < shown.size(); ++i) {
                if (i > 0)
                    sink.put(separator);
                put(sink, shown.at(i).toUtf8());
            }
            sink.put(endOfRow.constData(), endOfRow.size());
        },
        [&](const QByteArrayView *cells, int) {
            for (int i = 0; i < source.size(); ++i) {
                if (i > 0)
                    sink.put(separator);
                put(sink, cells[source.at(i)]);
            }
            sink.put(endOfRow.constData(), endOfRow.size());
        });
}

} // namespace

int runQueryCommand(
    DbConn &conn, const QueryCommandOptions &options, QTextStream &out, QTextStream &err)
{
    try {
        for (const QString &statement : conn.dialect().singlePassSetup())
            conn.exec(statement);
        if (options.output.isEmpty()) {
            Sink sink(nullptr);
            writeRows(conn, options, sink);
            sink.flush();
            return 0;
        }
        // The target is judged before the employee query starts, so a refusal costs no reading.
        const ExportTarget target = checkExportTarget(options.output, options.programDir, conn);
        if (target.verdict == ExportTarget::Refused) {
            err << QueryCommand::tr("查询失败：%1").arg(target.reason) << Qt::endl;
            return 1;
        }
        if (target.verdict == ExportTarget::Replaces && !options.force) {
            err << QueryCommand::tr("查询失败：%1；要替换它，请加 --force").arg(target.reason) << Qt::endl;
            return 1;
        }
        SafeFile file(options.output);
        file.open();
        Sink sink(&file);
        const qint64 rows = writeRows(conn, options, sink);
        // Up to 256 KiB of rows may still sit in the sink here; committing before this flush would
        // give the file its name without them.
        sink.flush();
        file.commit();
        out << QueryCommand::tr("已写出 %1 名员工到 %2").arg(rows).arg(options.output) << Qt::endl;
        return 0;
    } catch (const Error &e) {
        err << QueryCommand::tr("查询失败：%1").arg(e.text()) << Qt::endl;
        return 1;
    }
}
