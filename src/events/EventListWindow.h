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

// The controls of a list window's form, as its setupUi made them. The month selectors are
// there for a kind listed by month, the department box and its button for one filtered by
// department.
struct EventListControls
{
    QTableView *grid = nullptr;
    QAbstractButton *add = nullptr;
    QAbstractButton *modify = nullptr;
    QAbstractButton *remove = nullptr;
    QAbstractButton *back = nullptr;
    QAbstractButton *refresh = nullptr;
    QComboBox *year = nullptr;
    QComboBox *month = nullptr;
    QLineEdit *depBox = nullptr;
    QAbstractButton *depButton = nullptr;
};

// A list window of personnel events: the rows of its kind, newest first (all of them, or one
// month's, optionally of one department's employees), "添 加" and "修 改" in the kind's
// editor, "删 除" here, "刷 新" / F5, Enter adding. Each kind is a small subclass that makes
// its form and hands over its controls.
class EventListWindow : public QWidget, public EventList
{
    Q_OBJECT

public:
    ~EventListWindow() override;

    RowSet &rows() { return m_rows; }
    QTableView *grid() const { return m_controls.grid; }
    // The department filter; empty for all departments.
    const QString &depFilter() const { return mDepId; }

    ShownMonth shownMonth() const override;
    std::optional<EventRow> currentEvent() const override;
    void eventSaved(EditMode mode, const EventRow &row) override;

protected:
    EventListWindow(
        const Session &session, const EventListDescription &description, QWidget *parent);
    // After setupUi: sets the grid, the selectors, the filter, the buttons and the keys up,
    // and reads the list (throws tess::Error when it cannot be read).
    void setupList(const EventListControls &controls);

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
    EventListControls m_controls;
    RowSet m_rows;
    RowSetModel *m_model = nullptr;
    QString mDepId;
};

} // namespace tess
