#pragma once

#include <QString>

namespace tess {

// The program's version, the one number the About box, `tessaline-db --version`, the package
// and every backup show.
QString programVersion();

} // namespace tess
