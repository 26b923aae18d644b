#pragma once

#include "core/Session.h"
#include "data/UpdatableRowSet.h"

#include <QTableView>

#include <optional>

namespace tess {

class RowSetModel;

// The employee manager's family grid (DataGrid1 of its form): the family members of the
// employee shown, in the updatable row set rsFamily that the family member editor writes
// through. Read-only; its current row follows the selected grid row.
class FamilyGrid : public QTableView
{
    Q_OBJECT

public:
    explicit FamilyGrid(QWidget *parent = nullptr);
    ~FamilyGrid() override;

    // Called once its form is set up.
    void attach(const Session &session);

    // Opens the family rows of one employee ("0": none).
    void ShowFamily(const QString &empId);
    UpdatableRowSet &rsFamily() { return m_family; }
    // The key of the current member, null when there is none; and the same member made
    // current again after a reload, where it is still there.
    QVariant currentMemberId() const;
    void selectMember(const QVariant &memberId);

private:
    std::optional<Session> m_session;
    UpdatableRowSet m_family;
    RowSetModel *m_model = nullptr;
};

} // namespace tess
