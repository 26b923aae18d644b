/*
 * Runs a list window from its description: setupList binds the form's controls to the row set, and
 * LoadList fills that set through the kind's open function, with the month and department in
 * force. The row set's current row is what the parts share: an editor gets a copy of it from
 * currentEvent, eventSaved overwrites it or reads the list again, and deleteEvent removes it. A
 * subclass must build its form before it calls setupList, because the controls are found by object
 * name.
 */
#include "EventListWindow.h"

#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "data/Events.h"
#include "data/TextValue.h"
#include "departments/FrmDepSel.h"
#include "widgets/DateSelectors.h"
#include "widgets/EditConflict.h"
#include "widgets/GridBinding.h"
#include "widgets/Guard.h"
#include "widgets/ListWindow.h"
#include "widgets/MsgBox.h"
#include "widgets/Refresh.h"
#include "widgets/TextLimit.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableView>

namespace tess {

namespace {

const QString kKey = QStringLiteral("ID");

// The control `name` of the form; throws when there is none of that kind.
template <class T> T *control(QWidget *form, const char *name)
{
    // findChild matches both name and type, so a control that has the right name but another class
    // also ends in the error below.
    T *w = form->findChild<T *>(QLatin1String(name));
    if (!w)
        throw Error(EventListWindow::tr("窗体 %1 中没有控件 %2")
                        .arg(form->objectName(), QLatin1String(name)));
    return w;
}

} // namespace

// The session is copied but the description is held by reference, so it must outlive the window.
// The control pointers stay null until setupList.
EventListWindow::EventListWindow(
    const Session &session, const EventListDescription &description, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_description(description)
{
}

EventListWindow::~EventListWindow() = default;

void EventListWindow::setupList()
{
    const EventKind &kind = m_description.kind;
    // The controls common to all kinds are looked up before anything is bound, so a form that
    // lacks one throws with no button connected.
    m_grid = control<QTableView>(this, "DataGrid1");
    auto *add = control<QAbstractButton>(this, "Cmd_Add");
    auto *modify = control<QAbstractButton>(this, "Cmd_Modi");
    auto *remove = control<QAbstractButton>(this, "Cmd_Del");
    auto *back = control<QAbstractButton>(this, "Cmd_Back");
    auto *refresh = control<QAbstractButton>(this, "Cmd_Refresh");
    m_rows.setColumns(kind.columns());
    // The captions are given untranslated (the description lives as long as the program);
    // each window shows them in the interface's language it was made in.
    QVector<GridColumn> grid = m_description.grid;
    // Works on a copy, so the description keeps its untranslated captions. tr looks them up in
    // this class's context, the one the descriptions name in QT_TRANSLATE_NOOP.
    for (GridColumn &c : grid)
        c.caption = tr(c.caption.toUtf8().constData());
    m_model = new RowSetModel(&m_rows, grid, this);
    bindGrid(m_grid, m_model);
    if (kind.byDepartment) {
        m_depBox = control<QLineEdit>(this, "txtDep");
        setTextLimit(m_depBox, 15);
        // Typing must not part the name shown from mDepId; the two change together, through the
        // picker or the Delete key in eventFilter.
        m_depBox->setReadOnly(true);
        m_depBox->installEventFilter(this);
        connect(control<QAbstractButton>(this, "Cmd_Dep"), &QAbstractButton::clicked, this,
            guardedSlot(this, [this] { chooseDepartment(); }));
    }
    // The first read is unguarded: a list that cannot be read fails the window's opening.
    if (kind.byMonth) {
        m_year = control<QComboBox>(this, "ComboY");
        m_month = control<QComboBox>(this, "ComboM");
        DateSelectors::setupMonth(m_year, m_month, this, [this] { LoadList(); });
    } else {
        LoadList();
    }
    setFixedSize(sizeHint());

    connect(add, &QAbstractButton::clicked, this,
        guardedSlot(this, [this] { openEditor(EditMode::Add); }));
    connect(modify, &QAbstractButton::clicked, this, guardedSlot(this, [this] { modifyEvent(); }));
    connect(remove, &QAbstractButton::clicked, this, guardedSlot(this, [this] { deleteEvent(); }));
    connect(back, &QAbstractButton::clicked, this,
        guardedSlot(this, [this] { closeListWindow(this); }));
    bindRefresh(this, refresh, [this] { reload(); });
    bindDefaultKey(this, add);
    if (m_description.escCloses)
        bindCancelKey(this, back);
}

void EventListWindow::LoadList()
{
    const EventKind &kind = m_description.kind;
    // Parts the kind does not use keep their defaults. The checks on the kind also matter for the
    // selectors: m_year and m_month are null when it is not listed by month.
    EventFilter filter;
    if (kind.byMonth)
        filter.month = DateSelectors::shownMonth(m_year, m_month);
    if (kind.byDepartment)
        filter.depId = mDepId;
    kind.open(m_session.db(), m_rows, filter);
}

void EventListWindow::reload()
{
    // Refresh and a delete conflict come through here and not straight to LoadList, as reloadRows
    // is also given the ID column by which a row can be found again.
    reloadRows(m_rows, kKey, [this] { LoadList(); });
}

bool EventListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_depBox && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Delete, or the keypad's Delete/decimal key, with any Shift, Ctrl or Alt: no filter.
        const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
        if (key->key() == Qt::Key_Delete
            || (keypad && (key->key() == Qt::Key_Period || key->key() == Qt::Key_Comma))) {
            // The filter is cleared before the read, and the key counts as handled whatever the
            // read does. The guard is here because Qt does not support exceptions passing through
            // its event dispatch.
            guarded(this, [this] {
                m_depBox->clear();
                mDepId.clear();
                LoadList();
            });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void EventListWindow::chooseDepartment()
{
    // Cancelled, or the root chosen: the filter stays and nothing is read.
    const std::optional<PickedDepartment> picked = FrmDepSel::pick(m_session, this);
    if (!picked)
        return;
    mDepId = picked->depId;
    m_depBox->setText(picked->depName);
    LoadList();
}

ShownMonth EventListWindow::shownMonth() const
{
    // A kind not listed by month has no selectors, and its editor gets two empty strings.
    if (!m_year || !m_month)
        return {};
    return { m_year->currentText(), m_month->currentText() };
}

std::optional<EventRow> EventListWindow::currentEvent() const
{
    if (m_rows.atEnd())
        return std::nullopt;
    ColumnValues values;
    // Copies each column of the row set, not just those in the grid: the transfer editor, for one,
    // reads OrgDepId, which its grid does not show.
    for (const QString &column : m_rows.columns())
        values.push_back({ column, m_rows.value(column) });
    return EventRow(values);
}

void EventListWindow::eventSaved(EditMode mode, const EventRow &row)
{
    if (m_description.afterSave == AfterSave::ReadAgain) {
        LoadList();
        const QString id = row.text(kKey);
        // A successful find leaves the saved row current. An empty ID is tested first, so it is
        // not searched for.
        if (id.isEmpty() || !m_rows.find(kKey, id))
            m_rows.moveFirst();
        return;
    }
    // addRow makes the new row current, so the loop below writes to the current row in both modes.
    // When changing, columns absent from `row` keep their values.
    if (mode == EditMode::Add)
        m_rows.addRow();
    else if (m_rows.atEnd())
        return;
    for (const ColumnValue &v : row.values())
        m_rows.setValue(v.column, v.value);
}

void EventListWindow::openEditor(EditMode mode)
{
    // The mode goes out twice: in the global EditFlag, set before the editor is made, and as an
    // argument.
    Const::EditFlag = qint16(mode);
    m_description.edit(m_session, this, *this, mode);
}

void EventListWindow::modifyEvent()
{
    if (m_rows.count() == 0) {
        MsgBox::warning(this, tr("没有可修改的记录"));
        return;
    }
    openEditor(EditMode::Modify);
}

void EventListWindow::deleteEvent()
{
    if (m_rows.count() == 0) {
        MsgBox::warning(this, tr("没有可删除的记录"));
        return;
    }
    // There are rows but none is current: nothing is asked and nothing deleted.
    if (m_rows.atEnd())
        return;
    if (!MsgBox::question(this, tr("确实要删除当前记录吗？")))
        return;
    // What the user saw: where the kind's delete rests on it, a row another desk changed
    // meanwhile is kept and shown as it is now. A row gone already leaves the list all the
    // same.
    ColumnValues shown;
    for (const QString &column : m_description.kind.fields)
        shown.push_back({ column, m_rows.value(column) });
    // The ID and the shown values are taken before the delete starts, as a conflict reloads the
    // rows they come from.
    const QString id = textOf(m_rows.value(kKey));
    const auto removed = deleteChecked(
        this, m_session.db(), [&] { return m_description.kind.remove(m_session.db(), id, shown); },
        [this](const ConflictError &) { reload(); });
    // The row leaves the list in memory, without a new read, and only once deleteChecked reports
    // it removed.
    if (removed)
        m_rows.removeCurrent();
}

} // namespace tess
