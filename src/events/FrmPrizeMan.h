#pragma once

#include "EventLists.h"
#include "core/EditMode.h"
#include "core/Session.h"
#include "data/RowSet.h"

#include <QWidget>

#include <memory>

class QTableView;

namespace Ui {
class FrmPrizeMan;
}

namespace tess {

class RowSetModel;

// The reward and punishment list: the records of one month, newest first. The editor writes
// a record and then has this window read its month again, so the list stays in date order.
// Esc does not close this window.
class FrmPrizeMan : public QWidget, public RewardList
{
    Q_OBJECT

public:
    // Lists the current month; throws tess::Error when the records cannot be read.
    explicit FrmPrizeMan(const Session &session, QWidget *parent = nullptr);
    ~FrmPrizeMan() override;

    RowSet &rsPrize() { return m_rsPrize; }
    QTableView *grid() const;

    ShownMonth shownMonth() const override;
    std::optional<RewardRow> currentReward() const override;
    void rewardSaved(const QString &id) override;

private:
    void LoadPrizeList();
    void openEditor(EditMode mode);
    void modifyReward();
    void deleteReward();

    Session m_session;
    std::unique_ptr<Ui::FrmPrizeMan> m_ui;
    RowSet m_rsPrize;
    RowSetModel *m_model = nullptr;
};

} // namespace tess
