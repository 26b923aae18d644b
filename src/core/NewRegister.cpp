/*
 * Creates the tables first and then the first account, since the INSERT needs the Users table to
 * be there.
 */
#include "NewRegister.h"

#include "Passwords.h"
#include "data/DbConn.h"
#include "data/Schema.h"

namespace tess {

void createEmptyRegister(DbConn &conn, const QString &initialPassword, bool force)
{
    Schema::create(conn, force);
    conn.exec(QStringLiteral("INSERT INTO Users (UserName, UserPwd, EmpId) VALUES (?, ?, NULL)"),
        { QStringLiteral("Admin"), HashPassword(initialPassword) });
}

} // namespace tess
