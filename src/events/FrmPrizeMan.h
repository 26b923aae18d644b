#pragma once

#include "EventListWindow.h"

#include <memory>

namespace Ui {
class FrmPrizeMan;
}

namespace tess {

// The reward and punishment list: the records of one month, newest first. The editor writes
// a record and then has this window read its month again, so the list stays in date order.
// Esc does not close this window.
class FrmPrizeMan : public EventListWindow
{
    Q_OBJECT

public:
    // Lists the current month; throws tess::Error when they cannot be read.
    explicit FrmPrizeMan(const Session &session, QWidget *parent = nullptr);
    ~FrmPrizeMan() override;

    RowSet &rsPrize() { return rows(); }

private:
    std::unique_ptr<Ui::FrmPrizeMan> m_ui;
};

} // namespace tess
