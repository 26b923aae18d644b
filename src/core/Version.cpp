/*
 * Hands out the build's TESSALINE_VERSION, a string literal, as text.
 */
#include "Version.h"

namespace tess {

QString programVersion()
{
    return QStringLiteral(TESSALINE_VERSION);
}

} // namespace tess
