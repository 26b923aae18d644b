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

// The random part of an identifier, 100000 to 999999, from `r` in [0, 1).
int randomPart(float r)
{
    const double scaled = std::floor(double(r) * 900000.0 + 100000.0);
    return int(qBound(qint64(100000), qint64(scaled), qint64(999999)));
}

} // namespace

QString recordIdFor(const QDateTime &localTime, float r)
{
    return localTime.toString(QStringLiteral("yyyyMMddHHmmss")) + QString::number(randomPart(r));
}

namespace {

// The identifiers this program drew in the current second. A row added and deleted again
// within the second is gone from its table, so the primary key would let the same
// identifier through a second time; remembering them means it is never drawn again.
// The lock is held only to read the clock and look the number up: threads of one process
// (the load test's desks) draw at once, and everything slower, the random draw and the
// texts, is done outside it.
struct DrawnThisSecond
{
    std::mutex lock;
    qint64 epochSecond = -1;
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
    // Each thread's generator is seeded once from the system and never reset, so two calls
    // in the same second still draw different numbers (and the set below refuses a repeat).
    thread_local QRandomGenerator generator(QRandomGenerator::system()->generate());
    DrawnThisSecond &d = drawn();
    for (;;) {
        // 24 random bits over 2^24 give a float that is exactly representable and always
        // below 1.
        const quint32 bits = generator.generate() >> 8;
        const int number = randomPart(float(bits) / float(1u << 24));
        bool full = false;
        QString second;
        {
            std::lock_guard<std::mutex> guard(d.lock);
            // Read under the lock, so that the seconds of the calls only move forward. A
            // local second begins with the UTC one; its text is made once a second.
            const qint64 now = QDateTime::currentSecsSinceEpoch();
            if (now != d.epochSecond) {
                d.epochSecond = now;
                d.second = QDateTime::fromSecsSinceEpoch(now).toString(
                    QStringLiteral("yyyyMMddHHmmss"));
                d.numbers.clear();
            }
            // Half the numbers of a second drawn already: the rest wait for the next one.
            if (d.numbers.size() >= kRecordIdNumbers / 2) {
                full = true;
            } else if (!d.numbers.contains(number)) {
                d.numbers.insert(number);
                second = d.second;
            }
        }
        if (!second.isEmpty())
            return second + QString::number(number);
        if (full)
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
