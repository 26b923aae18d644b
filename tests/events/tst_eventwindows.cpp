#include "EventFixture.h"

#include "data/DbConn.h"
#include "data/TableRecord.h"
#include "data/TextValue.h"
#include "events/FrmDepTransMan.h"
#include "events/FrmEvaMan.h"
#include "events/FrmPrizeMan.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "widgets/DateSelectors.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QApplication>
#include <QComboBox>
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

#include <vector>

using namespace tess;
using namespace eventtest;

// What the three event list windows do alike, over one register, case by case for each
// window: "刷 新" and F5, a save that finds the row changed by another desk, a delete of a
// row changed meanwhile, Enter in an open selector, Tab in the editors' multi-line boxes.
//
// Sales(1)  Tech(2)  Plant(3)
// "01" 甲(11) in Tech "组长"; "02" 乙(12) in Plant; "03" 丙(13) in Plant
// Transfers, newest first: 乙 Sales→Plant 2006-03-07 "工人" (21), 甲 Sales→Tech 2006-02-01
// "组长" (22), 甲 Plant→Sales 2006-01-05 (23); each for the reason "因为".
// Evaluations, March 2006: 乙 by 甲 on the 31st "Q1" 90 (21), 甲 by 乙 on the 15th "面谈"
// 80 (22), 丙 by 甲 on the 1st "新人" 70 (23); 1 April: 甲 "四月" (24). Result "好".
// Rewards, March 2006: 乙 reward on the 31st "全勤" (21), 甲 punishment on the 20th "迟到"
// (22), 甲 TypeId 5 on the 2nd "其他" (23); detail "细". Today is 15 March 2006.

