/*
 * Holds the steps event editors share: picking an employee, showing one in the boxes, and turning
 * a stored date into selector positions. A pick passes through the shared variables in Const,
 * which are read right after the picker returns. Showing a known employee reads the database
 * instead.
 */
#include "EditorParts.h"

#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Events.h"
#include "data/TableRecord.h"
#include "data/TextValue.h"
#include "employees/FrmEmpSel.h"
#include "widgets/DateSelectors.h"
#include "widgets/MsgBox.h"

#include <QDate>
#include <QLineEdit>
#include <QPalette>

namespace tess {

namespace {

// Text is cut to its first ten characters, so "2006-03-07 00:00:00" is parsed as "2006-03-07".
// Text that is not an ISO date gives an invalid date, which callers must test for.
QDate storedDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return QDate::fromString(textOf(value).left(10), Qt::ISODate);
}

} // namespace

bool chooseEmployee(const Session &session, QWidget *parent)
{
    return FrmEmpSel::pick(session, parent).has_value();
}

void markPicked(QLineEdit *box)
{
    box->setReadOnly(true);
    QPalette p = box->palette();
    // Only the Base colour of the box's own palette copy changes; its other colours stay.
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    box->setPalette(p);
}

bool pickEventEmployee(
    const Session &session, QWidget *parent, QString &empId, const EmployeeBoxes &boxes)
{
    if (!chooseEmployee(session, parent))
        return false;
    // The shared variables hold this choice only until the next pick, which clears them first, so
    // they are copied at once.
    empId = Const::SelEmpId;
    boxes.badge->setText(Const::SelBadgeID);
    boxes.name->setText(Const::SelEmpName);
    if (boxes.depName)
        boxes.depName->setText(presentDepartment(session.db(), empId).depName);
    return true;
}

void showEventEmployee(const Session &session, const QString &empId, const EmployeeBoxes &boxes)
{
    DbConn &conn = session.db();
    const TableRecord employee
        = TableRecord::byKey(conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), empId);
    boxes.badge->setText(textOf(employee.value(QStringLiteral("BadgeID"))));
    boxes.name->setText(textOf(employee.value(QStringLiteral("EmpName"))));
    if (boxes.depName)
        boxes.depName->setText(presentDepartment(conn, empId).depName);
}

int dayOf(const QVariant &value)
{
    const QDate d = storedDate(value);
    return d.isValid() ? d.day() : 0;
}

void showStoredDay(QComboBox *year, QComboBox *month, QComboBox *day, const QVariant &value)
{
    // Without a valid date the selectors keep what they show.
    const QDate d = storedDate(value);
    if (!d.isValid())
        return;
    DateSelectors::setupDay(
        year, month, day, QString::number(d.year()), QString::number(d.month()), d.day());
}

void refuseSave(QWidget *editor, const QString &text, QWidget *focus)
{
    MsgBox::warning(editor, text);
    if (focus)
        focus->setFocus();
}

} // namespace tess
