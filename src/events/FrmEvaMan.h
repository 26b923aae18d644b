#pragma once

#include "EventListWindow.h"

#include <memory>

namespace Ui {
class FrmEvaMan;
}

namespace tess {

// The evaluation list: the evaluations of one month, newest first, optionally only those of
// the employees now in one department. The evaluation editor adds and changes evaluations
// and patches this window's rows in memory; deleting happens here.
class FrmEvaMan : public EventListWindow
{
    Q_OBJECT

public:
    // Lists the current month; throws tess::Error when they cannot be read.
    explicit FrmEvaMan(const Session &session, QWidget *parent = nullptr);
    ~FrmEvaMan() override;

    RowSet &rsEva() { return rows(); }

private:
    std::unique_ptr<Ui::FrmEvaMan> m_ui;
};

} // namespace tess
