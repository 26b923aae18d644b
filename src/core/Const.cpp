/*
 * Holds the single process-wide copy of each value declared in Const.h; reset() clears them one by
 * one, so a field added here needs its line there.
 */
#include "Const.h"

namespace tess {

QString Const::CurUserName;
QString Const::CurEmpId;
QString Const::CurEmpName;
qint16 Const::EditFlag = 0;
QString Const::SelDepId;
QString Const::SelDepName;
QString Const::SelEmpId;
QString Const::SelBadgeID;
QString Const::SelEmpName;

void Const::reset()
{
    CurUserName.clear();
    CurEmpId.clear();
    CurEmpName.clear();
    EditFlag = 0;
    SelDepId.clear();
    SelDepName.clear();
    SelEmpId.clear();
    SelBadgeID.clear();
    SelEmpName.clear();
}

} // namespace tess
