/*
 * Drives the reward and punishment window by clicking its buttons and compares the grid rows, the
 * recorded messages and the number of rows in Prize. init fixes the date and seeds four rows
 * before each test; a test then calls open(), so dates or rows it changes before that call are
 * what the window loads. edit queues a handler and clicks a button, and the handler works inside
 * the modal editor while that click is still running. Answers and picker results must likewise be
 * queued before the click that uses them.
 */
#include "EventFixture.h"

#include "data/DbConn.h"
#include "events/FrmPrizeMan.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "widgets/DateSelectors.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QComboBox>
#include <QDialog>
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

// Sales(1): "01" 甲(11), "02" 乙(12)
// March 2006: 乙 reward on the 31st "全勤" (21), 甲 punishment on the 20th "迟到" (22),
// 甲 TypeId 5 on the 2nd "其他" (23); a row of a deleted employee (24), not listed.
class TestRewards : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;
    // Becomes null when the window is destroyed, which is how cleanup can tell that none was left
    // behind.
    QPointer<FrmPrizeMan> man;

    DbConn &conn() { return DbConn::shared(); }
    // Counts the whole table, so it includes row 24, which lines() does not show.
    int rewards() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Prize")).toInt(); }
    QStringList lines() { return gridLines(man->grid()); }
    void open(const Session &s = session()) { man = gui.show(new FrmPrizeMan(s)); }

    bool edit(const char *button, const std::function<void(QDialog *)> &act)
    {
        bool closed = false;
        // The lambda refers to locals of edit, so it must run before the click returns. If no
        // dialog opens, closed stays false. A failed check inside act returns from act only, and
        // the rest of the test still runs.
        Modal::queueHandler([&](QDialog *d) {
            act(d);
            closed = !d->isVisible();
        });
        TESS_CLICK(man, button);
        return closed;
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        gui.init();
        // The window opens on this month and the editor preselects this day, so the date must be
        // set before open().
        DateSelectors::setToday(QDate(2006, 3, 31));
        tess::test::Seed seed(conn());
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, id(1));
        seed.employee(id(1), QStringLiteral("01"), QStringLiteral("甲"), {}, id(11));
        seed.employee(id(1), QStringLiteral("02"), QStringLiteral("乙"), {}, id(12));
        auto add = [&](int n, int emp, const QDate &d, const QVariant &type, const char *reason) {
            TableRecord r = TableRecord::newRow(conn(), QStringLiteral("Prize"));
            r.setValues({ { "ID", id(n) }, { "EmpId", id(emp) }, { "PDate", d }, { "TypeId", type },
                { "PReason", QString::fromUtf8(reason) }, { "PDetail", QStringLiteral("细") } });
            r.save();
        };
        // Added out of date order, so the newest-first listing cannot come from the order of
        // insertion.
        add(22, 11, QDate(2006, 3, 20), 1, "迟到");
        add(21, 12, QDate(2006, 3, 31), 0, "全勤");
        add(23, 11, QDate(2006, 3, 2), 5, "其他");
        // The date lies in March, so the missing employee 99 is what keeps this row out of the
        // list, not the month.
        add(24, 99, QDate(2006, 3, 3), 0, "无人");
    }
    void cleanup()
    {
        gui.cleanup();
        DateSelectors::setToday({});
        QVERIFY(!man);
    }

    void listsTheMonthAndEscDoesNotClose()
    {
        open();
        QCOMPARE(man->windowTitle(), QStringLiteral("奖罚管理"));
        QCOMPARE(captions(man->grid()),
            QStringList(
                { "员工工号", "员工姓名", "奖罚日期", "奖罚类型", "奖罚原因", "详细说明" }));
        // Types 1 and 5 both read 惩罚, and the star marks the current row.
        QCOMPARE(lines(),
            QStringList({ "02|乙|2006-03-31|奖励|全勤|细 *", "01|甲|2006-03-20|惩罚|迟到|细",
                "01|甲|2006-03-02|惩罚|其他|细" }));
        QApplication::setActiveWindow(man);
        QTRY_VERIFY(man->isActiveWindow());
        man->grid()->setFocus();
        // Enter adds (the keys reach the window), Esc does nothing.
        Modal::queueHandler(
            [](QDialog *d) { QCOMPARE(d->windowTitle(), QStringLiteral("编辑奖罚信息")); });
        QTest::keyClick(man->grid(), Qt::Key_Return);
        QCOMPARE(Modal::pending(), 0);
        QTest::keyClick(man->grid(), Qt::Key_Escape);
        QVERIFY(man->isVisible());
    }

    // After a save the month is read again: the new row in its date order and current.
    // The checks: employee, type, reason.
    void addSavesAndRequeries()
    {
        open();
        const bool closed = edit("Cmd_Add", [&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("编辑奖罚信息"));
            auto *type = TESS_CONTROL(QComboBox, d, "ComboType");
            QCOMPARE(type->currentText(), QStringLiteral("奖励"));
            QCOMPARE(type->count(), 2);
            QCOMPARE(TESS_CONTROL(QComboBox, d, "ComboD")->currentText(), QStringLiteral("31"));
            // TESS_CLICK passes although the save is refused; the refusal shows in the recorded
            // texts.
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            queueEmployee(id(1), QStringLiteral("01"));
            QVERIFY(TESS_CLICK(d, "Cmd_Name"));
            // Blanks and line breaks alone count as no reason.
            TESS_CONTROL(QPlainTextEdit, d, "txtReason")->setPlainText(QStringLiteral("  \n "));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            QCOMPARE(d->focusWidget(), TESS_CONTROL(QWidget, d, "txtReason"));
            TESS_CONTROL(QPlainTextEdit, d, "txtReason")->setPlainText(QStringLiteral("加班"));
            type->setCurrentIndex(1);
            // Index 0 is day 1, so index 9 gives the 10th, which sorts between the seeded 20th and
            // 2nd.
            TESS_CONTROL(QComboBox, d, "ComboD")->setCurrentIndex(9);
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
        });
        QVERIFY(closed);
        QCOMPARE(MsgBox::recordedTexts(), QStringList({ "请选择员工", "请输入奖罚原因" }));
        QCOMPARE(lines(),
            QStringList({ "02|乙|2006-03-31|奖励|全勤|细", "01|甲|2006-03-20|惩罚|迟到|细",
                "01|甲|2006-03-10|惩罚|加班| *", "01|甲|2006-03-02|惩罚|其他|细" }));
    }

    // A stored type other than 0 shows as a punishment; a NULL type must be chosen. Modify
    // preselects the record's day.
    void modifyTypes()
    {
        conn().exec(QStringLiteral("UPDATE Prize SET TypeId = NULL WHERE ID = ?"), { id(22) });
        open();
        man->grid()->selectRow(1);
        bool closed = edit("Cmd_Modi", [&](QDialog *d) {
            auto *type = TESS_CONTROL(QComboBox, d, "ComboType");
            QCOMPARE(type->currentIndex(), -1);
            QCOMPARE(TESS_CONTROL(QComboBox, d, "ComboD")->currentText(), QStringLiteral("20"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtName")->text(), QStringLiteral("甲"));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            QCOMPARE(d->focusWidget(), type);
            type->setCurrentIndex(0);
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
        });
        QVERIFY(closed);
        QCOMPARE(MsgBox::recordedTexts(), QStringList({ "请选择奖罚类型" }));
        QCOMPARE(lines().at(1), QStringLiteral("01|甲|2006-03-20|奖励|迟到|细 *"));

        // Record 23 holds type 5, shown as 惩罚; saving it without a change stores 1 in its place.
        man->grid()->selectRow(2);
        closed = edit("Cmd_Modi", [&](QDialog *d) {
            QCOMPARE(
                TESS_CONTROL(QComboBox, d, "ComboType")->currentText(), QStringLiteral("惩罚"));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
        });
        QVERIFY(closed);
        QCOMPARE(conn()
                     .scalar(QStringLiteral("SELECT TypeId FROM Prize WHERE ID = ?"), { id(23) })
                     .toInt(),
            1);
    }

    // A day the month lacks fails and writes nothing; a record deleted meanwhile writes
    // nothing, reloads without it, makes the first row current and closes without a message.
    void impossibleDayAndGoneRecord()
    {
        // The editor takes its day from today, so it starts on 31 even with April chosen.
        DateSelectors::setToday(QDate(2006, 5, 31));
        open();
        choose(TESS_CONTROL(QComboBox, man, "ComboM"), 3); // April
        bool closed = edit("Cmd_Add", [&](QDialog *d) {
            QCOMPARE(TESS_CONTROL(QComboBox, d, "ComboD")->currentText(), QStringLiteral("31"));
            queueEmployee(id(1), QStringLiteral("02"));
            QVERIFY(TESS_CLICK(d, "Cmd_Name"));
            TESS_CONTROL(QPlainTextEdit, d, "txtReason")->setPlainText(QStringLiteral("r"));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            QVERIFY(d->isVisible());
            TESS_CONTROL(QComboBox, d, "ComboD")->setCurrentIndex(29);
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
        });
        QVERIFY(closed);
        QCOMPARE(MsgBox::recordedTexts().size(), 1);
        QVERIFY(MsgBox::recordedTexts().first().contains(QStringLiteral("2006-4-31")));
        QCOMPARE(lines(), QStringList({ "02|乙|2006-04-30|奖励|r| *" }));
        // Four seeded rows plus the one saved; the refused 31st added none.
        QCOMPARE(rewards(), 5);

        choose(TESS_CONTROL(QComboBox, man, "ComboM"), 2); // March
        man->grid()->selectRow(2);
        closed = edit("Cmd_Modi", [&](QDialog *d) {
            // Deletes the record behind the open editor, so the save finds no row to update.
            conn().exec(QStringLiteral("DELETE FROM Prize WHERE ID = ?"), { id(23) });
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
        });
        QVERIFY(closed);
        QCOMPARE(MsgBox::recordedTexts().size(), 1);
        QCOMPARE(lines(),
            QStringList({ "02|乙|2006-03-31|奖励|全勤|细 *", "01|甲|2006-03-20|惩罚|迟到|细" }));
        QCOMPARE(rewards(), 4);
    }

    // Deletes from the end and then from the top of the list. The first answer declines, so four
    // rows remain. Removing the last row, index 2, makes the new last row current; removing row 0
    // makes the row that moves up current. The two rows left in the table are 22 and the unlisted
    // 24.
    void deleteKeepsAPlace()
    {
        open();
        man->grid()->selectRow(2);
        MsgBox::queueAnswers({ false, true, true });
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(rewards(), 4);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(lines(),
            QStringList({ "02|乙|2006-03-31|奖励|全勤|细", "01|甲|2006-03-20|惩罚|迟到|细 *" }));
        man->grid()->selectRow(0);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(lines(), QStringList({ "01|甲|2006-03-20|惩罚|迟到|细 *" }));
        QCOMPARE(rewards(), 2);
    }

private:
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user. The signal
    // is sent by hand so that slots connected to it run as well.
    static void choose(QComboBox *box, int index)
    {
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
};

// The generated main runs init and cleanup around each test slot. The moc include is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestRewards)
#include "tst_rewards.moc"
