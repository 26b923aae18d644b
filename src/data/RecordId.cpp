#include "RecordId.h"

#include "Error.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>

#include <cmath>
#include <mutex>

namespace tess {

namespace {

// How many random parts one second offers.
constexpr int kRecordIdNumbers = 900000;

QString idOf(const QString &second, float r)
{
    const double scaled = std::floor(double(r) * 900000.0 + 100000.0);
    const qint64 random = qBound(qint64(100000), qint64(scaled), qint64(999999));
    return second + QString::number(random);
}

} // namespace

QString recordIdFor(const QDateTime &localTime, float r)
{
    return idOf(localTime.toString(QStringLiteral("yyyyMMddHHmmss")), r);
}

namespace {

// The identifiers this program drew in the current second. A row added and deleted again
// within the second is gone from its table, so the primary key would let the same
// identifier through a second time; remembering them means it is never drawn again.
struct DrawnThisSecond
{
    std::mutex lock;
    QString second;
    QSet<int> numbers;
};

DrawnThisSecond &drawn()
{
    static DrawnThisSecond d;
    return d;
}

} // namespace

QString NewRecordId()
{
    DrawnThisSecond &d = drawn();
    for (;;) {
        {
            std::lock_guard<std::mutex> guard(d.lock);
            // Read under the lock, so that the seconds of the calls only move forward.
            const QString second
                = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss"));
            if (second != d.second) {
                d.second = second;
                d.numbers.clear();
            }
            // Half the numbers of a second drawn already: the rest wait for the next one.
            while (d.numbers.size() < kRecordIdNumbers / 2) {
                // The generator is seeded once from the system and never reset, so two calls
                // in the same second still draw different numbers. 24 random bits over 2^24
                // give a float that is exactly representable and always below 1.
                const quint32 bits = QRandomGenerator::global()->generate() >> 8;
                const float r = float(bits) / float(1u << 24);
                QString id = idOf(second, r);
                const int number = QStringView(id).mid(14).toInt();
                if (!d.numbers.contains(number)) {
                    d.numbers.insert(number);
                    return id;
                }
            }
        }
        QThread::msleep(10);
    }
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
    throw Error(QCoreApplication::translate(
        "RecordId", "无法生成新的记录号：连续 %1 次都与已有的记录号相同")
                    .arg(kMaxDraws));
}

} // namespace tess
