/*
 * Runs the window that lists the accounts in a grid and starts adding, changing, deleting and
 * unlocking them. One row set, filled by Users::openList, is the shared state: the model presents
 * it to the grid, and its current row is the account that changing, deleting and unlocking act on.
 * For adding and changing, this window hands itself to FrmUserEdit as a UserList; the editor takes
 * the account from currentAccount and, after its commit, reports back so that the rows are patched
 * in memory. Deleting commits first and drops the row afterwards.
 */
#include "FrmUserMan.h"
#include "ui_FrmUserMan.h"

#include "FrmUserEdit.h"
#include "core/Clock.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "data/LoginFailures.h"
#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "data/TextValue.h"
#include "data/Users.h"
#include "widgets/EditConflict.h"
#include "widgets/GridBinding.h"
#include "widgets/Guard.h"
#include "widgets/ListWindow.h"
#include "widgets/MsgBox.h"
#include "widgets/Refresh.h"

#include <QCloseEvent>
#include <QHeaderView>

namespace tess {

FrmUserMan::FrmUserMan(const Session &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmUserMan>())
    , m_rows(new RowSet(this))
{
    m_ui->setupUi(this);
    // A window of its own with a fixed border: a minimise button, no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);

    // If this read throws, the constructor is left and no window opens; the row set is already a
    // child of this widget, so Qt still frees it.
    Users::openList(m_session.db(), *m_rows);
    // The grid gets three columns only. UserPwd and EmpId stay in the row set, where
    // currentAccount and deleteUser need them.
    m_model = new RowSetModel(m_rows,
        {
            { tr("用户名"), QStringLiteral("UserName") },
            { tr("员工姓名"), QStringLiteral("EmpName") },
            { tr("部门名称"), QStringLiteral("DepName") },
        },
        this);
    bindGrid(m_ui->DataGrid1, m_model);
    // The department column takes the width that the two fixed columns below leave over.
    m_ui->DataGrid1->horizontalHeader()->setStretchLastSection(true);
    // Row height follows the font: a font 16 pixels high gives rows of 24.
    m_ui->DataGrid1->verticalHeader()->setDefaultSectionSize(
        m_ui->DataGrid1->fontMetrics().height() + 8);
    m_ui->DataGrid1->setColumnWidth(0, 150);
    m_ui->DataGrid1->setColumnWidth(1, 130);
    setFixedSize(sizeHint());

    connect(m_ui->Cmd_Add, &QPushButton::clicked, this, guardedSlot(this, [this] { addUser(); }));
    connect(
        m_ui->Cmd_Modi, &QPushButton::clicked, this, guardedSlot(this, [this] { modifyUser(); }));
    connect(
        m_ui->Cmd_Del, &QPushButton::clicked, this, guardedSlot(this, [this] { deleteUser(); }));
    connect(
        m_ui->Cmd_Unlock, &QPushButton::clicked, this, guardedSlot(this, [this] { unlockUser(); }));
    connect(m_ui->Cmd_Back, &QPushButton::clicked, this, guardedSlot(this, [this] { close(); }));
    bindRefresh(this, m_ui->Cmd_Refresh, [this] {
        reloadRows(*m_rows, QStringLiteral("UserName"),
            [this] { Users::openList(m_session.db(), *m_rows); });
    });
    bindDefaultKey(this, m_ui->Cmd_Add);
    bindCancelKey(this, m_ui->Cmd_Back);
}

// Defined here because the unique_ptr needs the complete Ui::FrmUserMan, which the header only
// declares.
FrmUserMan::~FrmUserMan() = default;

std::optional<UserAccount> FrmUserMan::currentAccount() const
{
    // With no current row there is no account, and the editor's load then throws in Modify mode.
    if (m_rows->atEnd())
        return std::nullopt;
    UserAccount a;
    a.userName = textOf(m_rows->value(QStringLiteral("UserName")));
    // Kept as the raw stored value, not turned into text like the other fields.
    a.userPwd = m_rows->value(QStringLiteral("UserPwd"));
    a.empId = textOf(m_rows->value(QStringLiteral("EmpId")));
    a.empName = textOf(m_rows->value(QStringLiteral("EmpName")));
    a.depName = textOf(m_rows->value(QStringLiteral("DepName")));
    return a;
}

// Writes all five columns, the two undisplayed ones included: deleteUser later hands UserPwd and
// EmpId from the row to Users::remove as the values last seen, so a stale one would look like
// another desk's change.
void FrmUserMan::setRow(int row, const UserAccount &account)
{
    m_rows->setValue(row, QStringLiteral("UserName"), account.userName);
    m_rows->setValue(row, QStringLiteral("UserPwd"), account.userPwd);
    m_rows->setValue(row, QStringLiteral("EmpId"), account.empId);
    m_rows->setValue(row, QStringLiteral("EmpName"), account.empName);
    m_rows->setValue(row, QStringLiteral("DepName"), account.depName);
}

void FrmUserMan::accountAdded(const UserAccount &account)
{
    // At the end of the list, not in its order: the list is sorted only when it is read.
    setRow(m_rows->addRow(), account);
}

void FrmUserMan::accountChanged(const UserAccount &account)
{
    // The account carries no row number, and its name may just have changed, so the current row
    // must still be the one the editor loaded. The modal editor keeps the user from moving it
    // meanwhile.
    if (!m_rows->atEnd())
        setRow(m_rows->currentRow(), account);
}

void FrmUserMan::openEditor(EditMode mode)
{
    Const::EditFlag = qint16(mode);
    // The result is not needed: by the time the editor returns, a save has already patched the
    // list through accountAdded or accountChanged.
    FrmUserEdit::edit(m_session, this, *this, mode);
}

void FrmUserMan::addUser()
{
    openEditor(EditMode::Add);
}

void FrmUserMan::modifyUser()
{
    if (m_rows->count() == 0 || m_rows->atEnd()) {
        MsgBox::warning(this, tr("没有可修改的记录"));
        return;
    }
    openEditor(EditMode::Modify);
}

void FrmUserMan::deleteUser()
{
    if (m_rows->count() == 0 || m_rows->atEnd()) {
        MsgBox::warning(this, tr("没有可删除的记录"));
        return;
    }
    const QString userName = textOf(m_rows->value(QStringLiteral("UserName")));
    if (Users::isAdmin(userName)) {
        MsgBox::warning(this, tr("Admin用户不能删除"));
        return;
    }
    if (!MsgBox::question(this, tr("确实要删除当前记录吗?")))
        return;
    // The account as the user saw it: one another desk changed meanwhile is kept, the user is
    // told what changed (a password only as changed, never its value) and the list shows it
    // as it is now.
    ColumnValues shown;
    // These are the columns the editor writes. The employee and department names are left out, so
    // they play no part in the comparison.
    for (const char *column : { "UserName", "UserPwd", "EmpId" })
        shown.push_back({ QLatin1String(column), m_rows->value(QLatin1String(column)) });
    DbConn &conn = m_session.db();
    const auto removed = deleteChecked(
        this, m_session.db(),
        [&] {
            // An exception from Users::remove skips both the commit and the return, so a failed
            // delete is never reported as done.
            Transaction tx(conn);
            // An account another desk deleted already deletes nothing; it leaves the list
            // all the same.
            Users::remove(conn, userName, shown);
            tx.commit();
            return true;
        },
        [this](const ConflictError &) {
            reloadRows(*m_rows, QStringLiteral("UserName"),
                [this] { Users::openList(m_session.db(), *m_rows); });
        });
    // The list follows only what was committed. The row after the deleted one becomes
    // current, or the new last row when it was the last.
    if (removed)
        m_rows->removeCurrent();
}

void FrmUserMan::unlockUser()
{
    if (m_rows->count() == 0 || m_rows->atEnd()) {
        MsgBox::warning(this, tr("没有可解除锁定的记录"));
        return;
    }
    const QString userName = textOf(m_rows->value(QStringLiteral("UserName")));
    // One instant serves both the unlock and the isLocked test below, so a lock that runs out
    // between the two calls cannot change the message.
    const QDateTime now = Clock::nowUtc();
    const LoginFailures::State before = LoginFailures::unlock(m_session.db(), userName, now);
    // The message depends on the state before the unlock. No failures means there was nothing to
    // clear; with 3 failures and no lock in force at `now`, the last message reports those 3 as
    // cleared.
    if (before.failures == 0)
        MsgBox::information(this, tr("用户 %1 没有被锁定").arg(userName));
    else if (LoginFailures::isLocked(before, now))
        MsgBox::information(this, tr("已解除用户 %1 的锁定").arg(userName));
    else
        MsgBox::information(this,
            tr("用户 %1 没有被锁定，已清除其连续 %2 次登录失败的记录")
                .arg(userName)
                .arg(before.failures));
}

void FrmUserMan::closeEvent(QCloseEvent *event)
{
    // Cmd_Back and the title bar both end up here, and the close is never refused.
    m_rows->close();
    event->accept();
}

} // namespace tess
