#pragma once

#include <QWidget>

#include <memory>

class QTreeWidget;

namespace Ui {
class FrmDepMan;
}

namespace tess {

// The department manager: the whole department tree, with adding a department below the
// selected node, changing the selected department (both in the department editor, which
// updates this tree in place) and deleting it. The tree is built once, when the window is
// made, and never read again while it is open.
class FrmDepMan : public QWidget
{
    Q_OBJECT

public:
    // Builds the tree; throws tess::Error when the departments cannot be read.
    explicit FrmDepMan(QWidget *parent = nullptr);
    ~FrmDepMan() override;

    QTreeWidget *tree() const;

private:
    void addDepartment();
    void modifyDepartment();
    void deleteDepartment();
    bool stillInUse(const QString &depId);
    void openEditor(qint16 editFlag);

    std::unique_ptr<Ui::FrmDepMan> ui;
};

} // namespace tess
