#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class FrmFirstStart;
}

namespace tess {

// The first start of an installed copy that has no connection settings: the user chooses
// between a new empty register on this desk and the office's server. Nothing is created
// before the user has chosen; closing the dialog chooses neither.
class FrmFirstStart : public QDialog
{
    Q_OBJECT

public:
    enum Choice { None, NewRegister, Server };

    // `databaseFile` is where a new register would be created, shown to the user.
    explicit FrmFirstStart(const QString &databaseFile, QWidget *parent = nullptr);
    ~FrmFirstStart() override;

    Choice choice() const { return m_choice; }

private:
    void choose(Choice choice);

    std::unique_ptr<Ui::FrmFirstStart> m_ui;
    Choice m_choice = None;
};

} // namespace tess
