/*
 * Drives the department transfer window and its editor, and checks both places a transfer touches:
 * the DepTrans row and the employee's own DepId and Title. init adds no sample rows, so a test
 * that needs them calls seedSample before open(), while others rely on an empty list. edit queues
 * work for the modal editor and then clicks the button that opens it; pickers and questions are
 * answered from queues filled beforehand. Expected messages are compared as one ordered list, so a
 * refusal that is missing, extra or out of turn fails the test.
 */
#include "EventFixture.h"

#include "core/Const.h"
#include "data/DbConn.h"
#include "data/TextValue.h"
#include "events/FrmDepTransMan.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <functional>

using namespace tess;
using namespace eventtest;

// Sales(1)  Tech(2)  Plant(3)
// "01" 甲(11) in Tech "组长"; "02" 乙(12) in Plant
// Transfers, newest first: 乙 Sales→Plant 2006-03-07 (21), 甲 Sales→Tech 2006-02-01 (22),
// 甲 Plant→Sales 2006-01-05 (23); and one of a deleted employee (24), not listed.
class TestTransfers : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;
    QPointer<FrmDepTransMan> man;

    DbConn &conn() { return DbConn::shared(); }
    // Gives DepId and Title as one text, such as id(3) followed by a bar when there is no title.
    // next() must succeed before the values can be read; an employee without a row yields <gone>.
    QString placeOf(const QString &empId)
    {
        QSqlQuery q = conn().run(
            QStringLiteral("SELECT DepId, Title FROM Employees WHERE EmpId = ?"), { empId });
        return q.next() ? textOf(q.value(0)) + QLatin1Char('|') + textOf(q.value(1))
                        : QStringLiteral("<gone>");
    }
    // Includes the transfer of the missing employee 99, so with the sample rows it is one more
    // than the listed rows while list and table agree.
    int transfers()
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM DepTrans")).toInt();
    }
    QStringList lines() { return gridLines(man->grid()); }
    void open(const Session &s = session()) { man = gui.show(new FrmDepTransMan(s)); }
    void select(int row) { man->grid()->selectRow(row); }

    // Opens the editor with `button`, runs `act` inside it; returns whether it closed.
    bool edit(const char *button, const std::function<void(QDialog *)> &act)
    {
        bool closed = false;
        // closed is read after act has finished, inside the handler, so an editor kept open by a
        // refused save leaves it false. The captured locals live only until edit returns, so the
        // handler has to run within the click below.
        Modal::queueHandler([&](QDialog *d) {
            act(d);
            closed = !d->isVisible();
        });
        TESS_CLICK(man, button);
        return closed;
    }

    // The departments agree with the history: 甲 went from Plant to Sales to Tech and is seeded in
    // Tech, 乙 went from Sales to Plant and is seeded in Plant. The transfers are inserted by plain
    // SQL, which moves nobody, so a change to one side needs the matching change to the other.
    void seedSample()
    {
        tess::test::Seed seed(conn());
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, id(1));
        seed.department(QStringLiteral("Tech"), QStringLiteral("0"), {}, id(2));
        seed.department(QStringLiteral("Plant"), QStringLiteral("0"), {}, id(3));
        seed.employee(id(2), QStringLiteral("01"), QStringLiteral("甲"),
            { { QStringLiteral("Title"), QStringLiteral("组长") } }, id(11));
        seed.employee(id(3), QStringLiteral("02"), QStringLiteral("乙"), {}, id(12));
        auto add = [&](int n, int emp, int from, int to, const QDate &d, const char *title) {
            conn().exec(QStringLiteral("INSERT INTO DepTrans (ID, EmpId, OrgDepId, NewDepId, "
                                       "Title, Reason, TransDate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                { id(n), id(emp), id(from), id(to), QString::fromUtf8(title),
                    QStringLiteral("因为"), d.toString(Qt::ISODate) });
        };
        // Inserted as oldest, newest, middle, so a list in insertion order would not pass as
        // sorted.
        add(23, 11, 3, 1, QDate(2006, 1, 5), "");
        add(21, 12, 1, 3, QDate(2006, 3, 7), "工人");
        add(22, 11, 1, 2, QDate(2006, 2, 1), "组长");
        // Has the newest date, so it would head the list if rows without an employee were shown.
        add(24, 99, 1, 2, QDate(2006, 4, 1), "");
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init() { gui.init(); }
    void cleanup()
    {
        gui.cleanup();
        QVERIFY(!man);
    }

    // The star marks the current row, the first one after loading. An empty title leaves two bars
    // side by side, as in the oldest transfer of 甲. The grid must also refuse editing in place, so
    // changes go through the editor.
    void listsEveryTransferNewestFirst()
    {
        seedSample();
        open();
        QCOMPARE(man->windowTitle(), QStringLiteral("部门调转管理"));
        QCOMPARE(captions(man->grid()),
            QStringList({ "调转日期", "员工工号", "员工姓名", "原部门名称", "新部门名称", "新职位",
                "调转原因" }));
        QCOMPARE(lines(),
            QStringList({ "2006-03-07|02|乙|Sales|Plant|工人|因为 *",
                "2006-02-01|01|甲|Sales|Tech|组长|因为", "2006-01-05|01|甲|Plant|Sales||因为" }));
        QVERIFY(man->grid()->editTriggers() == QAbstractItemView::NoEditTriggers);
    }

    // With no rows both buttons stop at a message. No editor handler and no answer is queued,
    // because neither an editor nor a question is expected.
    void emptyListRefusesModifyAndDelete()
    {
        open();
        QCOMPARE(lines(), QStringList());
        QVERIFY(TESS_CLICK(man, "Cmd_Modi"));
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList({ "没有可修改的记录", "没有可删除的记录" }));
    }

    // Deleting moves the employee back to the transfer's origin with no title (the later
    // transfers are not looked at); the row below becomes current, or the new last row.
    void deleteMovesBackAndKeepsAPlaceInTheList()
    {
        seedSample();
        open();
        MsgBox::queueAnswer(false);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(transfers(), 4);

        select(2); // 甲 Plant→Sales, though 甲 has been moved on to Tech since
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList({ "确实要删除当前记录吗？", "确实要删除当前记录吗？" }));
        // Back to Plant, the origin of transfer 23, and not to Sales, where the newer transfer 22
        // began; the title 组长 is cleared.
        QCOMPARE(placeOf(id(11)), id(3) + QStringLiteral("|"));
        QCOMPARE(lines(),
            QStringList({ "2006-03-07|02|乙|Sales|Plant|工人|因为",
                "2006-02-01|01|甲|Sales|Tech|组长|因为 *" }));

        select(0);
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(lines(), QStringList({ "2006-02-01|01|甲|Sales|Tech|组长|因为 *" }));
        QCOMPARE(placeOf(id(12)), id(1) + QStringLiteral("|"));
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(lines(), QStringList());
        QCOMPARE(transfers(), 1); // the unlisted one
    }

    // The refusals in their order, then a save that moves the employee and appends the row.
    void addChecksThenSavesAndAppends()
    {
        seedSample();
        open();
        const bool closed = edit("Cmd_Add", [&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("员工部门调转"));
            QCOMPARE(TESS_CONTROL(QDateEdit, d, "DtDate")->date(), QDate::currentDate());
            for (const char *box : { "txtBadgeID", "txtName", "txtDep" })
                QVERIFY(TESS_CONTROL(QLineEdit, d, box)->isReadOnly());
            // No employee is chosen yet. The cancelled picker below changes nothing, so the second
            // save gets the same message.
            QVERIFY(TESS_CLICK(d, "CmdOK"));
            // Cancelling the picker keeps the empty choice.
            queueEmployee(id(2), QString());
            QVERIFY(TESS_CLICK(d, "Cmd_Name"));
            QVERIFY(TESS_CLICK(d, "CmdOK"));
            queueEmployee(id(2), QStringLiteral("01"));
            QVERIFY(TESS_CLICK(d, "Cmd_Name"));
            QCOMPARE(TESS_CONTROL(QLabel, d, "Lbl_OldDep")->text(), QStringLiteral("Tech"));
            QVERIFY(TESS_CLICK(d, "CmdOK"));
            // Tech is also where 甲 works, so old and new department are equal and the fourth save
            // is refused.
            queueDepartment(id(2));
            QVERIFY(TESS_CLICK(d, "Cmd_Dep"));
            QVERIFY(TESS_CLICK(d, "CmdOK"));
            // The root or a cancelled picker keeps the previous choice.
            queueDepartment(id(1));
            QVERIFY(TESS_CLICK(d, "Cmd_Dep"));
            queueDepartment(QStringLiteral("0"));
            QVERIFY(TESS_CLICK(d, "Cmd_Dep"));
            queueDepartment(QString());
            QVERIFY(TESS_CLICK(d, "Cmd_Dep"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtDep")->text(), QStringLiteral("Sales"));
            TESS_TYPE(d, "txtTitle", QStringLiteral("经理"));
            TESS_CONTROL(QPlainTextEdit, d, "txtReason")
                ->setPlainText(QStringLiteral("升职\n调动"));
            TESS_CONTROL(QDateEdit, d, "DtDate")->setDate(QDate(2005, 12, 31));
            QVERIFY(TESS_CLICK(d, "CmdOK"));
        });
        QVERIFY(closed);
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList({ "请选择员工", "请选择员工", "请选择调往部门",
                "调往部门与所在部门相同，请重新设置" }));
        QCOMPARE(placeOf(id(11)), id(1) + QStringLiteral("|经理"));
        // The oldest date, yet the last row, and current.
        QCOMPARE(lines().last(), QStringLiteral("2005-12-31|01|甲|Tech|Sales|经理|升职\n调动 *"));
        // 经理 occurs in no seeded transfer, so the title finds the new row. The date comes back as
        // ISO text without a time part.
        QCOMPARE(conn()
                     .scalar(QStringLiteral("SELECT TransDate FROM DepTrans WHERE Title = ?"),
                         { QStringLiteral("经理") })
                     .toString(),
            QStringLiteral("2005-12-31"));
    }

    // Modify starts from the stored origin; picking another employee takes that employee's
    // present department, and the first employee stays where it is.
    void modifyUsesStoredOriginUntilTheEmployeeIsPickedAgain()
    {
        seedSample();
        open();
        select(1); // 甲 Sales→Tech "组长"
        // Moves 甲 to Plant after the list was loaded, so the stored origin Sales and the present
        // department Plant differ and the label shows which one is used.
        conn().exec(
            QStringLiteral("UPDATE Employees SET DepId = ? WHERE EmpId = ?"), { id(3), id(11) });
        bool closed = edit("Cmd_Modi", [&](QDialog *d) {
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtBadgeID")->text(), QStringLiteral("01"));
            QCOMPARE(TESS_CONTROL(QLabel, d, "Lbl_OldDep")->text(), QStringLiteral("Sales"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtDep")->text(), QStringLiteral("Tech"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtTitle")->text(), QStringLiteral("组长"));
            QCOMPARE(TESS_CONTROL(QDateEdit, d, "DtDate")->date(), QDate(2006, 2, 1));
            queueDepartment(id(1));
            QVERIFY(TESS_CLICK(d, "Cmd_Dep"));
            QVERIFY(TESS_CLICK(d, "CmdOK")); // Sales → Sales
            queueDepartment(id(2));
            QVERIFY(TESS_CLICK(d, "Cmd_Dep"));
            // An empty title is accepted, and the save carries it to the employee as well as to
            // the transfer.
            TESS_TYPE(d, "txtTitle", QString());
            QVERIFY(TESS_CLICK(d, "CmdOK"));
        });
        QVERIFY(closed);
        QCOMPARE(MsgBox::recordedTexts(), QStringList({ "调往部门与所在部门相同，请重新设置" }));
        // Moved to this transfer's target again, with the (empty) title.
        QCOMPARE(placeOf(id(11)), id(2) + QStringLiteral("|"));
        QCOMPARE(lines().at(1), QStringLiteral("2006-02-01|01|甲|Sales|Tech||因为 *"));

        // The same record is still current and its target Tech is kept, so picking 乙 gives Plant
        // to Tech without touching the department picker.
        closed = edit("Cmd_Modi", [&](QDialog *d) {
            queueEmployee(id(3), QStringLiteral("02"));
            QVERIFY(TESS_CLICK(d, "Cmd_Name"));
            QCOMPARE(TESS_CONTROL(QLabel, d, "Lbl_OldDep")->text(), QStringLiteral("Plant"));
            QVERIFY(TESS_CLICK(d, "CmdOK"));
        });
        QVERIFY(closed);
        QCOMPARE(placeOf(id(12)), id(2) + QStringLiteral("|"));
        QCOMPARE(placeOf(id(11)), id(2) + QStringLiteral("|"));
        QCOMPARE(lines().at(1), QStringLiteral("2006-02-01|02|乙|Plant|Tech||因为 *"));
        QCOMPARE(transfers(), 4);
    }

    // Another desk deletes the transfer, or the target department, while the editor is
    // open: the failure is shown, nothing is written, the editor stays open and the list
    // keeps its rows.
    void goneRowsFailTheSaveAndWriteNothing()
    {
        seedSample();
        open();
        const QStringList before = lines();
        bool closed = edit("Cmd_Modi", [&](QDialog *d) {
            conn().exec(QStringLiteral("DELETE FROM DepTrans WHERE ID = ?"), { id(21) });
            QVERIFY(TESS_CLICK(d, "CmdOK"));
        });
        QVERIFY(!closed);
        closed = edit("Cmd_Add", [&](QDialog *d) {
            queueEmployee(id(2), QStringLiteral("01"));
            QVERIFY(TESS_CLICK(d, "Cmd_Name"));
            queueDepartment(id(1));
            QVERIFY(TESS_CLICK(d, "Cmd_Dep"));
            // Must come after the pick: the department is chosen while it still exists and is gone
            // by the time CmdOK is clicked.
            conn().exec(QStringLiteral("DELETE FROM Departments WHERE DepId = ?"), { id(1) });
            QVERIFY(TESS_CLICK(d, "CmdOK"));
        });
        QVERIFY(!closed);
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList({ "要修改的记录已不存在（可能已被其他用户删除），没有保存",
                "调往部门已不存在（可能已被其他用户删除），请重新选择调往部门" }));
        QCOMPARE(placeOf(id(11)), id(2) + QStringLiteral("|组长"));
        QCOMPARE(placeOf(id(12)), id(3) + QStringLiteral("|"));
        QCOMPARE(transfers(), 3);
        // The list is not read again after a failed save, so it still shows record 21 and the name
        // Sales, though both rows are deleted.
        QCOMPARE(lines(), before);
    }

    // Esc and Enter pressed in the title box must leave the editor open; CmdCancel then closes it.
    // The typed 别的 is dropped, so the transfer and the title of 乙 stay as they were.
    void cancelWritesNothingAndEscDoesNotCloseTheEditor()
    {
        seedSample();
        open();
        const bool closed = edit("Cmd_Modi", [&](QDialog *d) {
            TESS_TYPE(d, "txtTitle", QStringLiteral("别的"));
            QTest::keyClick(TESS_CONTROL(QLineEdit, d, "txtTitle"), Qt::Key_Escape);
            QTest::keyClick(TESS_CONTROL(QLineEdit, d, "txtTitle"), Qt::Key_Return);
            QVERIFY(d->isVisible());
            QVERIFY(TESS_CLICK(d, "CmdCancel"));
        });
        QVERIFY(closed);
        QCOMPARE(lines().first(), QStringLiteral("2006-03-07|02|乙|Sales|Plant|工人|因为 *"));
        QCOMPARE(placeOf(id(12)), id(3) + QStringLiteral("|"));
    }

    // Enter opens the editor to add, Esc closes the window.
    void enterAddsEscCloses()
    {
        open();
        QApplication::setActiveWindow(man);
        QTRY_VERIFY(man->isActiveWindow());
        man->grid()->setFocus();
        // EditFlag is shared state outside the dialog; 0 is its value when the editor was opened
        // to add.
        Modal::queueHandler([](QDialog *) { QCOMPARE(Const::EditFlag, qint16(0)); });
        QTest::keyClick(man->grid(), Qt::Key_Return);
        // Zero pending handlers shows that Enter really opened a dialog; otherwise the check in
        // the handler could be skipped unnoticed.
        QCOMPARE(Modal::pending(), 0);
        QTest::keyClick(man->grid(), Qt::Key_Escape);
        QVERIFY(!man->isVisible());
    }
};

// Each private test slot starts from its own init, so none may rely on rows written by another.
QTEST_MAIN(TestTransfers)
#include "tst_transfers.moc"
