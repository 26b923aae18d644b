#pragma once

#include <QDialog>

#include <memory>

class QTreeWidget;

namespace Ui {
class FrmDepSel;
}

namespace tess {

// The department picker. It hands its choice back through Const::SelDepId and
// Const::SelDepName, set on every way out: the chosen department, or both empty when the
// root was chosen or the picker was cancelled. A caller keeps its previous choice when
// SelDepId is empty.
class FrmDepSel : public QDialog
{
    Q_OBJECT

public:
    // Opens a fresh picker modally. Returns whether a department was chosen; a tree that
    // cannot be read is reported and counts as nothing chosen.
    static bool pick(QWidget *parent);

    ~FrmDepSel() override;

    QTreeWidget *tree() const;

public Q_SLOTS:
    void reject() override;

private:
    explicit FrmDepSel(QWidget *parent);
    // Builds the tree; throws tess::Error when the departments cannot be read.
    void load();
    void choose();

    std::unique_ptr<Ui::FrmDepSel> m_ui;
};

} // namespace tess
