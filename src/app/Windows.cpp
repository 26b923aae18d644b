/*
 * Takes the window registry and returns with it unchanged.
 */
#include "WindowRegistry.h"

namespace tess {

void registerWindows(WindowRegistry &registry)
{
    Q_UNUSED(registry)
}

} // namespace tess
