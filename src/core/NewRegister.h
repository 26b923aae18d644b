#pragma once

#include <QString>

namespace tess {

class DbConn;

// A new, empty register: the tables of this structure version and the "Admin" account with
// `initialPassword`. The setup tool's init and the first start of an installed copy make one
// this way. Throws what Schema::create throws (tables present and not `force`).
void createEmptyRegister(DbConn &conn, const QString &initialPassword, bool force = false);

} // namespace tess
