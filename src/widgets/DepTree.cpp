#include "DepTree.h"

#include "data/DepartmentTree.h"
#include "data/Error.h"

#include <QCoreApplication>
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

const char *const kRootKey = "a0";

namespace {

const QString imgGlobalFolder = QStringLiteral("imgGlobalFolder");
const QString imgClosedFolder = QStringLiteral("imgClosedFolder");
const QString imgOpenedFolder = QStringLiteral("imgOpenedFolder");
const QString imgDeselectedFile = QStringLiteral("imgDeselectedFile");
const QString imgSelectedFile = QStringLiteral("imgSelectedFile");

const char *const kWatchedProperty = "tessDepTreeWatched";

// The picture a node shows now: a selected image while it is the tree's selected node, else
// an expanded image while it is expanded, else its image. The root has only its image, a
// folder no selected image, a leaf no expanded image.
const QString &pictureFor(Pictures pictures, bool expanded, bool selected)
{
    switch (pictures) {
    case Pictures::Root:
        return imgGlobalFolder;
    case Pictures::Folder:
        return expanded ? imgOpenedFolder : imgClosedFolder;
    case Pictures::Leaf:
        break;
    }
    return selected ? imgSelectedFile : imgDeselectedFile;
}

// A department node. Its key, text and set of pictures are plain members, and the picture it
// shows is worked out when the view asks for it, so a node costs one allocation and always
// shows the picture its state calls for.
class DepItem : public QTreeWidgetItem
{
public:
    static constexpr int Type = QTreeWidgetItem::UserType + 1;

    DepItem(QString key, QString text, Pictures pictures)
        : QTreeWidgetItem(Type)
        , m_key(std::move(key))
        , m_text(std::move(text))
        , m_pictures(pictures)
    {
    }

    Pictures pictures() const { return m_pictures; }
    void setPictures(Pictures pictures)
    {
        m_pictures = pictures;
        emitDataChanged();
    }
    // Asks the view to paint the node again after its state changed.
    void changed() { emitDataChanged(); }

    QVariant data(int column, int role) const override
    {
        if (column != 0)
            return QTreeWidgetItem::data(column, role);
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return m_text;
        case KeyRole:
            return m_key;
        case PicturesRole:
            return int(m_pictures);
        case PictureRole:
            return currentPicture();
        case Qt::DecorationRole:
            return picture(currentPicture());
        default:
            return QTreeWidgetItem::data(column, role);
        }
    }

    void setData(int column, int role, const QVariant &value) override
    {
        if (column == 0 && (role == Qt::DisplayRole || role == Qt::EditRole)) {
            m_text = value.toString();
            emitDataChanged();
            return;
        }
        QTreeWidgetItem::setData(column, role, value);
    }

private:
    QString currentPicture() const
    {
        const QTreeWidget *tree = treeWidget();
        const bool selected = tree && tree->currentItem() == this;
        return pictureFor(m_pictures, isExpanded(), selected);
    }

    QString m_key;
    QString m_text;
    Pictures m_pictures;
};

DepItem *depItem(QTreeWidgetItem *item)
{
    return item && item->type() == DepItem::Type ? static_cast<DepItem *>(item) : nullptr;
}

void refresh(QTreeWidgetItem *item)
{
    if (DepItem *d = depItem(item))
        d->changed();
}

DepItem *makeItem(const QString &key, const QString &text, Pictures pictures)
{
    return new DepItem(key, text, pictures);
}

void setPictures(QTreeWidgetItem *item, Pictures pictures)
{
    if (DepItem *d = depItem(item))
        d->setPictures(pictures);
}

// The pictures follow expansion and selection from then on.
void watch(QTreeWidget *tree)
{
    if (tree->property(kWatchedProperty).toBool())
        return;
    tree->setProperty(kWatchedProperty, true);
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
    return QCoreApplication::translate("tess::DepTree", "部门信息");
}

QIcon picture(const QString &name)
{
    static const QHash<QString, QIcon> icons = [] {
        initDepTreeResources();
        QHash<QString, QIcon> h;
        for (const QString &n : { imgGlobalFolder, imgClosedFolder, imgOpenedFolder,
                 imgDeselectedFile, imgSelectedFile })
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
    return keyOf(item) == QLatin1String(kRootKey);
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

    QTreeWidgetItem *root = makeItem(QString::fromLatin1(kRootKey), rootText(), Pictures::Root);
    tree->addTopLevelItem(root);
    tree->setCurrentItem(root);
    root->setExpanded(true);
    LoadDepTree(tree, QString::fromLatin1(kRootKey), conn);
}

void reload(QTreeWidget *tree, DbConn &conn)
{
    QTreeWidgetItem *root = find(tree, QString::fromLatin1(kRootKey));
    if (!root)
        throw Error(QCoreApplication::translate("tess::DepTree", "部门树尚未建立"));
    const QString selected = keyOf(tree->currentItem());
    QSet<QString> expanded;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if ((*it)->isExpanded())
            expanded.insert(keyOf(*it));
    }
    tree->setCurrentItem(root);
    const QList<QTreeWidgetItem *> before = root->takeChildren();
    try {
        LoadDepTree(tree, QString::fromLatin1(kRootKey), conn);
    } catch (...) {
        qDeleteAll(root->takeChildren());
        root->addChildren(before);
        if (QTreeWidgetItem *again = find(tree, selected))
            tree->setCurrentItem(again);
        throw;
    }
    qDeleteAll(before);
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        if (expanded.contains(keyOf(*it)))
            (*it)->setExpanded(true);
    }
    if (QTreeWidgetItem *again = find(tree, selected))
        tree->setCurrentItem(again);
}

QTreeWidgetItem *addChild(QTreeWidgetItem *parent, const QString &depId, const QString &name)
{
    QTreeWidgetItem *item = makeItem(QLatin1Char('a') + depId, name, Pictures::Leaf);
    parent->addChild(item);
    if (!isRoot(parent))
        setPictures(parent, Pictures::Folder);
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
        setPictures(parent, Pictures::Leaf);
    return next;
}

} // namespace DepTree

void LoadDepTree(QTreeWidget *tree, const QString &parentKey, DbConn &conn)
{
    QTreeWidgetItem *parent = DepTree::find(tree, parentKey);
    if (!parent)
        throw Error(QCoreApplication::translate("tess::DepTree", "树中没有节点 %1").arg(parentKey));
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
        // The walk places each department once; only nodes that were there before can
        // clash.
        if (keys.contains(key)) {
            duplicate = key;
            break;
        }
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
        throw Error(QCoreApplication::translate("tess::DepTree", "关键字 %1 在树中已经存在")
                        .arg(duplicate));
}

} // namespace tess
