/*
 * Drives the evaluation list window and its editor through their controls, then checks the grid's
 * text, the recorded messages and the database. Before each test the day is pinned to 15 March
 * 2006 and the same four evaluations are saved, so the window opens on March with three of them.
 * Answers to message boxes, pickers and the editor are queued before the click that needs them,
 * since a modal dialog takes its handler while that click is still running. A picker inside the
 * editor is queued from within the editor's handler.
 */
#include "EventFixture.h"

#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/TextValue.h"
#include "events/FrmEvaMan.h"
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

// Sales(1)  Tech(2)  Tech/Dev(3)
// "01" 甲(11) in Sales, "02" 乙(12) in Tech, "03" 丙(13) in Dev
// March 2006: 乙 by 甲 on the 31st "Q1" 90 (21), 甲 by 乙 on the 15th "面谈" 80 (22),
// 丙 by 甲 on the 1st "新人" 70 (23); 1 April: 甲 (24, not in March).
class TestEvaluations : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;
    // Turns null when the window is destroyed, which cleanup() relies on to check that none is
    // left over.
    QPointer<FrmEvaMan> man;

    DbConn &conn() { return DbConn::shared(); }
    // Counts the whole table, whatever month or department the window shows.
    int evaluations()
    {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Evaluation")).toInt();
    }
    QStringList lines() { return gridLines(man->grid()); }
    void open(const Session &s = session()) { man = gui.show(new FrmEvaMan(s)); }
    QLineEdit *depBox() { return TESS_CONTROL(QLineEdit, man, "txtDep"); }

    // Clicks `button`, runs `act` inside the editor that opens and tells whether the editor was
    // closed when `act` ended. The result is also false when no editor opened. The handler holds
    // references to locals, so it has to run before this function returns, which the modal editor
    // ensures.
    bool edit(const char *button, const std::function<void(QDialog *)> &act)
    {
        bool closed = false;
        Modal::queueHandler([&](QDialog *d) {
            act(d);
            closed = !d->isVisible();
        });
        TESS_CLICK(man, button);
        return closed;
    }
    // A choice in a selector as the user makes it (also of the item already shown).
    static void choose(QComboBox *box, int index)
    {
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        gui.init();
        // Must come before the window is opened, which takes its month from this date.
        DateSelectors::setToday(QDate(2006, 3, 15));
        tess::test::Seed seed(conn());
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, id(1));
        seed.department(QStringLiteral("Tech"), QStringLiteral("0"), {}, id(2));
        seed.department(QStringLiteral("Dev"), id(2), {}, id(3));
        seed.employee(id(1), QStringLiteral("01"), QStringLiteral("甲"), {}, id(11));
        seed.employee(id(2), QStringLiteral("02"), QStringLiteral("乙"), {}, id(12));
        seed.employee(id(3), QStringLiteral("03"), QStringLiteral("丙"), {}, id(13));
        // Saves one evaluation of employee `emp` by employee `by`. The rows go in out of date
        // order, so the order seen in the list cannot come from the order of insertion.
        auto add = [&](int n, int emp, int by, const QDate &d, const char *subject, double score) {
            TableRecord r = TableRecord::newRow(conn(), QStringLiteral("Evaluation"));
            r.setValues({ { "ID", id(n) }, { "EmpId", id(emp) }, { "EvaDate", d },
                { "Subject", QString::fromUtf8(subject) }, { "Result", QStringLiteral("好") },
                { "Score", score }, { "EvaEmpId", id(by) } });
            r.save();
        };
        add(23, 13, 11, QDate(2006, 3, 1), "新人", 70);
        add(21, 12, 11, QDate(2006, 3, 31), "Q1", 90);
        add(22, 11, 12, QDate(2006, 3, 15), "面谈", 80);
        add(24, 11, 12, QDate(2006, 4, 1), "四月", 60);
    }
    void cleanup()
    {
        gui.cleanup();
        DateSelectors::setToday({});
        // Fails if the window survived gui.cleanup().
        QVERIFY(!man);
    }

    void listsTheMonthOfToday()
    {
        open();
        QCOMPARE(man->windowTitle(), QStringLiteral("员工考评信息管理"));
        QCOMPARE(TESS_CONTROL(QComboBox, man, "ComboY")->currentText(), QStringLiteral("2006"));
        QCOMPARE(TESS_CONTROL(QComboBox, man, "ComboM")->currentText(), QStringLiteral("3"));
        QCOMPARE(captions(man->grid()),
            QStringList({ "被考评人工号", "被考评人姓名", "考评日期", "考评主题", "总体评价",
                "考评分数", "考评人" }));
        // Newest first, with the first row current. The evaluation of 1 April is missing because
        // the month's end date is exclusive.
        QCOMPARE(lines(),
            QStringList({ "02|乙|2006-03-31|Q1|好|90|甲 *", "01|甲|2006-03-15|面谈|好|80|乙",
                "03|丙|2006-03-01|新人|好|70|甲" }));
        QVERIFY(depBox()->isReadOnly());
        QCOMPARE(depBox()->toolTip(), QStringLiteral("点击[Del]键清除"));
    }

    // The filter: the employees now in the department, not those of its sub-departments;
    // cancelling the picker or choosing the root keeps it; a new month keeps it; Delete in
    // the box clears it (also when empty) and reloads.
    void departmentFilter()
    {
        open();
        queueDepartment(id(2));
        QVERIFY(TESS_CLICK(man, "Cmd_Dep"));
        QCOMPARE(depBox()->text(), QStringLiteral("Tech"));
        // 丙 is in Dev, below Tech, and so drops out although the evaluation is from March.
        QCOMPARE(lines(), QStringList({ "02|乙|2006-03-31|Q1|好|90|甲 *" }));
        queueDepartment(QString());
        QVERIFY(TESS_CLICK(man, "Cmd_Dep"));
        queueDepartment(QStringLiteral("0"));
        QVERIFY(TESS_CLICK(man, "Cmd_Dep"));
        QCOMPARE(man->depFilter(), id(2));
        // Moves 甲 from Sales to Tech after the filter was set. April's only evaluation is of 甲, so
        // it can pass the filter only if the department is read from the employee as it is now.
        conn().exec(
            QStringLiteral("UPDATE Employees SET DepId = ? WHERE EmpId = ?"), { id(2), id(11) });
        choose(TESS_CONTROL(QComboBox, man, "ComboM"), 3); // April
        QCOMPARE(depBox()->text(), QStringLiteral("Tech"));
        QCOMPARE(lines(), QStringList({ "01|甲|2006-04-01|四月|好|60|乙 *" }));

        depBox()->setFocus();
        // Shift+Delete has to clear the box as well, although the box is read-only.
        QTest::keyClick(depBox(), Qt::Key_Delete, Qt::ShiftModifier);
        QCOMPARE(depBox()->text(), QString());
        QCOMPARE(man->depFilter(), QString());
        // An evaluation another desk adds shows at the next Delete, with the box already empty.
        tess::test::Seed(conn()).evaluation(
            id(13), QDate(2006, 4, 2), QStringLiteral("后加"), 1, id(11));
        // The keypad's period counts as Delete too. April then has two rows: the seeded one of 甲
        // and the new one of 丙.
        QTest::keyClick(depBox(), Qt::Key_Period, Qt::KeypadModifier);
        QCOMPARE(lines().size(), 2);
        // An ordinary letter leaves the list as it was.
        QTest::keyClick(depBox(), Qt::Key_A);
        QCOMPARE(lines().size(), 2);
    }

    void deleteKeepsAPlaceAndEmptyMonthRefuses()
    {
        open();
        man->grid()->selectRow(1);
        // Answers for two clicks: the first refuses and all four rows stay, the second deletes 甲's
        // row. The row below then moves up to index 1 and becomes current.
        MsgBox::queueAnswers({ false, true });
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(evaluations(), 4);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(lines(),
            QStringList({ "02|乙|2006-03-31|Q1|好|90|甲", "03|丙|2006-03-01|新人|好|70|甲 *" }));
        // Now the last row goes, so there is none below and the one above becomes current. Two
        // evaluations remain: 乙's of March and the one of April.
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(lines(), QStringList({ "02|乙|2006-03-31|Q1|好|90|甲 *" }));
        QCOMPARE(evaluations(), 2);

        choose(TESS_CONTROL(QComboBox, man, "ComboM"), 4); // May
        // The delete confirmations above were recorded too and would otherwise show up in the
        // comparison below.
        MsgBox::clearRecorded();
        QVERIFY(TESS_CLICK(man, "Cmd_Modi"));
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList({ "没有可修改的记录", "没有可删除的记录" }));
    }

    // The checks in their order; the score takes digits only; the evaluator defaults to the
    // logged-in user's employee; the new row is appended and current although the filter
    // would exclude it.
    void addChecksThenSaves()
    {
        open(session(id(12), QStringLiteral("乙")));
        queueDepartment(id(2));
        QVERIFY(TESS_CLICK(man, "Cmd_Dep"));
        const bool closed = edit("Cmd_Add", [&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("编辑考评信息"));
            auto *y = TESS_CONTROL(QComboBox, d, "ComboY");
            auto *m = TESS_CONTROL(QComboBox, d, "ComboM");
            auto *day = TESS_CONTROL(QComboBox, d, "ComboD");
            QCOMPARE(y->currentText(), QStringLiteral("2006"));
            QCOMPARE(m->currentText(), QStringLiteral("3"));
            QVERIFY(!y->isEnabled() && !m->isEnabled());
            QCOMPARE(day->count(), 31);
            QCOMPARE(day->currentText(), QStringLiteral("15"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtEvaName")->text(), QStringLiteral("乙"));

            // The first of five clicks on OK. Four are refused, each with one message: no
            // employee, a subject of spaces only, no score, and a score of zero. The fifth saves.
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            queueEmployee(id(1), QStringLiteral("01"));
            QVERIFY(TESS_CLICK(d, "Cmd_Name"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtDepName")->text(), QStringLiteral("Sales"));
            TESS_TYPE(d, "txtSubject", QStringLiteral("   "));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            QCOMPARE(d->focusWidget(), TESS_CONTROL(QWidget, d, "txtSubject"));
            TESS_TYPE(d, "txtSubject", QStringLiteral(" 年终 "));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            auto *score = TESS_CONTROL(QLineEdit, d, "txtScore");
            QCOMPARE(d->focusWidget(), score);
            // Of the five keys only the two zeros are taken, leaving "00". That is not empty but
            // is refused as a missing score, because its value is zero.
            QTest::keyClicks(score, QStringLiteral("0-a.0"));
            QCOMPARE(score->text(), QStringLiteral("00"));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            // "00" becomes "07", which is saved as the number 7.
            QTest::keyClick(score, Qt::Key_Backspace);
            QTest::keyClicks(score, QStringLiteral("7"));
            QCOMPARE(score->text(), QStringLiteral("07"));
            // Index 30 is day 31, which March has.
            day->setCurrentIndex(30);
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
        });
        QVERIFY(closed);
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList(
                { "请选择被考评人", "请输入考评主题", "请输入考评分数", "请输入考评分数" }));
        // 甲 belongs to Sales while the filter is Tech. The empty cell between the bars is the
        // overall result, which was not typed.
        QCOMPARE(lines(),
            QStringList({ "02|乙|2006-03-31|Q1|好|90|甲", "01|甲|2006-03-31| 年终 ||7|乙 *" }));
        // The seeded scores run from 60 to 90, so 7 finds just the new row. The subject must come
        // back with its outer spaces: they are ignored when checking for an empty one but not cut
        // off when saving.
        QSqlQuery q = conn().run(QStringLiteral(
            "SELECT EmpId, Subject, Score, EvaEmpId FROM Evaluation WHERE Score = 7"));
        QVERIFY(q.next());
        QCOMPARE(QStringList({ q.value(0).toString(), q.value(1).toString(), textOf(q.value(2)),
                     q.value(3).toString() }),
            QStringList({ id(11), " 年终 ", "7", id(12) }));
    }

    // Without a logged-in employee the evaluator must be chosen; the evaluator may be the
    // evaluated employee.
    void evaluatorMustBeChosen()
    {
        open();
        const bool closed = edit("Cmd_Add", [&](QDialog *d) {
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtEvaName")->text(), QString());
            queueEmployee(id(1), QStringLiteral("01"));
            QVERIFY(TESS_CLICK(d, "Cmd_Name"));
            TESS_TYPE(d, "txtSubject", QStringLiteral("自评"));
            TESS_TYPE(d, "txtScore", QStringLiteral("5"));
            // Everything but the evaluator is filled in, so this click yields the one message
            // expected below.
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            queueEmployee(id(1), QStringLiteral("01"));
            QVERIFY(TESS_CLICK(d, "Cmd_EvaName"));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
        });
        QVERIFY(closed);
        QCOMPARE(MsgBox::recordedTexts(), QStringList({ "请选择考评人" }));
        // The day was left alone, so the row carries the pinned 15th.
        QCOMPARE(lines().last(), QStringLiteral("01|甲|2006-03-15|自评||5|甲 *"));
    }

    // Modify keeps the list's year and month, preselects the row's day; a day the month
    // lacks fails with the failure message and writes nothing until another day is chosen.
    void modifyAndImpossibleDays()
    {
        open();
        choose(TESS_CONTROL(QComboBox, man, "ComboM"), 3); // April: 甲 "四月" on the 1st
        bool closed = edit("Cmd_Modi", [&](QDialog *d) {
            auto *day = TESS_CONTROL(QComboBox, d, "ComboD");
            QCOMPARE(TESS_CONTROL(QComboBox, d, "ComboM")->currentText(), QStringLiteral("4"));
            QCOMPARE(day->currentText(), QStringLiteral("1"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtScore")->text(), QStringLiteral("60"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtEvaName")->text(), QStringLiteral("乙"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtDepName")->text(), QStringLiteral("Sales"));
            // Index 30 is 31 April, which does not exist: the save fails and the editor stays open
            // with its input. Index 29, the 30th, then goes through.
            day->setCurrentIndex(30);
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            QVERIFY(d->isVisible());
            day->setCurrentIndex(29);
            // A quote and a percent sign have to reach the database and the list unchanged.
            TESS_CONTROL(QPlainTextEdit, d, "txtResult")->setPlainText(QStringLiteral("改'%"));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
        });
        QVERIFY(closed);
        QCOMPARE(MsgBox::recordedTexts().size(), 1);
        // The message names the date as the selectors spell it, without padding.
        QVERIFY2(MsgBox::recordedTexts().first().contains(QStringLiteral("2006-4-31")),
            qPrintable(MsgBox::recordedTexts().first()));
        QCOMPARE(lines(), QStringList({ "01|甲|2006-04-30|四月|改'%|60|乙 *" }));
        // Compares the stored date in the form the current backend's dialect gives it, so the
        // check does not depend on one database.
        QCOMPARE(conn()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM Evaluation WHERE EvaDate = ?"),
                         { conn().dialect().dateValue(QDate(2006, 4, 30)) })
                     .toInt(),
            1);

        // Deleted by another desk meanwhile: the failure, nothing written, the editor open.
        closed = edit("Cmd_Modi", [&](QDialog *d) {
            // Runs while the editor is open, after it has read the row, so the save finds nothing
            // to update.
            conn().exec(QStringLiteral("DELETE FROM Evaluation WHERE ID = ?"), { id(24) });
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
        });
        QVERIFY(!closed);
        QCOMPARE(MsgBox::recordedTexts().last(),
            QStringLiteral("要修改的记录已不存在（可能已被其他用户删除），没有保存"));
        // Four were seeded and one was deleted; a fourth here would mean the save had inserted the
        // row again.
        QCOMPARE(evaluations(), 3);
    }

    // Enter opens the editor to add, Esc closes the window.
    void enterAddsEscCloses()
    {
        open();
        QApplication::setActiveWindow(man);
        // Key events depend on focus, and activation may arrive late, so the test waits for it.
        QTRY_VERIFY(man->isActiveWindow());
        man->grid()->setFocus();
        // The editor opened by Enter must find EditFlag at 0.
        Modal::queueHandler([](QDialog *) { QCOMPARE(Const::EditFlag, qint16(0)); });
        QTest::keyClick(man->grid(), Qt::Key_Return);
        // Nothing pending means the handler was used, so the editor did open; without this check
        // an ignored Enter would go unnoticed.
        QCOMPARE(Modal::pending(), 0);
        QTest::keyClick(man->grid(), Qt::Key_Escape);
        QVERIFY(!man->isVisible());
    }
};

QTEST_MAIN(TestEvaluations)
#include "tst_evaluations.moc"
