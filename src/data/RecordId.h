#pragma once

#include <QDateTime>
#include <QString>

#include <QSet>

#include <functional>

namespace tess {

// A new 20-digit record key: the local date and time to the second (yyyyMMddhhmmss) followed
// by a random number from 100000 to 999999. Keys made in different seconds sort in the order
// they were made. An identifier is never drawn twice by one run of the program: the numbers
// drawn in the current second are remembered (from threads too), so a row added and deleted
// again within the second does not have its identifier drawn for another row.
QString NewRecordId();

// The key for a given moment and a given draw r, 0 <= r < 1 (single precision, as drawn).
QString recordIdFor(const QDateTime &localTime, float r);

// Where new row keys come from: NewRecordId unless a test installs its own source (to force
// a collision); an empty function restores NewRecordId.
void setRecordIdSource(std::function<QString()> source);
QString nextRecordId();

// Hands out record identifiers for many rows written together (an import of thousands of
// rows in one transaction, most of them in the same second): every identifier differs from
// each one it handed out before and from those it was told are taken, so rows of one batch
// never clash with each other or with the rows read before. A row another desk writes
// meanwhile under the same identifier is still refused by the primary key.
class RecordIdBatch
{
public:
    // Identifiers that exist already (the table's keys).
    void reserve(const QString &id) { m_used.insert(id); }
    // A new identifier from nextRecordId(), drawn again while it is taken. Throws Error
    // when the source keeps giving taken identifiers.
    QString next();

    static constexpr int kMaxDraws = 10000;

private:
    QSet<QString> m_used;
};

} // namespace tess