namespace {

enum class Window { Transfers, Evaluations, Rewards };

// A value stored in the database, as the test reads it.
struct Stored
{
    const char *table;
    const char *keyColumn;
    int key;
    const char *column;
    const char *afterReload; // after Yes and a second OK
    const char *otherwise; // while the question is asked, and after No
};

// A control of the editor and the text it shows.
struct Shows
{
    const char *control;
    const char *text;
};

struct ConflictCase
{
    const char *name;
    Window window;
    const char *table;
    const char *column; // the other desk changes row 21 here...
    QVariant theirs;
    const char *typedInto; // ...while the user types this into this box
    const char *typed;
    const char *question; // the question's line about the change
    std::vector<Shows> afterReload;
    std::vector<Stored> stored;
    const char *listedAfterSave; // row 21 in the list after Yes and OK
};

struct RefreshCase
{
    const char *name;
    Window window;
    int selected;
    void (*otherDesk)(DbConn &desk);
    QStringList before;
    QStringList after;
};

struct DeleteCase
{
    const char *name;
    Window window;
    const char *table;
    const char *column;
    QVariant theirs;
    const char *warning; // the first two lines
    const char *listedFirst;
};

// The multi-line boxes of each editor, and the control Tab moves to from each.
struct TabCase
{
    const char *name;
    Window window;
    const char *box;
    const char *next;
};

void setOn(DbConn &desk, const char *table, int row, const ColumnValues &values)
{
    otherSets(desk, QString::fromLatin1(table), id(row), values);
}

const std::vector<ConflictCase> &conflictCases()
{
    static const std::vector<ConflictCase> cases {
        { "transfer", Window::Transfers, "DepTrans", "Reason", QStringLiteral("调岗"), "txtTitle",
            "班长", "调转原因：其他用户改为“调岗”，您的是“因为”",
            { { "txtReason", "调岗" }, { "txtTitle", "班长" }, { "Lbl_OldDep", "Sales" },
                { "txtDep", "Plant" }, { "DtDate", "2006-03-07" } },
            { { "DepTrans", "ID", 21, "Title", "班长", "工人" },
                { "DepTrans", "ID", 21, "Reason", "调岗", "调岗" },
                // The employee moves only with a saved transfer.
                { "Employees", "EmpId", 12, "DepId", "20260101000000000003",
                    "20260101000000000003" },
                { "Employees", "EmpId", 12, "Title", "班长", "" } },
            "2006-03-07|02|乙|Sales|Plant|班长|调岗 *" },
        { "evaluation", Window::Evaluations, "Evaluation", "Score", 95, "txtResult", "很好",
            "考评分数：其他用户改为“95”，您的是“90”",
            { { "txtScore", "95" }, { "txtResult", "很好" }, { "txtName", "乙" },
                { "txtEvaName", "甲" }, { "ComboD", "31" } },
            { { "Evaluation", "ID", 21, "Score", "95", "95" },
                { "Evaluation", "ID", 21, "Result", "很好", "好" } },
            "02|乙|2006-03-31|Q1|很好|95|甲 *" },
        { "reward", Window::Rewards, "Prize", "TypeId", 1, "txtDetail", "加倍",
            "奖罚类型：其他用户改为“1”，您的是“0”",
            { { "ComboType", "惩罚" }, { "txtDetail", "加倍" }, { "txtReason", "全勤" } },
            { { "Prize", "ID", 21, "TypeId", "1", "1" },
                { "Prize", "ID", 21, "PDetail", "加倍", "细" } },
            "02|乙|2006-03-31|惩罚|全勤|加倍 *" },
    };
    return cases;
}

const std::vector<RefreshCase> &refreshCases()
{
    static const std::vector<RefreshCase> cases {
        { "transfer: a change and a delete", Window::Transfers, 1,
            [](DbConn &desk) {
                setOn(
                    desk, "DepTrans", 22, { { QStringLiteral("Reason"), QStringLiteral("调岗") } });
                desk.exec(QStringLiteral("DELETE FROM DepTrans WHERE ID = ?"), { id(21) });
            },
            { "2006-03-07|02|乙|Sales|Plant|工人|因为", "2006-02-01|01|甲|Sales|Tech|组长|因为 *",
                "2006-01-05|01|甲|Plant|Sales||因为" },
            { "2006-02-01|01|甲|Sales|Tech|组长|调岗 *", "2006-01-05|01|甲|Plant|Sales||因为" } },
        { "evaluation: a change and a delete", Window::Evaluations, 1,
            [](DbConn &desk) {
                setOn(desk, "Evaluation", 21,
                    { { QStringLiteral("Subject"), QStringLiteral("Q1复核") } });
                desk.exec(QStringLiteral("DELETE FROM Evaluation WHERE ID = ?"), { id(23) });
            },
            { "02|乙|2006-03-31|Q1|好|90|甲", "01|甲|2006-03-15|面谈|好|80|乙 *",
                "03|丙|2006-03-01|新人|好|70|甲" },
            { "02|乙|2006-03-31|Q1复核|好|90|甲", "01|甲|2006-03-15|面谈|好|80|乙 *" } },
        { "reward: a change and a new row", Window::Rewards, 1,
            [](DbConn &desk) {
                setOn(desk, "Prize", 22, { { QStringLiteral("PReason"), QStringLiteral("早退") } });
                tess::test::Seed(desk).reward(
                    id(12), QDate(2006, 3, 10), 0, QStringLiteral("加班"), { { "PDetail", "" } });
            },
            { "02|乙|2006-03-31|奖励|全勤|细", "01|甲|2006-03-20|惩罚|迟到|细 *",
                "01|甲|2006-03-02|惩罚|其他|细" },
            { "02|乙|2006-03-31|奖励|全勤|细", "01|甲|2006-03-20|惩罚|早退|细 *",
                "02|乙|2006-03-10|奖励|加班|", "01|甲|2006-03-02|惩罚|其他|细" } },
    };
    return cases;
}

// The transfer list has no such case: its delete moves the employee back and does not rest
// on what the row showed.
const std::vector<DeleteCase> &deleteCases()
{
    static const std::vector<DeleteCase> cases {
        { "evaluation", Window::Evaluations, "Evaluation", "Score", 95,
            "该记录已被其他用户修改，没有删除。\n考评分数：其他用户改为“95”，您的是“90”",
            "02|乙|2006-03-31|Q1|好|95|甲 *" },
        { "reward", Window::Rewards, "Prize", "PReason", QStringLiteral("全勤奖"),
            "该记录已被其他用户修改，没有删除。\n奖罚原因：其他用户改为“全勤奖”，您的是“全勤”",
            "02|乙|2006-03-31|奖励|全勤奖|细 *" },
    };
    return cases;
}

const std::vector<TabCase> &tabCases()
{
    static const std::vector<TabCase> cases {
        { "transfer: 调转原因", Window::Transfers, "txtReason", "DtDate" },
        { "evaluation: 总体评价", Window::Evaluations, "txtResult", "txtScore" },
        { "reward: 奖罚原因", Window::Rewards, "txtReason", "txtDetail" },
        { "reward: 详细说明", Window::Rewards, "txtDetail", "Cmd_OK" },
    };
    return cases;
}

// The editor's "确 定".
const char *okButton(Window window)
{
    return window == Window::Transfers ? "CmdOK" : "Cmd_OK";
}

// What a control shows, whatever its kind.
QString shownText(QWidget *w)
{
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *c = qobject_cast<QComboBox *>(w))
        return c->currentText();
    if (auto *d = qobject_cast<QDateEdit *>(w))
        return d->date().toString(Qt::ISODate);
    return QStringLiteral("<%1 shows no text>").arg(w->objectName());
}

