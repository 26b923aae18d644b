#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

namespace tess {

// A new 20-digit record key: the local date and time to the second (yyyyMMddhhmmss) followed
// by a random number from 100000 to 999999. Keys made in different seconds sort in the order
// they were made.
QString NewRecordId();

// The key for a given moment and a given draw r, 0 <= r < 1 (single precision, as drawn).
QString recordIdFor(const QDateTime &localTime, float r);

// Where new row keys come from: NewRecordId unless a test installs its own source (to force
// a collision); an empty function restores NewRecordId.
void setRecordIdSource(std::function<QString()> source);
QString nextRecordId();

} // namespace tess
