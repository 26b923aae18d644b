#pragma once

#include "data/DbConn.h"

#include <QString>
#include <QtCore/qnamespace.h>

class QIcon;
class QTreeWidget;
class QTreeWidgetItem;

namespace tess {

// The department tree as the department manager, the department picker, the employee
// manager and the employee picker show it, over a plain QTreeWidget.
//
// Every node carries its key, "a" followed by its DepId; the root "a0", "部门信息", stands
// for the top of the tree (identifier "0"). Each node has a set of pictures: the root its
// globe, a department with sub-departments a closed folder that opens while it is expanded,
// any other department a page that is highlighted while it is selected. The name of the
// picture a node shows now can be read from PictureRole (the icon is that picture).
namespace DepTree {

enum Role {
    KeyRole = Qt::UserRole + 1, // the node key, "a" + DepId
    PicturesRole, // which set of pictures the node has (Pictures)
    PictureRole, // the name of the picture shown now
};

enum class Pictures { Root, Folder, Leaf };

extern const char *const kRootKey; // "a0"
QString rootText(); // "部门信息"

// The five pictures, by name: "imgGlobalFolder", "imgClosedFolder", "imgOpenedFolder",
// "imgDeselectedFile", "imgSelectedFile".
QIcon picture(const QString &name);

QString keyOf(const QTreeWidgetItem *item);
// The department identifier of a node: its key without the leading "a" ("0" for the root).
QString depIdOf(const QTreeWidgetItem *item);
bool isRoot(const QTreeWidgetItem *item);
// The node with `key`, or null.
QTreeWidgetItem *find(QTreeWidget *tree, const QString &key);

// Tree window start-up: adds the root, selects and expands it, switches off editing of node
// texts, keeps the selection visible while the tree has no focus, and loads every
// department below the root. Throws tess::Error when the departments cannot be read; the
// root is then already there.
void start(QTreeWidget *tree, DbConn &conn);
// Reads every department again into a started tree (what other desks saved since shows),
// keeping the nodes that were expanded expanded and the selected node selected; when that
// department is gone, the root is selected. When reading fails the tree stays as it was and
// tess::Error is thrown.
void reload(QTreeWidget *tree, DbConn &conn);

// Changing nodes in place. Both keep the picture rule themselves: folder pictures exactly
// when a department has sub-departments, the root always its own.
// Adds a department without sub-departments as the last child of `parent`; a department
// `parent` turns into a folder.
QTreeWidgetItem *addChild(QTreeWidgetItem *parent, const QString &depId, const QString &name);
// Removes `item` (not the root) and selects a neighbour: the next sibling, else the
// previous one, else the parent, which then turns into a leaf when it is a department.
// Returns the node now selected.
QTreeWidgetItem *remove(QTreeWidgetItem *item);

} // namespace DepTree

// Adds below the node `parentKey` of `tree` the whole subtree of departments that descend
// from the department the key stands for, read in one statement. Leaves the selection and
// the expansion of the existing nodes as they were. Throws tess::Error on a database error,
// when `parentKey` is not in the tree, or when a department's key is already there (the
// nodes placed before it stay).
void LoadDepTree(QTreeWidget *tree, const QString &parentKey, DbConn &conn);

} // namespace tess
