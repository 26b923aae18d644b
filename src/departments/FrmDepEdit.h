#pragma once

#include <QDialog>

#include <memory>

class QTreeWidget;
class QTreeWidgetItem;

namespace Ui {
class FrmDepEdit;
}

namespace tess {

// The department editor. Const::EditFlag says what it does with the selected node of the
// department manager's tree: 0 adds a department below it, 1 renames and re-describes it.
// After a save it writes Departments and changes that tree in place, then closes.
class FrmDepEdit : public QDialog
{
    Q_OBJECT

public:
    FrmDepEdit(QTreeWidget *depTree, QWidget *parent = nullptr);
    ~FrmDepEdit() override;

    // Fills the boxes (in modify mode the description is read from the database). Throws
    // tess::Error; the caller reports it and does not open the dialog.
    void load();

private:
    void save();
    // Refuses with `text` and puts the focus in the name box.
    void refuse(const QString &text);
    // Whether a sibling below `upperId` already has the name (letter case aside).
    bool nameTaken(const QString &name, const QString &upperId) const;

    std::unique_ptr<Ui::FrmDepEdit> ui;
    QTreeWidget *m_tree;
};

} // namespace tess
