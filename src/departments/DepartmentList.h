#pragma once

#include <QString>

#include <optional>

namespace tess {

// A department as the list window shows it: the selected node of its tree.
struct DepNode
{
    QString depId; // "0" for the root
    QString name; // the node's text
    QString parentId; // empty for the root
    QString parentName;
    bool isRoot = false;
};

// What the department editor needs of the window that opened it: the department it works
// on, and the two in-place changes that follow a save. The editor never touches the
// window's widgets; the window patches its own tree (and keeps its picture rule).
class DepartmentList
{
public:
    virtual ~DepartmentList() = default;

    virtual std::optional<DepNode> selectedDepartment() const = 0;
    // A department was added below `upperId`: the window shows it as the last child of that
    // node, expands the node and keeps the selection where it was.
    virtual void departmentAdded(const QString &upperId, const QString &depId, const QString &name)
        = 0;
    // A department was renamed: the window changes the node's text in place.
    virtual void departmentChanged(const QString &depId, const QString &name) = 0;
};

} // namespace tess
