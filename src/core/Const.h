#pragma once

#include <QString>

namespace tess {

// The state every window of a run shares: who logged in, the add/modify mode an editor
// opens in, and what the pickers handed back. Empty at start; Const::reset() empties it
// again (tests do, between cases).
struct Const
{
    static QString CurUserName; // the user name as typed at login
    static QString CurEmpId; // the logged-in user's employee; empty when none
    static QString CurEmpName;
    static qint16 EditFlag; // 0 = add, 1 = modify
    static QString SelDepId;
    static QString SelDepName;
    static QString SelEmpId;
    static QString SelBadgeID;
    static QString SelEmpName;

    static void reset();
};

} // namespace tess
