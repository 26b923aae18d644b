#pragma once

#include "EventList.h"
#include "core/EditMode.h"
#include "core/Session.h"
#include "data/TableRecord.h"
#include "employees/FrmEmpSel.h"

#include <QDialog>

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace tess {

struct EventKind;

// The controls every event editor has, as its setupUi made them: the employee the event
// belongs to (badge and name boxes, filled by the employee picker), OK and Cancel, and, for
// a kind listed by month, the year, month and day selectors.
struct EventEditorControls
{
    QLineEdit *badge = nullptr;
    QLineEdit *name = nullptr;
    QAbstractButton *nameButton = nullptr;
    // Shows the department the employee is in now (not stored); may be null.
    QLineEdit *depName = nullptr;
    QAbstractButton *ok = nullptr;
    QAbstractButton *cancel = nullptr;
    // Enter presses OK and Esc Cancel; without, the editor is left only through its buttons.
    bool keys = true;
    QComboBox *year = nullptr;
    QComboBox *month = nullptr;
    QComboBox *day = nullptr;
};

// An editor of personnel events: loads the list's current row (modify) or the defaults (add),
// picks the employee, checks, saves the row it read when it opened (asking when another desk
// changed it meanwhile), hands the saved row to the list and closes. Each kind is a subclass
// that makes its form and fills in the hooks below.
class EventEditor : public QDialog
{
    Q_OBJECT

public:
    ~EventEditor() override;

protected:
    EventEditor(const Session &session, const EventKind &kind, EventList &list, EditMode mode,
        QWidget *parent);

    // After setupUi: the picked boxes, the day selectors' place, the keys and the buttons.
    void setupEditor(const EventEditorControls &controls);
    // Loads the editor and runs it modally; whether it saved. Throws tess::Error when the
    // event cannot be read; the editor then does not open.
    bool run();

    // Add: what the editor starts with beyond empty boxes and today's day.
    virtual void showNew() { }
    // Modify: the list's row (the employee boxes, mEmpId and the day are shown already).
    virtual void showRow(const EventRow &row) = 0;
    // After the employee was picked (mEmpId and the boxes show the choice).
    virtual void employeePicked() { }
    // The checks of OK, in their order; true when one refused (and told the user).
    virtual bool refused() = 0;
    // Writes m_row from the boxes through the kind's save; the row as the list shows it.
    virtual EventRow write() = 0;
    // After another desk's change was read again: shows `merged` (the employee and the day
    // are shown already).
    virtual void showMerged(const ColumnValues &merged) = 0;

    // A box a picker fills: read-only, on the pale tool-tip background, 15 characters.
    static void pickedBox(QLineEdit *box);
    // Runs the employee picker: the chosen employee, or nothing.
    std::optional<PickedEmployee> pickEmployee();
    // Refuses a save: the warning, then the focus on `focus` (when given).
    void refuse(const QString &text, QWidget *focus = nullptr);
    // The date of the day selectors: "2006-3-7".
    QString dateText() const;
    // The row the list shows: the key, the employee, `more`.
    EventRow shownRow(const ColumnValues &more) const;

    DbConn &db() const { return m_session.db(); }

    const Session m_session;
    const EventKind &m_kind;
    EventList &m_list;
    const EditMode m_mode;
    // The row as read when the editor opened (a new one in Add); saved at OK.
    TableRecord m_row;
    // EmpId of the employee the event belongs to; empty until one is chosen.
    QString mEmpId;

private:
    void load();
    void chooseEmployee();
    void save();
    void showReloaded(const ColumnValues &merged);

    EventEditorControls m_controls;
};

} // namespace tess
