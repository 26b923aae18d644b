#pragma once

#include <QtGlobal>

namespace tess {

// What an editor opens for: a new row, or the row its list window has selected. The values
// are those of Const::EditFlag, which list windows still set before opening an editor.
enum class EditMode : qint16 {
    Add = 0,
    Modify = 1,
};

} // namespace tess
