#pragma once

#include <QDateTime>

#include <functional>

namespace tess {

// The time the login's waits and locks are measured by: the system clock, or the one a test
// sets (so a test of a 30-second wait does not wait).
namespace Clock {

QDateTime nowUtc();
// A clock of the test's own; an empty function goes back to the system clock.
void setForTests(std::function<QDateTime()> clock);

} // namespace Clock
} // namespace tess
