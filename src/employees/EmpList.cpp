/*
 * Provides the flat employee list: a table model over the entries, and free functions that set up
 * the view, fill it and move its current row. setup must come first, because the other functions
 * reach the model and the selection model through the view. Rows are found by position or by
 * employee id, and both end in the view's current index. Moving that index is also what triggers
 * the callback registered with whenItemChosen.
 */
#include "EmpList.h"

#include "widgets/CodeBox.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPalette>
#include <QTreeView>

namespace tess {

int EmpListModel::rowCount(const QModelIndex &parent) const
{
    // A tree view asks for the children of each row as well. Answering 0 for a valid parent keeps
    // the list flat; otherwise each row would seem to contain the whole list again.
    return parent.isValid() ? 0 : int(m_entries.size());
}

int EmpListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant EmpListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size())
        return {};
    const Employees::ListEntry &e = m_entries.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? e.badge : e.name;
    case EmpList::KeyRole:
        // Both columns give the same key: an EmpId of 17 becomes "b17", and empIdAt cuts the first
        // character off again.
        return QStringLiteral("b") + e.empId;
    default:
        return {};
    }
}

QVariant EmpListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? tr("工号") : tr("姓名");
}

Qt::ItemFlags EmpListModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                           : Qt::NoItemFlags;
}

void EmpListModel::setEntries(QVector<Employees::ListEntry> entries)
{
    // A reset drops the view's current row and selection, so a caller that wants one must set it
    // afterwards, as fill does.
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int EmpListModel::append(const Employees::ListEntry &entry)
{
    // The number is taken before the entry is added: with 3 entries, the new one becomes row 3.
    // The view must hear of the insertion before the data changes.
    const int row = int(m_entries.size());
    beginInsertRows({}, row, row);
    m_entries.append(entry);
    endInsertRows();
    return row;
}

void EmpListModel::change(int row, const Employees::ListEntry &entry)
{
    // Rows out of range are ignored, so the -1 of rowOf can be passed on unchecked. The empId is
    // left alone, which keeps the row's key stable.
    if (row < 0 || row >= m_entries.size())
        return;
    m_entries[row].badge = entry.badge;
    m_entries[row].name = entry.name;
    Q_EMIT dataChanged(index(row, 0), index(row, 1));
}

void EmpListModel::remove(int row)
{
    if (row < 0 || row >= m_entries.size())
        return;
    beginRemoveRows({}, row, row);
    m_entries.removeAt(row);
    endRemoveRows();
}

int EmpListModel::rowOf(const QString &empId) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).empId == empId)
            return i;
    }
    return -1;
}

namespace EmpList {

namespace {

// Keeps the list's first column at half of its width.
class HalfWidth : public QObject
{
public:
    explicit HalfWidth(QTreeView *list)
        : QObject(list)
        , m_list(list)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A viewport 300 wide gives the first column 150; one 60 wide gives it the minimum of 40
        // instead of 30. The stretched last section takes what remains.
        if (event->type() == QEvent::Resize && watched == m_list->viewport())
            m_list->header()->resizeSection(0, qMax(40, m_list->viewport()->width() / 2));
        return QObject::eventFilter(watched, event);
    }

private:
    QTreeView *m_list;
};

} // namespace

EmpListModel *setup(QTreeView *list)
{
    auto *model = new EmpListModel(list);
    // Setting the model also creates the view's selection model, which the functions below and
    // whenItemChosen rely on.
    list->setModel(model);
    list->setRootIsDecorated(false);
    list->setItemsExpandable(false);
    list->setUniformRowHeights(true);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    // "工号" takes half of the list's width and "姓名" the rest, computed again whenever the
    // list takes its real width (it has none yet here).
    list->header()->setStretchLastSection(true);
    list->viewport()->installEventFilter(new HalfWidth(list));
    list->header()->resizeSection(0, qMax(40, list->viewport()->width() / 2));
    // The selection stays highlighted while the list has no focus.
    QPalette p = list->palette();
    p.setColor(
        QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
        p.color(QPalette::Active, QPalette::HighlightedText));
    list->setPalette(p);
    return model;
}

