#pragma once

class QWidget;

namespace tess {

class DbConn;

// The employee manager's "导出档案..." command: the whole register as the workbook the import
// reads back (RegisterWorkbook), photos in the folder beside it.
namespace EmpRegisterExport {

// Asks for the workbook through the target-file chooser (.xlsx only; an existing workbook or
// photo folder only after a question), writes it with a progress dialog and says what was
// written. Returns whether the workbook was written.
bool run(QWidget *parent, DbConn &db);

} // namespace EmpRegisterExport
} // namespace tess
