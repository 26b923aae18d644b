#pragma once

#include "core/Session.h"
#include <QWidget>

#include <memory>

namespace Ui {
class FrmChangeLog;
}

namespace tess {

class RowSet;

// The record of every change to the register, for the administrator: the entries that meet
// the filters (employee by badge or name, user, table, date range), newest first, with the
// old and new value side by side, and an export of the entries shown. Opens showing the
// newest entries.
class FrmChangeLog : public QWidget
{
    Q_OBJECT

public:
    // `programDir` holds the files an export must never replace. Throws tess::Error when the
    // entries cannot be read.
    explicit FrmChangeLog(const Session &session, QString programDir, QWidget *parent = nullptr);
    ~FrmChangeLog() override;

    // Shows the entries of one employee (by key; the box shows `badge`), as the employee
    // manager's "查看修改记录" asks. Typing another employee in the box drops the key.
    void showEmployee(const QString &empId, const QString &badge);

    const RowSet &rows() const;

    // The most entries one list shows; a larger result asks for narrower filters.
    static constexpr int kMaxListed = 10000;

private:
    void query();
    void showChain();
    // Shows the first `count` entries of `listed`: each field by its caption, its values as
    // a clerk reads them (codes by name, references by what they name), the stored ones
    // beside them for the export.
    void showEntries(const RowSet &listed, int count);
    void exportRows();

    Session m_session;
    std::unique_ptr<Ui::FrmChangeLog> m_ui;
    QString m_programDir;
    RowSet *m_rows;
    QString m_empId;
};

} // namespace tess
