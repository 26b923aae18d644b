#pragma once

#include "EventListWindow.h"

#include <memory>

namespace Ui {
class FrmDepTransMan;
}

namespace tess {

// The transfer list: every transfer of every employee, newest first, read once when the
// window is made. The transfer editor adds and changes transfers and patches this window's
// rows in memory; deleting happens here and moves the employee back.
class FrmDepTransMan : public EventListWindow
{
    Q_OBJECT

public:
    // Reads the transfers; throws tess::Error when they cannot be read.
    explicit FrmDepTransMan(const Session &session, QWidget *parent = nullptr);
    ~FrmDepTransMan() override;

    RowSet &rsDepTrans() { return rows(); }

private:
    std::unique_ptr<Ui::FrmDepTransMan> m_ui;
};

} // namespace tess
