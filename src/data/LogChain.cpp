#include "LogChain.h"

#include "Dialect.h"
#include "Error.h"
#include "SqlRunner.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>

namespace tess {
namespace LogChain {

const char *const kHashColumn = "EntryHash";

const QStringList &contentColumns()
{
    static const QStringList columns { QStringLiteral("ChangeTime"), QStringLiteral("UserName"),
        QStringLiteral("TableName"), QStringLiteral("RecordKey"), QStringLiteral("EmpId"),
        QStringLiteral("Action"), QStringLiteral("ColumnName"), QStringLiteral("OldValue"),
        QStringLiteral("NewValue"), QStringLiteral("BadgeID"), QStringLiteral("EmpName") };
    return columns;
}

QByteArray contentBytes(const QVariantList &content)
{
    QByteArray out;
    for (const QVariant &v : content) {
        // Each value with its length, so that no two contents run together alike; NULL and
        // empty text are one, as the engines may give either back.
        const QByteArray bytes = v.isNull() ? QByteArray() : v.toString().toUtf8();
        const quint64 n = quint64(bytes.size());
        char size[8];
        for (int i = 0; i < 8; ++i)
            size[i] = char((n >> (8 * i)) & 0xff);
        out.append(size, 8);
        out.append(bytes);
    }
    return out;
}

QString hash(const QString &previous, const QVariantList &content)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(previous.toLatin1());
    h.addData(contentBytes(content));
    return QString::fromLatin1(h.result().toHex());
}

QString head(SqlRunner &conn)
{
    const QString log = QLatin1String(kLogTable);
    // Read whole, so that the connection is idle after it (a bulk copy may follow).
    QSqlQuery q = conn.run(QStringLiteral("SELECT %1 FROM %2 WHERE ID = (SELECT MAX(ID) FROM %2)")
                               .arg(QLatin1String(kHashColumn), log),
        {}, false);
    if (q.next())
        return q.value(0).toString();
    if (q.lastError().isValid())
        throw conn.dialect().failure(q.lastError());
    return {};
}

namespace {

qint64 runLinker(SqlRunner &conn, bool wait, bool alone)
{
    const QString sql
        = conn.dialect().linkPendingStatement(QLatin1String(kLogTable), wait, alone);
    if (sql.isEmpty())
        return 0;
    QSqlQuery q = conn.run(sql, {}, false);
    if (q.next())
        return q.value(0).toLongLong();
    if (q.lastError().isValid())
        throw conn.dialect().failure(q.lastError());
    return 0;
}

} // namespace

qint64 linkPending(SqlRunner &conn, bool wait, bool alone)
{
    const QString present = conn.dialect().linkerPresentQuery(QLatin1String(kLogTable));
    if (present.isEmpty())
        return 0;
    QSqlQuery q = conn.run(present, {}, false);
    if (!q.next()) {
        if (q.lastError().isValid())
            throw conn.dialect().failure(q.lastError());
        return 0;
    }
    if (!q.value(0).toBool())
        return 0;
    // Each call moves a bounded number; on until none is left (or another holds the log).
    qint64 total = 0;
    for (;;) {
        const qint64 moved = runLinker(conn, wait, alone);
        if (moved <= 0)
            return total > 0 ? total : moved;
        total += moved;
    }
}

void linkCommitted(SqlRunner &conn)
{
    runLinker(conn, false, true);
}

namespace {

QString selectAll()
{
    return QStringLiteral("SELECT ID, %1, %2 FROM %3 ORDER BY ID")
        .arg(contentColumns().join(QStringLiteral(", ")), QLatin1String(kHashColumn),
            QLatin1String(kLogTable));
}

QVariantList contentOf(const QSqlQuery &q)
{
    QVariantList content;
    const int n = int(contentColumns().size());
    content.reserve(n);
    for (int i = 1; i <= n; ++i)
        content << q.value(i);
    return content;
}

} // namespace

void chainAll(SqlRunner &conn)
{
    const QString log = QLatin1String(kLogTable);
    QVector<QPair<qint64, QString>> hashes;
    {
        QSqlQuery q = conn.run(selectAll());
        QString previous;
        while (q.next()) {
            previous = hash(previous, contentOf(q));
            hashes.append({ q.value(0).toLongLong(), previous });
        }
        if (q.lastError().isValid())
            throw conn.dialect().failure(q.lastError());
    }
    if (hashes.isEmpty())
        return;
    for (const QString &stmt : conn.dialect().appendOnlyLifted(log))
        conn.exec(stmt);
    for (const auto &[id, h] : hashes)
        conn.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(log, QLatin1String(kHashColumn)),
            { h, id });
    for (const QString &stmt : conn.dialect().appendOnlyStatements(log))
        conn.exec(stmt);
}

Verdict verify(SqlRunner &conn, const Visit &visit)
{
    Verdict v;
    // The entries of changes committed until now are walked with the rest (unless a desk's
    // open transaction holds the log: those wait for the next walk).
    linkPending(conn, false);
    QSqlQuery q = conn.run(selectAll());
    const int hashAt = int(contentColumns().size()) + 1;
    QString previous;
    while (q.next()) {
        ++v.entries;
        const QString stored = q.value(hashAt).toString();
        const QVariantList content = contentOf(q);
        const QString expected = hash(previous, content);
        if (visit)
            visit(q.value(0).toLongLong(), content, stored);
        if (stored != expected && v.whole) {
            v.whole = false;
            v.firstBad = q.value(0).toLongLong();
            const QString time = q.value(1).toString();
            v.text = stored.isEmpty()
                ? QCoreApplication::translate(
                    "LogChain", "记录不完整：编号 %1（%2）的记录没有校验值")
                      .arg(v.firstBad)
                      .arg(time)
                : QCoreApplication::translate("LogChain",
                    "记录不完整：编号 %1（%2）的记录与校验链不符，它被改动过，"
                    "或它之前有记录被删除或插入")
                      .arg(v.firstBad)
                      .arg(time);
        }
        // The next entry is checked against this one's hash as stored, so that one changed
        // entry is named alone.
        previous = stored;
    }
    if (q.lastError().isValid())
        throw conn.dialect().failure(q.lastError());
    v.head = previous;
    if (v.whole)
        v.text = QCoreApplication::translate("LogChain", "记录完整");
    return v;
}

} // namespace LogChain
} // namespace tess
