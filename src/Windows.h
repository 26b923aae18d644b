#pragma once

#include "app/WindowRegistry.h"

namespace tess {

// Every window the program has, as the main window opens them.
WindowRegistry programWindows();

} // namespace tess
