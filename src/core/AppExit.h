#pragma once

#include <QVector>

namespace tess {

// The one way the program ends: the shared connection is closed, then the event loop is
// left with `code` (also when it has not started yet: the request waits for it).
//
// Test mode (the words of every seam): startTest() makes ending the program a call that is
// recorded instead; recorded() holds the code of each call; reset() leaves test mode.
namespace AppExit {

void exit(int code = 0);

void startTest();
void reset();
// The code of each exit() since the test started, in order.
QVector<int> recorded();

} // namespace AppExit
} // namespace tess
