#include "LogChain.h"

#include "Dialect.h"
#include "Error.h"
#include "SqlRunner.h"
#include "TextValue.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>

#include <openssl/evp.h>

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

namespace {

// Appends `value` as contentBytes() lays it out: its length in UTF-8 bytes (8 bytes, least
// significant first) and those bytes.
void appendValue(QByteArray &out, const QVariant &value)
{
    const qsizetype at = out.size();
    out.resize(at + 8);
    // NULL and empty text are one, as the engines may give either back.
    if (!value.isNull()) {
        if (value.typeId() == QMetaType::QString)
            appendUtf8(out, *static_cast<const QString *>(value.constData()));
        else
            out.append(value.toString().toUtf8());
    }
    const quint64 n = quint64(out.size() - at - 8);
    for (int i = 0; i < 8; ++i)
        out[at + i] = char((n >> (8 * i)) & 0xff);
}

// contentBytes() appended to `out`.
void appendContent(QByteArray &out, const QVariantList &content)
{
    // Each value with its length, so that no two contents run together alike.
    for (const QVariant &v : content)
        appendValue(out, v);
}

} // namespace

QByteArray contentBytes(const QVariantList &content)
{
    QByteArray out;
    out.reserve(256);
    appendContent(out, content);
    return out;
}

namespace {

// A SHA-256 context of the engine the system's cryptographic library picks (the processor's
// own instructions where it has them), one per thread, made once: a walk along a log of a
// million entries hashes every one of them, and an import hashes every entry it writes.
class Sha256
{
public:
    Sha256()
        : m_md(EVP_MD_fetch(nullptr, "SHA256", nullptr))
        , m_ctx(EVP_MD_CTX_new())
    {
    }
    ~Sha256()
    {
        EVP_MD_CTX_free(m_ctx);
        EVP_MD_free(m_md);
    }
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    // The digest of `a` followed by `b`, in 64 lower-case hexadecimal digits.
    QString hex(const QByteArray &a, const QByteArray &b)
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int size = 0;
        if (!m_md || !m_ctx || EVP_DigestInit_ex2(m_ctx, m_md, nullptr) != 1
            || EVP_DigestUpdate(m_ctx, a.constData(), size_t(a.size())) != 1
            || EVP_DigestUpdate(m_ctx, b.constData(), size_t(b.size())) != 1
            || EVP_DigestFinal_ex(m_ctx, digest, &size) != 1) {
            // The library without the algorithm: Qt's own computes the same digest.
            QCryptographicHash h(QCryptographicHash::Sha256);
            h.addData(a);
            h.addData(b);
            return QString::fromLatin1(h.result().toHex());
        }
        static const char kDigits[] = "0123456789abcdef";
        QString out(2 * int(size), Qt::Uninitialized);
        QChar *d = out.data();
        for (unsigned int i = 0; i < size; ++i) {
            *d++ = QLatin1Char(kDigits[digest[i] >> 4]);
            *d++ = QLatin1Char(kDigits[digest[i] & 0xf]);
        }
        return out;
    }

private:
    EVP_MD *m_md;
    EVP_MD_CTX *m_ctx;
};

} // namespace

QString hash(const QString &previous, const QVariantList &content)
{
    thread_local Sha256 sha;
    // The previous hash and the content in buffers of the thread's own, kept from one entry to
    // the next (an import hashes hundreds of thousands).
    thread_local QByteArray before;
    thread_local QByteArray bytes;
    before.resize(previous.size());
    for (qsizetype i = 0; i < previous.size(); ++i) {
        // As toLatin1() gives it: a character beyond Latin-1 (in no hash the program wrote)
        // as "?".
        const char16_t c = previous.at(i).unicode();
        before[i] = c < 0x100 ? char(c) : '?';
    }
    bytes.resize(0);
    appendContent(bytes, content);
    return sha.hex(before, bytes);
}

QString head(SqlRunner &conn)
{
    // A statement kept prepared, read and reset at once, so that the connection is idle after
    // it (a bulk copy may follow).
    static const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE ID = (SELECT MAX(ID) FROM %2)")
                                   .arg(QLatin1String(kHashColumn), QLatin1String(kLogTable));
    return conn.scalar(sql).toString();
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

qint64 linkCommitted(SqlRunner &conn)
{
    return runLinker(conn, false, true);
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
