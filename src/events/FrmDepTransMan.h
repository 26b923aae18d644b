#pragma once

#include "EventLists.h"
#include "core/EditMode.h"
#include "core/Session.h"
#include "data/RowSet.h"

#include <QWidget>

#include <memory>

class QTableView;

namespace Ui {
class FrmDepTransMan;
}

namespace tess {

class RowSetModel;

// The transfer list: every transfer of every employee, newest first, read once when the
// window is made. The transfer editor adds and changes transfers and patches this window's
// rows in memory; deleting happens here and moves the employee back.
class FrmDepTransMan : public QWidget, public TransferList
{
    Q_OBJECT

public:
    // Reads the transfers; throws tess::Error when they cannot be read.
    explicit FrmDepTransMan(const Session &session, QWidget *parent = nullptr);
    ~FrmDepTransMan() override;

    RowSet &rsDepTrans() { return m_rsDepTrans; }
    QTableView *grid() const;

    std::optional<TransferRow> currentTransfer() const override;
    void transferAdded(const TransferRow &row) override;
    void transferChanged(const TransferRow &row) override;

private:
    void openEditor(EditMode mode);
    void modifyTransfer();
    void deleteTransfer();
    void writeRow(const TransferRow &row);

    Session m_session;
    std::unique_ptr<Ui::FrmDepTransMan> m_ui;
    RowSet m_rsDepTrans;
    RowSetModel *m_model = nullptr;
};

} // namespace tess
