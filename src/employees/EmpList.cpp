#include "EmpList.h"

#include <QComboBox>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPalette>
#include <QTreeWidget>

namespace tess {
namespace EmpList {

namespace {

// Keeps the list's first column at half of its width.
class HalfWidth : public QObject
{
public:
    explicit HalfWidth(QTreeWidget *list)
        : QObject(list)
        , m_list(list)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == m_list->viewport())
            m_list->header()->resizeSection(0, qMax(40, m_list->viewport()->width() / 2));
        return QObject::eventFilter(watched, event);
    }

private:
    QTreeWidget *m_list;
};

} // namespace

void setup(QTreeWidget *list)
{
    list->setColumnCount(2);
    list->setHeaderLabels({ QStringLiteral("工号"), QStringLiteral("姓名") });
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
}

void setupStates(QComboBox *states)
{
    states->clear();
    states->setEditable(false);
    states->addItems(Employees::stateNames());
    states->setCurrentIndex(-1);
}

QTreeWidgetItem *append(QTreeWidget *list, const Employees::ListEntry &entry)
{
    auto *item = new QTreeWidgetItem(list, { entry.badge, entry.name });
    item->setData(0, KeyRole, QStringLiteral("b") + entry.empId);
    return item;
}

void fill(QTreeWidget *list, const QVector<Employees::ListEntry> &entries)
{
    list->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(entries.size());
    for (const Employees::ListEntry &e : entries) {
        auto *item = new QTreeWidgetItem({ e.badge, e.name });
        item->setData(0, KeyRole, QStringLiteral("b") + e.empId);
        items << item;
    }
    list->addTopLevelItems(items);
    if (!items.isEmpty())
        list->setCurrentItem(items.first());
}

QString keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

QString empIdOf(const QTreeWidgetItem *item)
{
    return keyOf(item).mid(1);
}

QTreeWidgetItem *selected(QTreeWidget *list)
{
    QTreeWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? item : nullptr;
}

namespace {

// Remembers, before the tree handles a press, whether the press is on the node that is
// already current: only such a click still needs a relist of its own.
class PressWatch : public QObject
{
public:
    PressWatch(QTreeWidget *tree)
        : QObject(tree)
        , m_tree(tree)
    {
        tree->viewport()->installEventFilter(this);
    }
    bool onCurrent = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress) {
            const auto *me = static_cast<QMouseEvent *>(event);
            QTreeWidgetItem *item = m_tree->itemAt(me->position().toPoint());
            onCurrent = item && item == m_tree->currentItem();
        }
        return false;
    }

private:
    QTreeWidget *m_tree;
};

} // namespace

void whenItemChosen(QTreeWidget *tree, const std::function<void()> &relist)
{
    auto *watch = new PressWatch(tree);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree, [relist] { relist(); });
    QObject::connect(tree, &QTreeWidget::itemClicked, tree, [watch, relist] {
        if (watch->onCurrent) {
            watch->onCurrent = false;
            relist();
        }
    });
}

} // namespace EmpList
} // namespace tess
