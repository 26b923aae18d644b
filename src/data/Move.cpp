#include "Move.h"

#include "BackupEngine.h"
#include "DbConn.h"
#include "Dialect.h"
#include "Error.h"
#include "SafeFile.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace tess {
namespace Backup {

using detail::notify;

namespace {

// ---- move ----------------------------------------------------------------------------

// One value in a form that reads the same from either engine: a tag, then the bytes.
QByteArray canonical(const ColumnDef &c, const QVariant &v, const Dialect &d)
{
    if (v.isNull())
        return QByteArrayLiteral("N");
    switch (c.kind) {
    case ColumnDef::Blob:
        return 'B' + v.toByteArray();
    case ColumnDef::Float:
    case ColumnDef::SmallInt: {
        bool ok = false;
        const double x = v.toDouble(&ok);
        if (ok)
            return 'F' + QByteArray::number(x, 'g', 17);
        break;
    }
    case ColumnDef::Date: {
        const QDate date = d.readDate(v);
        if (date.isValid())
            return 'D' + date.toString(Qt::ISODate).toLatin1();
        break;
    }
    default:
        break;
    }
    return 'T' + v.toString().toUtf8();
}

// The value to bind on the target for a value read from the source. A value that does not
// suit its column is passed as it is, for the server to refuse.
QVariant targetValue(const ColumnDef &c, const QVariant &v, const Dialect &from, const Dialect &to)
{
    if (v.isNull())
        return QVariant();
    switch (c.kind) {
    case ColumnDef::Blob:
        return v.toByteArray();
    case ColumnDef::Float: {
        bool ok = false;
        const double x = v.toDouble(&ok);
        return ok ? QVariant(x) : QVariant(v.toString());
    }
    case ColumnDef::SmallInt: {
        bool ok = false;
        const int x = v.toInt(&ok);
        return ok ? QVariant(x) : QVariant(v.toString());
    }
    case ColumnDef::Date: {
        const QDate date = from.readDate(v);
        return date.isValid() ? to.dateValue(date) : QVariant(v.toString());
    }
    default:
        return v.toString();
    }
}

QString columnList(const TableDef &t)
{
    QStringList names;
    for (const ColumnDef &c : t.columns)
        names << QLatin1String(c.name);
    return names.join(QStringLiteral(", "));
}

class RowSums
{
public:
    void add(const TableDef &t, const QSqlQuery &q, const Dialect &d)
    {
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (int i = 0; i < t.columns.size(); ++i) {
            const QByteArray v = canonical(t.columns.at(i), q.value(i), d);
            const qint64 n = v.size();
            h.addData(QByteArrayView(reinterpret_cast<const char *>(&n), sizeof n));
            h.addData(v);
        }
        m_rows << h.result();
    }
    qint64 count() const { return m_rows.size(); }
    // The rows' sums in order, summed again: the same rows in any order give the same sum.
    QByteArray total()
    {
        std::sort(m_rows.begin(), m_rows.end());
        QCryptographicHash h(QCryptographicHash::Sha256);
        for (const QByteArray &r : m_rows)
            h.addData(r);
        return h.result();
    }

private:
    QVector<QByteArray> m_rows;
};

RowSums readSums(DbConn &conn, const TableDef &t)
{
    RowSums sums;
    QSqlQuery q
        = conn.run(QStringLiteral("SELECT %1 FROM %2").arg(columnList(t), QLatin1String(t.name)));
    while (q.next())
        sums.add(t, q, conn.dialect());
    if (q.lastError().isValid())
        throw DbError::fromSql(q.lastError());
    return sums;
}

// Whether `target` holds nothing but what `init` writes.
void requireEmptyTarget(DbConn &target)
{
    try {
        Schema::verify(target);
    } catch (const DbError &e) {
        throw Error(
            QCoreApplication::translate("Move", "目标数据库还没有初始化（%1）；请先对它运行 init")
                .arg(e.text()));
    }
    QStringList holding;
    for (const TableDef &t : Schema::tables()) {
        const QString name = QLatin1String(t.name);
        if (name == QLatin1String("Users")) {
            const qint64 others = target
                                      .scalar(QStringLiteral("SELECT COUNT(*) FROM Users "
                                                             "WHERE UserName <> ?"),
                                          { QStringLiteral("Admin") })
                                      .toLongLong();
            if (others > 0)
                holding << name;
            continue;
        }
        if (target.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(name)).toLongLong() > 0)
            holding << name;
    }
    // init writes the structure version and no entry; entries are another register's history.
    const QString log = QLatin1String(Schema::kChangeLogTable);
    if (target.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(log)).toLongLong() > 0)
        holding << log;
    if (!holding.isEmpty())
        throw Error(QCoreApplication::translate("Move",
            "目标数据库中已有数据（%1），没有搬迁；只能搬到一个刚初始化的"
            "空数据库")
                        .arg(holding.join(QCoreApplication::translate("Move", "、"))));
}

