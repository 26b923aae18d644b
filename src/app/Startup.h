#pragma once

#include <QString>

namespace tess {

// The program's start-up, for the program whose executable lies in `programDir`: refuses a
// second running copy, reads config.txt, opens the shared connection and shows the login
// dialog, or, when the connection fails, the connection settings dialog. Returns at once;
// the windows it shows carry on. Every way it ends the program goes through AppExit.
void Main(const QString &programDir);

} // namespace tess
