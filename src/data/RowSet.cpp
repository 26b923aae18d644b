#include "RowSet.h"

#include "DbConn.h"
#include "Dialect.h"
#include "EngineHandles.h"
#include "Error.h"

#include <QCoreApplication>
#include <QDate>
#include <QThreadPool>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace tess {

ServerValue serverValue(const QSqlField &field, Oid type)
{
    switch (field.metaType().id()) {
    case QMetaType::QString:
        return ServerValue::Text;
    case QMetaType::Int:
        return type == kInt2Oid || type == kInt4Oid ? ServerValue::Int : ServerValue::ByDriver;
    case QMetaType::LongLong:
        return type == kInt8Oid ? ServerValue::Int64 : ServerValue::ByDriver;
    case QMetaType::Double:
        return type == kFloat4Oid || type == kFloat8Oid ? ServerValue::Float : ServerValue::ByDriver;
    case QMetaType::Bool:
        return type == kBoolOid ? ServerValue::Bool : ServerValue::ByDriver;
    case QMetaType::QDate:
        return ServerValue::Date;
    default:
        return ServerValue::ByDriver;
    }
}

namespace {

// The distinct texts of one column met so far. Most columns of a register repeat a limited
// set of values (sex, nationality, state, a few thousand department names and names): a
// text equal to one already met shares its characters instead of allocating and converting
// its own, which saves the allocation, the conversion, the memory of the copy and, later,
// freeing it.
class SharedTexts
{
public:
    QString text(QUtf8StringView utf8)
    {
        // A column whose values hardly repeat (identifiers, badge numbers, dates) is not
        // looked up any more once that is clear.
        if (m_off)
            return utf8.toString();
        if (++m_seen == kTrial && m_hits * 4 < kTrial) {
            m_off = true;
            m_slots = QVector<Slot>();
            return utf8.toString();
        }
        const QByteArrayView bytes(utf8.data(), utf8.size());
        const size_t hash = qHash(bytes);
        if (m_count * 2 >= m_slots.size() && m_slots.size() < kMaxSlots)
            grow();
        const qsizetype mask = m_slots.size() - 1;
        for (size_t i = hash;; ++i) {
            Slot &slot = m_slots[qsizetype(i) & mask];
            if (slot.key.isNull()) {
                QString made = utf8.toString();
                // A full table keeps what it holds and shares no new texts.
                if (m_count * 2 < m_slots.size()) {
                    slot.hash = hash;
                    slot.key = bytes.toByteArray();
                    slot.text = made;
                    ++m_count;
                }
                return made;
            }
            if (slot.hash == hash && QByteArrayView(slot.key) == bytes) {
                ++m_hits;
                return slot.text;
            }
        }
    }

private:
    struct Slot
    {
        size_t hash = 0;
        QByteArray key; // the text as read; null for a free slot
        QString text;
    };

    // Doubles the table (a small one at first, so that a result of a few rows pays little).
    void grow()
    {
        QVector<Slot> old = std::move(m_slots);
        m_slots = QVector<Slot>(old.isEmpty() ? kFirstSlots : old.size() * 2);
        const qsizetype mask = m_slots.size() - 1;
        for (Slot &s : old) {
            if (s.key.isNull())
                continue;
            size_t i = s.hash;
            while (!m_slots[qsizetype(i) & mask].key.isNull())
                ++i;
            m_slots[qsizetype(i) & mask] = std::move(s);
        }
    }

