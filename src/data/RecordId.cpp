#include "RecordId.h"

#include "Error.h"

#include <QRandomGenerator>

#include <cmath>

namespace tess {

QString recordIdFor(const QDateTime &localTime, float r)
{
    const double scaled = std::floor(double(r) * 900000.0 + 100000.0);
    const qint64 random = qBound(qint64(100000), qint64(scaled), qint64(999999));
    return localTime.toString(QStringLiteral("yyyyMMddHHmmss")) + QString::number(random);
}

QString NewRecordId()
{
    // The generator is seeded once from the system and never reset, so two calls in the same
    // second still draw different numbers. 24 random bits over 2^24 give a float that is
    // exactly representable and always below 1.
    const quint32 bits = QRandomGenerator::global()->generate() >> 8;
    const float r = float(bits) / float(1u << 24);
    return recordIdFor(QDateTime::currentDateTime(), r);
}

namespace {

std::function<QString()> &source()
{
    static std::function<QString()> s;
    return s;
}

} // namespace

void setRecordIdSource(std::function<QString()> s)
{
    source() = std::move(s);
}

QString nextRecordId()
{
    return source() ? source()() : NewRecordId();
}

QString RecordIdBatch::next()
{
    for (int i = 0; i < kMaxDraws; ++i) {
        QString id = nextRecordId();
        if (!m_used.contains(id)) {
            m_used.insert(id);
            return id;
        }
    }
    throw Error(
        QStringLiteral("无法生成新的记录号：连续 %1 次都与已有的记录号相同").arg(kMaxDraws));
}

} // namespace tess