// Copies the rows of `t`. `numbered`: the table's key is numbered by the database (the
// change log); its numbers are kept, and the rows go across in their order.
void copyTable(DbConn &source, DbConn &target, const TableDef &t, RowSums &sums, qint64 &done,
    qint64 total, const Progress &progress, bool numbered = false)
{
    const QString stage = QCoreApplication::translate("Move", "正在搬迁数据");
    const int columns = int(t.columns.size());
    // Many rows a statement; a batch also ends once its pictures make it large.
    const int batchRows = qMax(1, qMin(500, 30000 / columns));
    constexpr qint64 kBatchBytes = 16 << 20;
    const QString one = QLatin1Char('(')
        + QStringList(columns, QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')');
    const QString insertHead
        = QStringLiteral("INSERT INTO %1 (%2)%3 VALUES ")
              .arg(QLatin1String(t.name), columnList(t),
                  numbered ? target.dialect().explicitSerialValues() : QString());
    const QString key = QLatin1String(Schema::keyColumn(t).name);
    QSqlQuery q = source.run(QStringLiteral("SELECT %1 FROM %2%3")
                                 .arg(columnList(t), QLatin1String(t.name),
                                     numbered ? QStringLiteral(" ORDER BY ") + key : QString()));
    QVariantList params;
    int rows = 0;
    qint64 bytes = 0;
    const auto flush = [&] {
        if (rows == 0)
            return;
        QStringList values(rows, one);
        target.exec(insertHead + values.join(QStringLiteral(", ")), params);
        done += rows;
        params.clear();
        rows = 0;
        bytes = 0;
        notify(progress, stage, done, total);
    };
    while (q.next()) {
        sums.add(t, q, source.dialect());
        for (int i = 0; i < columns; ++i) {
            const QVariant v
                = targetValue(t.columns.at(i), q.value(i), source.dialect(), target.dialect());
            if (t.columns.at(i).kind == ColumnDef::Blob)
                bytes += v.toByteArray().size();
            params << v;
        }
        if (++rows >= batchRows || bytes >= kBatchBytes)
            flush();
    }
    if (q.lastError().isValid())
        throw DbError::fromSql(q.lastError());
    flush();
    if (numbered && sums.count() > 0) {
        // New rows on the target are numbered on from the copied ones.
        const qint64 largest
            = source
                  .scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(key, QLatin1String(t.name)))
                  .toLongLong();
        const QString next
            = target.dialect().continueSerialAfter(QLatin1String(t.name), key, largest);
        if (!next.isEmpty())
            target.exec(next);
    }
}

} // namespace

QVector<TableCopy> move(DbConn &source, DbConn &target, const Progress &progress)
{
    if (!source.dialect().usesFile())
        throw Error(QCoreApplication::translate("Move", "只能从嵌入式数据库（SQLite）搬迁"));
    if (target.dialect().usesFile())
        throw Error(QCoreApplication::translate("Move", "只能搬迁到 PostgreSQL 服务器"));
    // The move only reads the source: a file of an older structure is upgraded first, by
    // the administrator, rather than changed here.
    try {
        Schema::verify(source);
    } catch (const Error &e) {
        throw Error(
            QCoreApplication::translate("Move", "源数据库不能搬迁：%1").arg(e.text()), e.code());
    }
    requireEmptyTarget(target);

    // The register's tables, then its change log.
    QVector<const TableDef *> tables;
    for (const TableDef &t : Schema::tables())
        tables << &t;
    tables << &Schema::changeLogTable();
    const auto isLog = [](const TableDef *t) { return t == &Schema::changeLogTable(); };

    // One consistent state of the source: its rows are read in one transaction.
    Transaction reading(source);
    qint64 total = 0;
    for (const TableDef *t : tables)
        total
            += source.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t->name)))
                   .toLongLong();
    notify(progress, QCoreApplication::translate("Move", "正在搬迁数据"), 0, total);

    Transaction writing(target);
    // The account that init made gives way to the source's accounts. It goes as part of the
    // copy, unlogged: afterwards the target's log is the source's, entry for entry.
    target.exec(
        QStringLiteral("DELETE FROM Users WHERE UserName = ?"), { QStringLiteral("Admin") });

    QVector<TableCopy> result;
    qint64 done = 0;
    for (const TableDef *t : tables) {
        RowSums sums;
        copyTable(source, target, *t, sums, done, total, progress, isLog(t));
        TableCopy c;
        c.table = QLatin1String(t->name);
        c.sourceRows = sums.count();
        c.sourceSum = sums.total();
        result << c;
    }
    const QString comparing = QCoreApplication::translate("Move", "正在核对");
    for (int i = 0; i < result.size(); ++i) {
        notify(progress, comparing, i, result.size());
        RowSums copied = readSums(target, *tables.at(i));
        result[i].targetRows = copied.count();
        result[i].targetSum = copied.total();
    }
    QStringList differ;
    for (const TableCopy &c : result) {
        if (!c.same())
            differ << QCoreApplication::translate("Move", "%1（源 %2 行，目标 %3 行）")
                          .arg(c.table)
                          .arg(c.sourceRows)
                          .arg(c.targetRows);
    }
    if (!differ.isEmpty())
        throw Error(QCoreApplication::translate("Move", "搬迁后的数据与原数据不一致，没有保存：%1")
                        .arg(differ.join(QStringLiteral("；"))));
    writing.commit();
    notify(progress, comparing, result.size(), result.size());
    return result;
}

} // namespace Backup
} // namespace tess