    static constexpr qsizetype kFirstSlots = 16;
    // Room for 4,096 distinct texts, the table at most half full.
    static constexpr qsizetype kMaxSlots = 8192;
    // Rows looked at before deciding whether the column repeats itself enough (a quarter).
    static constexpr int kTrial = 1024;
    QVector<Slot> m_slots;
    qsizetype m_count = 0;
    int m_seen = 0;
    int m_hits = 0;
    bool m_off = false;
};

// Reads every row of an executed statement of the embedded engine, the values of the kinds
// the driver gives (whole numbers, floating numbers, texts, bytes; NULL of the column's
// declared kind). The driver has already stepped onto the first row when it executed the
// statement; the rows are read from there, without the driver's copy of each row. Returns
// false when `progress` asked to stop.
bool readEmbedded(sqlite3_stmt *stmt, const QSqlRecord &rec, QVector<RowSet::Row> &rows,
    const RowSet::FetchProgress &progress, int progressStep)
{
    const int n = rec.count();
    QVector<SharedTexts> recent(n);
    QVector<QVariant> nulls(n);
    for (int i = 0; i < n; ++i)
        nulls[i] = QVariant(rec.field(i).metaType());
    if (sqlite3_data_count(stmt) == 0)
        return true; // no rows
    for (;;) {
        RowSet::Row r(n);
        for (int i = 0; i < n; ++i) {
            switch (sqlite3_column_type(stmt, i)) {
            case SQLITE_INTEGER:
                r[i] = qint64(sqlite3_column_int64(stmt, i));
                break;
            case SQLITE_FLOAT:
                r[i] = sqlite3_column_double(stmt, i);
                break;
            case SQLITE_NULL:
                r[i] = nulls.at(i);
                break;
            case SQLITE_BLOB:
                r[i] = QByteArray(static_cast<const char *>(sqlite3_column_blob(stmt, i)),
                    sqlite3_column_bytes(stmt, i));
                break;
            default:
                r[i] = recent[i].text(
                    QUtf8StringView(reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)),
                        sqlite3_column_bytes(stmt, i)));
                break;
            }
        }
        rows.push_back(std::move(r));
        if (progress && rows.size() % progressStep == 0 && !progress(int(rows.size())))
            return false;
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            return true;
        if (rc != SQLITE_ROW)
            throw DbError(
                QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt))), QString::number(rc));
    }
}

// Reads every row of a whole server result straight from the C client's buffers, giving
// each cell the value (and kind) the driver's own reading gives: texts as UTF-8 (repeated
// texts of a column share their characters), whole numbers, floating numbers, truth values
// and dates parsed from the server's text form, NULL of the column's kind. Columns of other
// kinds (bytes, times) are read through the driver. Returns false when `progress` asked to
// stop.
bool readServer(QSqlQuery &q, const PGresult *res, const QSqlRecord &rec,
    QVector<RowSet::Row> &rows, const RowSet::FetchProgress &progress, int progressStep)
{
    // Only called with a result of the server's driver, whose client library is loaded.
    const ServerClient &pq = *serverClient();
    const int n = rec.count();
    const int count = pq.PQntuples(res);
    QVector<ServerValue> kinds(n);
    QVector<SharedTexts> recent(n);
    QVector<QVariant> nulls(n);
    for (int i = 0; i < n; ++i) {
        kinds[i] = serverValue(rec.field(i), pq.PQftype(res, i));
        nulls[i] = QVariant(rec.field(i).metaType());
    }
    rows.reserve(count);
    for (int row = 0; row < count; ++row) {
        RowSet::Row r(n);
        bool positioned = false;
        for (int i = 0; i < n; ++i) {
            if (pq.PQgetisnull(res, row, i)) {
                r[i] = nulls.at(i);
                continue;
            }
            const char *v = pq.PQgetvalue(res, row, i);
            switch (kinds.at(i)) {
            case ServerValue::Text:
                r[i] = recent[i].text(QUtf8StringView(v, pq.PQgetlength(res, row, i)));
                break;
            case ServerValue::Int:
                r[i] = int(std::strtol(v, nullptr, 10));
                break;
            case ServerValue::Int64:
                // As the driver gives them: a negative number signed, another unsigned.
                if (v[0] == '-')
                    r[i] = qlonglong(std::strtoll(v, nullptr, 10));
                else
                    r[i] = qulonglong(std::strtoull(v, nullptr, 10));
                break;
            case ServerValue::Float: {
                bool ok = false;
                const double d = QByteArrayView(v, pq.PQgetlength(res, row, i)).toDouble(&ok);
                if (ok) {
                    r[i] = d;
                    break;
                }
                // NaN and the infinities: as the driver reads them.
                [[fallthrough]];
            }
            case ServerValue::ByDriver:
                if (!positioned) {
                    positioned = q.seek(row);
                    if (!positioned)
                        throw DbError(
                            QCoreApplication::translate("RowSet", "读取第 %1 行失败").arg(row + 1));
                }
                r[i] = q.value(i);
                break;
            case ServerValue::Bool:
                r[i] = v[0] == 't';
                break;
            case ServerValue::Date:
                r[i] = serverDate(v, pq.PQgetlength(res, row, i));
                break;
            }
        }
        rows.push_back(std::move(r));
        if (progress && rows.size() % progressStep == 0 && !progress(int(rows.size())))
            return false;
    }
    return true;
}

} // namespace