// Types `text` into a box as the user would.
void typeInto(QDialog *d, const char *box, const QString &text)
{
    if (auto *p = d->findChild<QPlainTextEdit *>(QLatin1String(box)))
        p->setPlainText(text);
    else
        TESS_TYPE(d, box, text);
}

} // namespace

class TestEventWindows : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;
    QPointer<EventListWindow> man;

    DbConn &conn() { return DbConn::shared(); }
    QStringList lines() { return gridLines(man->grid()); }

    void open(Window window)
    {
        switch (window) {
        case Window::Transfers:
            man = gui.show(new FrmDepTransMan(session()));
            break;
        case Window::Evaluations:
            man = gui.show(new FrmEvaMan(session()));
            break;
        case Window::Rewards:
            man = gui.show(new FrmPrizeMan(session()));
            break;
        }
    }

    // Opens the editor with `button`, runs `act` inside it; returns whether it closed.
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

    QString stored(const Stored &s)
    {
        QSqlQuery q = conn().run(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                .arg(QLatin1String(s.column), QLatin1String(s.table), QLatin1String(s.keyColumn)),
            { id(s.key) });
        return q.next() ? textOf(q.value(0)) : QStringLiteral("<gone>");
    }
    int count(const char *table)
    {
        return conn()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table)))
            .toInt();
    }

    void seed()
    {
        tess::test::Seed seed(conn());
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, id(1));
        seed.department(QStringLiteral("Tech"), QStringLiteral("0"), {}, id(2));
        seed.department(QStringLiteral("Plant"), QStringLiteral("0"), {}, id(3));
        seed.employee(id(2), QStringLiteral("01"), QStringLiteral("甲"),
            { { QStringLiteral("Title"), QStringLiteral("组长") } }, id(11));
        seed.employee(id(3), QStringLiteral("02"), QStringLiteral("乙"), {}, id(12));
        seed.employee(id(3), QStringLiteral("03"), QStringLiteral("丙"), {}, id(13));
        const auto row = [&](const char *table, const ColumnValues &values) {
            TableRecord r = TableRecord::newRow(conn(), QString::fromLatin1(table));
            r.setValues(values);
            QVERIFY(r.save());
        };
        const auto transfer
            = [&](int n, int emp, int from, int to, const QDate &d, const char *title) {
                  row("DepTrans",
                      { { "ID", id(n) }, { "EmpId", id(emp) }, { "OrgDepId", id(from) },
                          { "NewDepId", id(to) }, { "Title", QString::fromUtf8(title) },
                          { "Reason", QStringLiteral("因为") }, { "TransDate", d } });
              };
        transfer(23, 11, 3, 1, QDate(2006, 1, 5), "");
        transfer(21, 12, 1, 3, QDate(2006, 3, 7), "工人");
        transfer(22, 11, 1, 2, QDate(2006, 2, 1), "组长");
        const auto evaluation = [&](int n, int emp, int by, const QDate &d, const char *subject,
                                    double score) {
            row("Evaluation",
                { { "ID", id(n) }, { "EmpId", id(emp) }, { "EvaDate", d },
                    { "Subject", QString::fromUtf8(subject) }, { "Result", QStringLiteral("好") },
                    { "Score", score }, { "EvaEmpId", id(by) } });
        };
        evaluation(23, 13, 11, QDate(2006, 3, 1), "新人", 70);
        evaluation(21, 12, 11, QDate(2006, 3, 31), "Q1", 90);
        evaluation(22, 11, 12, QDate(2006, 3, 15), "面谈", 80);
        evaluation(24, 11, 12, QDate(2006, 4, 1), "四月", 60);
        const auto reward = [&](int n, int emp, const QDate &d, int type, const char *reason) {
            row("Prize",
                { { "ID", id(n) }, { "EmpId", id(emp) }, { "PDate", d }, { "TypeId", type },
                    { "PReason", QString::fromUtf8(reason) },
                    { "PDetail", QStringLiteral("细") } });
        };
        reward(22, 11, QDate(2006, 3, 20), 1, "迟到");
        reward(21, 12, QDate(2006, 3, 31), 0, "全勤");
        reward(23, 11, QDate(2006, 3, 2), 5, "其他");
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        gui.init();
        DateSelectors::setToday(QDate(2006, 3, 15));
        seed();
    }
    void cleanup()
    {
        gui.cleanup();
        DateSelectors::setToday({});
        QVERIFY(!man);
    }

    // Another desk changes the first row while the editor is open; the user changes another
    // field. OK writes nothing and asks; Yes shows the other desk's value and keeps the
    // typed one, and the next OK saves both. No closes the editor and writes nothing.
    void changedByAnotherDeskAsksBeforeWriting_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("reload");
        for (int i = 0; i < int(conflictCases().size()); ++i) {
            QTest::addRow("%s, yes: reload", conflictCases()[i].name) << i << true;
            QTest::addRow("%s, no: cancel", conflictCases()[i].name) << i << false;
        }
    }
    void changedByAnotherDeskAsksBeforeWriting()
    {
        QFETCH(int, which);
        QFETCH(bool, reload);
        const ConflictCase &c = conflictCases()[which];
        open(c.window);
        man->grid()->selectRow(0);
        const auto other = otherDesk(gui.db());
        MsgBox::queueAnswer(reload);
        const bool closed = edit("Cmd_Modi", [&](QDialog *d) {
            setOn(*other, c.table, 21, { { QString::fromLatin1(c.column), c.theirs } });
            typeInto(d, c.typedInto, QString::fromUtf8(c.typed));
            QVERIFY(TESS_CLICK(d, okButton(c.window)));
            QCOMPARE(conflictQuestion(2),
                QStringLiteral("该记录已被其他用户修改，您的修改还没有保存。\n")
                    + QString::fromUtf8(c.question));
            for (const Stored &s : c.stored)
                QCOMPARE(stored(s), QString::fromUtf8(s.otherwise));
            if (!reload)
                return;
            QVERIFY(d->isVisible());
            for (const Shows &s : c.afterReload)
                QCOMPARE(shownText(TESS_CONTROL(QWidget, d, s.control)), QString::fromUtf8(s.text));
            QVERIFY(TESS_CLICK(d, okButton(c.window)));
        });
        QVERIFY(closed);
        for (const Stored &s : c.stored)
            QCOMPARE(stored(s), QString::fromUtf8(reload ? s.afterReload : s.otherwise));
        if (reload)
            QVERIFY2(lines().contains(QString::fromUtf8(c.listedAfterSave)),
                qPrintable(lines().join('\n')));
    }

    // "刷 新" and F5 read the rows again: what other desks changed, deleted and added shows,
    // and the selected row stays selected. Until then the window shows what it read.
    void refreshShowsWhatOtherDesksSaved_data()
    {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("byKey");
        for (int i = 0; i < int(refreshCases().size()); ++i) {
            QTest::addRow("%s, F5", refreshCases()[i].name) << i << true;
            QTest::addRow("%s, button", refreshCases()[i].name) << i << false;
        }
    }
    void refreshShowsWhatOtherDesksSaved()
    {
        QFETCH(int, which);
        QFETCH(bool, byKey);
        const RefreshCase &c = refreshCases()[which];
        open(c.window);
        QCOMPARE(TESS_CONTROL(QPushButton, man, "Cmd_Refresh")->text(), QStringLiteral("刷 新"));
        man->grid()->selectRow(c.selected);
        QCOMPARE(lines(), c.before);
        const auto other = otherDesk(gui.db());
        c.otherDesk(*other);
        QCOMPARE(lines(), c.before);
        QVERIFY(tess::test::refreshWindow(man, man->grid(), byKey));
        QCOMPARE(lines(), c.after);
        QVERIFY(MsgBox::recorded().isEmpty());
    }

    // Another desk changed the row the user chose to delete: nothing is deleted, the user is
    // told what changed and the list shows the row as it is now.
    void deleteOfARowChangedMeanwhileKeepsIt_data()
    {
        QTest::addColumn<int>("which");
        for (int i = 0; i < int(deleteCases().size()); ++i)
            QTest::addRow("%s", deleteCases()[i].name) << i;
    }
    void deleteOfARowChangedMeanwhileKeepsIt()
    {
        QFETCH(int, which);
        const DeleteCase &c = deleteCases()[which];
        open(c.window);
        const int before = count(c.table);
        const auto other = otherDesk(gui.db());
        setOn(*other, c.table, 21, { { QString::fromLatin1(c.column), c.theirs } });
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(MsgBox::recorded().size(), 2);
        QCOMPARE(MsgBox::recordedTexts().first(), QStringLiteral("确实要删除当前记录吗？"));
        QCOMPARE(MsgBox::recordedTexts().at(1).section(QLatin1Char('\n'), 0, 1),
            QString::fromUtf8(c.warning));
        QCOMPARE(count(c.table), before);
        QCOMPARE(lines().first(), QString::fromUtf8(c.listedFirst));
    }

    // Enter in the open month selector chooses the month there and goes no further: the list
    // shows that month and no editor opens. The next Enter adds.
    void enterInTheOpenMonthSelectorOnlyChooses_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<QStringList>("april");
        QTest::newRow("evaluations")
            << int(Window::Evaluations) << QStringList({ "01|甲|2006-04-01|四月|好|60|乙 *" });
        QTest::newRow("rewards") << int(Window::Rewards) << QStringList();
    }
    void enterInTheOpenMonthSelectorOnlyChooses()
    {
        QFETCH(int, window);
        QFETCH(QStringList, april);
        open(Window(window));
        QApplication::setActiveWindow(man);
        QTRY_VERIFY(man->isActiveWindow());
        auto *month = TESS_CONTROL(QComboBox, man, "ComboM");
        month->setFocus();
        month->showPopup();
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        QWidget *keys = popup->focusWidget() ? popup->focusWidget() : popup;
        QTest::keyClick(keys, Qt::Key_4);
        QTest::keyClick(keys, Qt::Key_Return);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(month->currentText(), QStringLiteral("4"));
        QCOMPARE(lines(), april);
        QCOMPARE(Modal::pending(), 0);
        Modal::queueHandler([](QDialog *) {});
        QTest::keyClick(month, Qt::Key_Return);
        QCOMPARE(Modal::pending(), 0);
    }

    // Tab moves on out of every multi-line box of the editors and types nothing there;
    // Ctrl+Tab types a tab.
    void tabMovesOnOutOfMultiLineBoxes_data()
    {
        QTest::addColumn<int>("which");
        for (int i = 0; i < int(tabCases().size()); ++i)
            QTest::addRow("%s", tabCases()[i].name) << i;
    }
    void tabMovesOnOutOfMultiLineBoxes()
    {
        QFETCH(int, which);
        const TabCase &c = tabCases()[which];
        open(c.window);
        edit("Cmd_Add", [&](QDialog *d) {
            d->show();
            QApplication::setActiveWindow(d);
            QTRY_VERIFY(d->isActiveWindow());
            auto *box = TESS_CONTROL(QPlainTextEdit, d, c.box);
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("ab"));
            QTest::keyClick(box, Qt::Key_Tab);
            QCOMPARE(d->focusWidget(), TESS_CONTROL(QWidget, d, c.next));
            QCOMPARE(box->toPlainText(), QStringLiteral("ab"));
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(box->toPlainText(), QStringLiteral("ab\t"));
            d->reject();
        });
    }
};

QTEST_MAIN(TestEventWindows)
#include "tst_eventwindows.moc"
