#pragma once

#include "EventList.h"
#include "core/EditMode.h"
#include "core/Session.h"
#include "data/RowSet.h"
#include "data/RowSetModel.h"

#include <QVector>
#include <QWidget>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QTableView;

namespace tess {

struct EventKind;

// How a list window shows what its editor saved.
enum class AfterSave {
    // Put into the rows in memory, the list not read again: an added event is appended as the
    // last row (whatever its date or the filter) and becomes current, a changed one
    // overwrites the current row.
    PatchRows,
    // The list is read again, so it stays in date order, and the saved event becomes current
    // (the first row when it is not there).
    ReadAgain,
};

// What one kind of event list window is: its table (the kind), its grid, how it follows a
// save, its keys and its editor.
struct EventListDescription
{
    const EventKind &kind;
    QVector<GridColumn> grid; // captions and the columns they show, left to right
    AfterSave afterSave;
    bool escCloses; // Esc presses "返 回"
    // Loads the kind's editor on `list` (in Modify mode on its current row) and runs it
    // modally; whether it saved. Throws when the event cannot be read.
    bool (*edit)(const Session &session, QWidget *parent, EventList &list, EditMode mode);
};

// A list window of personnel events: the rows of its kind, newest first (all of them, or one
// month's, optionally of one department's employees), "添 加" and "修 改" in the kind's
// editor, "删 除" here, "刷 新" / F5, Enter adding. Each kind is a small subclass that makes
// its form; the base finds the form's controls by their names: DataGrid1, Cmd_Add, Cmd_Modi,
// Cmd_Del, Cmd_Back, Cmd_Refresh, and ComboY and ComboM for a kind listed by month, txtDep
// and Cmd_Dep for one filtered by department.
class EventListWindow : public QWidget, public EventList
{
    Q_OBJECT

public:
    ~EventListWindow() override;

    RowSet &rows() { return m_rows; }
    QTableView *grid() const { return m_grid; }
    // The department filter; empty for all departments.
    const QString &depFilter() const { return mDepId; }

    ShownMonth shownMonth() const override;
    std::optional<EventRow> currentEvent() const override;
    void eventSaved(EditMode mode, const EventRow &row) override;

protected:
    EventListWindow(
        const Session &session, const EventListDescription &description, QWidget *parent);
    // After setupUi: sets the grid, the selectors, the filter, the buttons and the keys up,
    // and reads the list. Throws tess::Error when the list cannot be read, or when the form
    // lacks a control the kind needs (naming it).
    void setupList();

    bool eventFilter(QObject *watched, QEvent *event) override;

    const Session m_session;

private:
    // Reads the rows for the month and department shown.
    void LoadList();
    void reload();
    void chooseDepartment();
    void openEditor(EditMode mode);
    void modifyEvent();
    void deleteEvent();

    const EventListDescription &m_description;
    QTableView *m_grid = nullptr;
    QComboBox *m_year = nullptr;
    QComboBox *m_month = nullptr;
    QLineEdit *m_depBox = nullptr;
    RowSet m_rows;
    RowSetModel *m_model = nullptr;
    QString mDepId;
};

} // namespace tess
