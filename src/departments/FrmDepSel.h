#pragma once

#include "core/Session.h"

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class QTreeWidget;

namespace Ui {
class FrmDepSel;
}

namespace tess {

// The department the picker handed back.
struct PickedDepartment
{
    QString depId;
    QString depName; // as the tree shows it
};

// The department picker. pick() returns the choice; it also sets Const::SelDepId and
// Const::SelDepName on every way out (both empty when the root was chosen or the picker was
// cancelled), where the shared variables are read. A caller keeps its previous choice when
// nothing was picked.
class FrmDepSel : public QDialog
{
    Q_OBJECT

public:
    // Opens a fresh picker modally. Returns the chosen department, or nothing; a tree that
    // cannot be read is reported and counts as nothing chosen.
    static std::optional<PickedDepartment> pick(const Session &session, QWidget *parent);

    ~FrmDepSel() override;

    QTreeWidget *tree() const;

public Q_SLOTS:
    void reject() override;

private:
    explicit FrmDepSel(const Session &session, QWidget *parent);
    // Builds the tree; throws tess::Error when the departments cannot be read.
    void load();
    void choose();

    Session m_session;
    std::unique_ptr<Ui::FrmDepSel> m_ui;
    std::optional<PickedDepartment> m_picked;
};

} // namespace tess
