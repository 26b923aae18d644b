#pragma once

#include "core/Session.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class QComboBox;
class QTreeView;
class QTreeWidget;

namespace Ui {
class FrmEmpSel;
}

namespace tess {

// The employee the picker handed back.
struct PickedEmployee
{
    QString empId;
    QString badgeId;
    QString empName;
};

// The employee picker. The user narrows the choice by department and state and picks one
// row of the list. pick() returns the choice; it also sets Const::SelEmpId,
// Const::SelBadgeID and Const::SelEmpName on every way out (all three empty when the list
// had no selected row or the picker was cancelled), where the shared variables are read.
// A caller keeps its previous choice when nothing was picked. Esc does not close the picker
// and it has no close box.
class FrmEmpSel : public QDialog
{
    Q_OBJECT

public:
    // Opens a fresh picker modally. Returns the chosen employee, or nothing; a tree or list
    // that cannot be read is reported and counts as nothing chosen.
    static std::optional<PickedEmployee> pick(const Session &session, QWidget *parent);

    ~FrmEmpSel() override;

    QTreeWidget *tree() const;
    QComboBox *states() const;
    QTreeView *list() const;

public Q_SLOTS:
    void reject() override;

private:
    explicit FrmEmpSel(const Session &session, QWidget *parent);
    // Builds the tree and opens the list of the root in the first state; throws tess::Error
    // when the departments or employees cannot be read.
    void load();
    // Lists the employees of the selected department in the chosen state.
    void refresh();
    void choose();

    Session m_session;
    std::unique_ptr<Ui::FrmEmpSel> m_ui;
    bool m_loaded = false;
    std::optional<PickedEmployee> m_picked;
};

} // namespace tess
