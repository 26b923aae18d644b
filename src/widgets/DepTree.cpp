#include "DepTree.h"

#include "data/DepartmentTree.h"
#include "data/Error.h"

#include <QHash>
#include <QIcon>
#include <QPalette>
#include <QSet>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

// Resources of a static library are registered by hand; this must be outside a namespace.
static void initDepTreeResources()
{
    Q_INIT_RESOURCE(tessaline);
}

namespace tess {
namespace DepTree {

const char *const RootKey = "a0";

namespace {

const QString GlobalFolder = QStringLiteral("imgGlobalFolder");
const QString ClosedFolder = QStringLiteral("imgClosedFolder");
const QString OpenedFolder = QStringLiteral("imgOpenedFolder");
const QString DeselectedFile = QStringLiteral("imgDeselectedFile");
const QString SelectedFile = QStringLiteral("imgSelectedFile");

const char *const WatchedProperty = "tessDepTreeWatched";

Pictures picturesOf(const QTreeWidgetItem *item)
{
    return Pictures(item->data(0, PicturesRole).toInt());
}

// The picture a node shows now: a selected image while it is the tree's selected node, else
// an expanded image while it is expanded, else its image. The root has only its image, a
// folder no selected image, a leaf no expanded image.
QString currentPicture(const QTreeWidgetItem *item, bool selected)
{
    switch (picturesOf(item)) {
    case Pictures::Root:
        return GlobalFolder;
    case Pictures::Folder:
        return item->isExpanded() ? OpenedFolder : ClosedFolder;
    case Pictures::Leaf:
        return selected ? SelectedFile : DeselectedFile;
    }
    return DeselectedFile;
}

void refresh(QTreeWidgetItem *item)
{
    if (!item)
        return;
    QTreeWidget *tree = item->treeWidget();
    const bool selected = tree && tree->currentItem() == item;
    const QString name = currentPicture(item, selected);
    if (item->data(0, PictureRole).toString() == name)
        return;
    item->setData(0, PictureRole, name);
    item->setIcon(0, picture(name));
}

QTreeWidgetItem *makeItem(const QString &key, const QString &text, Pictures pictures)
{
    auto *item = new QTreeWidgetItem(QStringList { text });
    item->setData(0, KeyRole, key);
    item->setData(0, PicturesRole, int(pictures));
    const QString name = currentPicture(item, false);
    item->setData(0, PictureRole, name);
    item->setIcon(0, picture(name));
    return item;
}

void setPictures(QTreeWidgetItem *item, Pictures pictures)
{
    item->setData(0, PicturesRole, int(pictures));
    refresh(item);
}

// The pictures follow expansion and selection from then on.
void watch(QTreeWidget *tree)
{
    if (tree->property(WatchedProperty).toBool())
        return;
    tree->setProperty(WatchedProperty, true);
    QObject::connect(tree, &QTreeWidget::itemExpanded, tree, &refresh);
    QObject::connect(tree, &QTreeWidget::itemCollapsed, tree, &refresh);
    QObject::connect(tree, &QTreeWidget::currentItemChanged, tree,
                     [](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                         refresh(previous);
                         refresh(current);
                     });
}

} // namespace

QString rootText()
{
    return QStringLiteral("部门信息");
}

QIcon picture(const QString &name)
{
    static const QHash<QString, QIcon> icons = [] {
        initDepTreeResources();
        QHash<QString, QIcon> h;
        for (const QString &n : { GlobalFolder, ClosedFolder, OpenedFolder, DeselectedFile,
                                  SelectedFile })
            h.insert(n, QIcon(QStringLiteral(":/icons/%1.png").arg(n)));
        return h;
    }();
    return icons.value(name);
}

QString keyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

QString depIdOf(const QTreeWidgetItem *item)
{
    return keyOf(item).mid(1);
}

bool isRoot(const QTreeWidgetItem *item)
{
    return keyOf(item) == QLatin1String(RootKey);
}

QTreeWidgetItem *find(QTreeWidget *tree, const QString &key)
{
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (keyOf(*it) == key)
            return *it;
    }
    return nullptr;
}

void start(QTreeWidget *tree, DbConn &conn)
{
    tree->setColumnCount(1);
    tree->setHeaderHidden(true);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setRootIsDecorated(true);
    QPalette pal = tree->palette();
    for (auto role : { QPalette::Highlight, QPalette::HighlightedText })
        pal.setColor(QPalette::Inactive, role, pal.color(QPalette::Active, role));
    tree->setPalette(pal);
    watch(tree);

    QTreeWidgetItem *root = makeItem(QString::fromLatin1(RootKey), rootText(), Pictures::Root);
    tree->addTopLevelItem(root);
    tree->setCurrentItem(root);
    root->setExpanded(true);
    LoadDepTree(tree, QString::fromLatin1(RootKey), conn);
}

void setLeafPictures(QTreeWidgetItem *item)
{
    setPictures(item, Pictures::Leaf);
}

void setFolderPictures(QTreeWidgetItem *item)
{
    setPictures(item, Pictures::Folder);
}

QTreeWidgetItem *addChild(QTreeWidgetItem *parent, const QString &depId, const QString &name)
{
    QTreeWidgetItem *item = makeItem(QLatin1Char('a') + depId, name, Pictures::Leaf);
    parent->addChild(item);
    return item;
}

QTreeWidgetItem *remove(QTreeWidgetItem *item)
{
    QTreeWidget *tree = item->treeWidget();
    QTreeWidgetItem *parent = item->parent();
    QTreeWidgetItem *holder = parent ? parent : tree->invisibleRootItem();
    const int index = holder->indexOfChild(item);
    QTreeWidgetItem *next = holder->child(index + 1);
    if (!next && index > 0)
        next = holder->child(index - 1);
    if (!next)
        next = parent;
    // Move the selection first, so the node is no longer current while it goes.
    if (next)
        tree->setCurrentItem(next);
    delete item;
    if (parent && !isRoot(parent) && parent->childCount() == 0)
        setLeafPictures(parent);
    return next;
}

} // namespace DepTree

void LoadDepTree(QTreeWidget *tree, const QString &parentKey, DbConn &conn)
{
    QTreeWidgetItem *parent = DepTree::find(tree, parentKey);
    if (!parent)
        throw Error(QStringLiteral("树中没有节点 %1").arg(parentKey));
    QSet<QString> keys;
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        keys.insert(DepTree::keyOf(*it));

    const DepartmentTree deps = DepartmentTree::read(conn);
    const QVector<DepartmentTree::Node> nodes = deps.descendants(parentKey.mid(1));

    // The subtree is built apart from the view and handed over in one step, so the view
    // does its bookkeeping once rather than once per node.
    QList<QTreeWidgetItem *> top;
    QVector<QTreeWidgetItem *> atDepth(1, nullptr);
    QString duplicate;
    for (const DepartmentTree::Node &n : nodes) {
        const QString key = QLatin1Char('a') + n.depId;
        if (keys.contains(key)) {
            duplicate = key;
            break;
        }
        keys.insert(key);
        QTreeWidgetItem *item = DepTree::makeItem(
            key, n.depName, n.hasChildren ? DepTree::Pictures::Folder : DepTree::Pictures::Leaf);
        if (n.depth == 1)
            top.append(item);
        else
            atDepth.at(n.depth - 1)->addChild(item);
        atDepth.resize(n.depth + 1);
        atDepth[n.depth] = item;
    }
    parent->addChildren(top);
    if (!duplicate.isEmpty())
        throw Error(QStringLiteral("关键字 %1 在树中已经存在").arg(duplicate));
}

} // namespace tess