RowSet::RowSet(QObject *parent)
    : QObject(parent)
{
}

bool RowSet::open(
    DbConn &conn, const QString &sql, const QVariantList &params, const FetchProgress &progress)
{
    // How many rows are read between two reports.
    constexpr int kProgressStep = 1024;
    QStringList columns;
    QVector<Row> rows;
    bool whole = true;
    // Read as the driver reads fastest: row by row, or the whole result in one reply,
    // which is what a row set keeps anyway.
    conn.read(
        sql, params,
        [&](QSqlQuery &q) {
            const QSqlRecord rec = q.record();
            columns.clear();
            rows.clear();
            columns.reserve(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                columns << rec.fieldName(i);
            const int n = columns.size();
            if (q.size() > 0)
                rows.reserve(q.size());
            if (sqlite3_stmt *stmt = embeddedStatement(q)) {
                whole = readEmbedded(stmt, rec, rows, progress, kProgressStep);
            } else if (const PGresult *res = serverResult(q)) {
                whole = readServer(q, res, rec, rows, progress, kProgressStep);
            } else {
                while (q.next()) {
                    Row r(n);
                    for (int i = 0; i < n; ++i)
                        r[i] = q.value(i);
                    rows.push_back(std::move(r));
                    if (progress && rows.size() % kProgressStep == 0
                        && !progress(int(rows.size()))) {
                        whole = false;
                        return;
                    }
                }
                if (q.lastError().isValid())
                    throw conn.dialect().failure(q.lastError());
            }
        },
        conn.dialect().readsRowByRow());
    if (!whole)
        return false;

    Q_EMIT aboutToReset();
    m_conn = &conn;
    m_sql = sql;
    m_params = params;
    m_columns = std::move(columns);
    QVector<Row> previous = std::exchange(m_rows, std::move(rows));
    m_open = true;
    m_current = m_rows.isEmpty() ? -1 : 0;
    Q_EMIT reset();
    Q_EMIT currentRowChanged(m_current);
    releaseRows(std::move(previous));
    return true;
}

void RowSet::releaseRows(QVector<Row> rows)
{
    // Freeing a large result is one free for every row and every text in it (in a profile
    // of the query of 100,000 employees, about a tenth of the samples). Nothing else holds those rows
    // any more, and the texts' counts are safe across threads, so a large one is freed on
    // the shared pool's thread while the new result is shown.
    constexpr int kFreedAside = 10000;
    if (rows.size() < kFreedAside)
        return;
    auto *aside = new QVector<Row>(std::move(rows));
    QThreadPool::globalInstance()->start([aside] { delete aside; });
}

void RowSet::requery()
{
    if (!m_conn)
        throw DbError(QCoreApplication::translate("RowSet", "记录集尚未打开"));
    open(*m_conn, m_sql, m_params);
}

void RowSet::close()
{
    Q_EMIT aboutToReset();
    m_conn = nullptr;
    m_sql.clear();
    m_params.clear();
    m_columns.clear();
    m_rows.clear();
    m_open = false;
    m_current = -1;
    Q_EMIT reset();
    Q_EMIT currentRowChanged(-1);
}

void RowSet::setColumns(const QStringList &columns)
{
    Q_EMIT aboutToReset();
    m_columns = columns;
    m_rows.clear();
    m_open = true;
    m_current = -1;
    Q_EMIT reset();
    Q_EMIT currentRowChanged(-1);
}

int RowSet::columnIndex(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

int RowSet::requireColumn(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw DbError(QCoreApplication::translate("RowSet", "记录集中没有列 %1").arg(name));
    return i;
}

QVariant RowSet::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows.at(row).at(column);
}

QVariant RowSet::value(int row, const QString &column) const
{
    if (row < 0 || row >= m_rows.size())
        throw DbError(QCoreApplication::translate("RowSet", "当前没有记录"));
    return m_rows.at(row).at(requireColumn(column));
}

QVariant RowSet::value(const QString &column) const
{
    return value(m_current, column);
}

void RowSet::setCurrentRow(int row)
{
    changeCurrent(row, false);
}

void RowSet::changeCurrent(int row, bool notifyAlways)
{
    const int next = (row >= 0 && row < m_rows.size()) ? row : -1;
    if (next == m_current && !notifyAlways)
        return;
    m_current = next;
    Q_EMIT currentRowChanged(m_current);
}

void RowSet::moveFirst()
{
    setCurrentRow(m_rows.isEmpty() ? -1 : 0);
}

void RowSet::moveLast()
{
    setCurrentRow(m_rows.size() - 1);
}

void RowSet::moveNext()
{
    if (m_current >= 0)
        setCurrentRow(m_current + 1 < m_rows.size() ? m_current + 1 : -1);
}

int RowSet::addRow()
{
    const int row = m_rows.size();
    Q_EMIT rowAboutToBeInserted(row);
    m_rows.push_back(Row(m_columns.size()));
    Q_EMIT rowInserted(row);
    changeCurrent(row, true);
    return row;
}

void RowSet::setValue(const QString &column, const QVariant &value)
{
    setValue(m_current, column, value);
}

void RowSet::setValue(int row, const QString &column, const QVariant &value)
{
    if (row < 0 || row >= m_rows.size())
        throw DbError(QCoreApplication::translate("RowSet", "当前没有记录"));
    m_rows[row][requireColumn(column)] = value;
    Q_EMIT rowChanged(row);
}

void RowSet::removeCurrent()
{
    removeRow(m_current);
}

void RowSet::removeRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        throw DbError(QCoreApplication::translate("RowSet", "当前没有记录"));
    const int oldCurrent = m_current;
    Q_EMIT rowAboutToBeRemoved(row);
    m_rows.removeAt(row);
    Q_EMIT rowRemoved(row);
    int next = oldCurrent;
    if (oldCurrent > row)
        next = oldCurrent - 1;
    if (next >= m_rows.size())
        next = m_rows.size() - 1;
    // The same index may now name another row: tell the followers in any case.
    changeCurrent(next, true);
}

void RowSet::moveRow(int from, int to)
{
    if (from < 0 || from >= m_rows.size() || to < 0 || to >= m_rows.size() || from == to)
        return;
    const bool wasCurrent = m_current == from;
    Q_EMIT rowAboutToBeMoved(from, to);
    m_rows.move(from, to);
    Q_EMIT rowMoved(from, to);
    if (wasCurrent)
        changeCurrent(to, true);
}

static bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.typeId() == b.typeId())
        return a == b;
    return a.toString() == b.toString();
}

bool RowSet::find(const QString &column, const QVariant &value)
{
    const int c = requireColumn(column);
    for (int i = 0; i < m_rows.size(); ++i) {
        if (sameValue(m_rows.at(i).at(c), value)) {
            setCurrentRow(i);
            return true;
        }
    }
    return false;
}

} // namespace tess