EmpListModel *modelOf(const QTreeView *list)
{
    return qobject_cast<EmpListModel *>(list->model());
}

void setupStates(QComboBox *states)
{
    states->clear();
    states->setEditable(false);
    CodeBox::add(states, Employees::stateNames());
    // Adding to an empty box selects its first item, so the choice is taken back here.
    states->setCurrentIndex(-1);
}

void fill(QTreeView *list, QVector<Employees::ListEntry> entries)
{
    modelOf(list)->setEntries(std::move(entries));
    // Making the first row current counts as a choice for whenItemChosen, so its callback runs
    // unless the view's signals are blocked. An empty list gets -1, which clears the selection.
    setCurrentRow(list, count(list) > 0 ? 0 : -1);
}

void append(QTreeView *list, const Employees::ListEntry &entry)
{
    setCurrentRow(list, modelOf(list)->append(entry));
}

void setCurrentRow(QTreeView *list, int row)
{
    if (row < 0 || row >= count(list)) {
        list->selectionModel()->clear();
        return;
    }
    // Selecting the whole row, not just the cell in column 0, is what lets selectedRow recognise
    // it.
    list->selectionModel()->setCurrentIndex(list->model()->index(row, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int count(const QTreeView *list)
{
    return list->model()->rowCount();
}

int currentRow(const QTreeView *list)
{
    const QModelIndex current = list->selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

int selectedRow(const QTreeView *list)
{
    // The current index can outlast its selection, for instance after the row is deselected, so
    // both are tested.
    const QModelIndex current = list->selectionModel()->currentIndex();
    return current.isValid() && list->selectionModel()->isRowSelected(current.row(), {})
        ? current.row()
        : -1;
}

QString keyAt(const QTreeView *list, int row)
{
    if (row < 0 || row >= count(list))
        return QString();
    return list->model()->index(row, 0).data(KeyRole).toString();
}

QString empIdAt(const QTreeView *list, int row)
{
    // An invalid row has an empty key, and mid(1) of that is empty too.
    return keyAt(list, row).mid(1);
}

namespace {

// Remembers, before the view handles a press, whether the press is on the item that is
// already current: only such a click still needs a relist of its own.
class PressWatch : public QObject
{
public:
    PressWatch(QAbstractItemView *view)
        : QObject(view)
        , m_view(view)
    {
        view->viewport()->installEventFilter(this);
    }
    bool onCurrent = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *me = static_cast<QMouseEvent *>(event);
            const QModelIndex at = m_view->indexAt(me->position().toPoint());
            const QModelIndex current = m_view->currentIndex();
            // The column is not compared, so a press on the name of the current row counts as
            // well. The parent is, because in a real tree row 2 exists under several parents.
            onCurrent = at.isValid() && current.isValid() && at.row() == current.row()
                && at.parent() == current.parent();
        }
        // The press goes on to the view, which still has to select the item.
        return false;
    }

private:
    QAbstractItemView *m_view;
};

} // namespace

void whenItemChosen(QAbstractItemView *view, const std::function<void()> &relist)
{
    auto *watch = new PressWatch(view);
    // The callback is copied into both connections, so the caller's function object need not
    // outlive this call.
    QObject::connect(
        view->selectionModel(), &QItemSelectionModel::currentChanged, view, [view, relist] {
            // The signal comes from the selection model, a separate object that keeps emitting
            // while the view is blocked, so the view's state is asked here.
            if (!view->signalsBlocked())
                relist();
        });
    QObject::connect(view, &QAbstractItemView::clicked, view, [watch, relist] {
        // With row 2 current, a click on row 5 moves the current index and relists through the
        // connection above, and the flag is false here. A click on row 2 changes nothing there, so
        // this branch relists instead.
        if (watch->onCurrent) {
            watch->onCurrent = false;
            relist();
        }
    });
}

} // namespace EmpList
} // namespace tess
