/*
 * Gives the current UTC time from one replaceable function shared by all callers, or from the
 * system clock while that function is empty.
 */
#include "Clock.h"

namespace tess {
namespace Clock {

namespace {

std::function<QDateTime()> &testClock()
{
    static std::function<QDateTime()> clock;
    return clock;
}

} // namespace

QDateTime nowUtc()
{
    const auto &clock = testClock();
    return clock ? clock().toUTC() : QDateTime::currentDateTimeUtc();
}

void setForTests(std::function<QDateTime()> clock)
{
    testClock() = std::move(clock);
}

} // namespace Clock
} // namespace tess
