/*
 * Drives the employee query window as a user would and checks what comes back from the seeded
 * database. Before each case a small set of departments and employees is written; the case then
 * sets criteria, clicks the query button and compares the grid, the count and average labels, the
 * dossier tabs or an exported file with known values. Answers for file dialogs, message boxes and
 * modal dialogs are queued before the click that opens them, because the click does not return
 * until they are done. Recorded message boxes pile up within a case until they are cleared, so
 * checks on their number depend on that order.
 */
#include "data/SheetCheck.h"
#include "data/EmployeeQuery.h"
#include "data/SheetReader.h"

#include "Windows.h"
#include "app/FrmMain.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "data/RowSet.h"
#include "departments/FrmDepSel.h"
#include "query/FrmEmpQuery.h"
#include "support/Gui.h"
#include "support/Seed.h"
#include "support/SmallDisk.h"
#include "widgets/DepTree.h"
#include "widgets/FileDialogs.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"
#include "widgets/PhotoView.h"
#include "widgets/Progress.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <unistd.h>

using namespace tess;
using tess::test::Seed;

namespace {

QStringList headers(QTableView *view)
{
    QStringList out;
    for (int c = 0; c < view->model()->columnCount(); ++c)
        out << view->model()->headerData(c, Qt::Horizontal).toString();
    return out;
}

// The texts of one grid column, top to bottom.
QStringList cells(QTableView *view, int column)
{
    QStringList out;
    for (int r = 0; r < view->model()->rowCount(); ++r)
        out << view->model()->index(r, column).data().toString();
    return out;
}

// The format is named outright because a memory buffer has no file name from which QImage could
// infer one. The size and colour do not matter; the bytes only have to decode as a picture.
QByteArray pngBytes()
{
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// 总部(hq)            E01 张伟 3000, E02 李娜 (no salary)
//   财务部(fin)       E03 王伟 5000.5, superior 张伟, photo, two transfers, evaluated by 李娜
// 销售部(sales)       E10 赵敏 (left: state 4)
class TestEmpQuery : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;
    // Lives for one case: made in init() once the GUI fixture is up, and released in cleanup()
    // before that fixture is taken down.
    std::unique_ptr<Seed> seed;
    // Record identifiers returned by the seed, not badge numbers. They serve as foreign keys, as
    // the key for finding a department in the tree and as parameters of direct SQL, and
    // addSample() sets them anew for each case.
    QString hq, fin, sales, zhang, li, wang, zhao;

    DbConn &conn() { return DbConn::shared(); }

    // The window starts with an empty result, so a case that needs rows must call query() first.
    FrmEmpQuery *open() { return gui.show(new FrmEmpQuery(gui.session(), gui.dir())); }

    // The order matters: a department must exist before its identifier is passed as a parent, and
    // E01 and E02 before E03 names one as superior and the other as evaluator.
    void addSample()
    {
        hq = seed->department(QStringLiteral("总部"));
        fin = seed->department(QStringLiteral("财务部"), hq);
        sales = seed->department(QStringLiteral("销售部"));
        // The birth dates of E01 and E02 are one day apart, and so are their hire dates. A bound
        // that wrongly left out its own day, or took in the next one, would therefore change the
        // result.
        zhang = seed->employee(hq, QStringLiteral("E01"), QStringLiteral("张伟"),
            { { QStringLiteral("Salary"), 3000.0 },
                { QStringLiteral("Birth"), QStringLiteral("1980-12-31") },
                { QStringLiteral("HireDate"), QStringLiteral("2001-05-01") } });
        li = seed->employee(hq, QStringLiteral("E02"), QStringLiteral("李娜"),
            { { QStringLiteral("Sex"), QStringLiteral("女") },
                { QStringLiteral("Birth"), QStringLiteral("1981-01-01") },
                { QStringLiteral("HireDate"), QStringLiteral("2001-05-02") } });
        // The memo looks like markup so that a label rendering rich text would be caught, and the
        // salary has a fraction so that rounding would show in the dossier and the average.
        wang = seed->employee(fin, QStringLiteral("E03"), QStringLiteral("王伟"),
            { { QStringLiteral("Salary"), 5000.5 }, { QStringLiteral("UpperId"), zhang },
                { QStringLiteral("Nationality"), QStringLiteral("汉族") },
                { QStringLiteral("Memo1"), QStringLiteral("<b>不是标记</b>") },
                { QStringLiteral("Photo"), pngBytes() } });
        // State 4 is shown as 离职人员 and is the fourth entry of the state box, index 3.
        zhao = seed->employee(sales, QStringLiteral("E10"), QStringLiteral("赵敏"),
            { { QStringLiteral("State"), 4 }, { QStringLiteral("Sex"), QStringLiteral("女") } });
        // The older transfer is written first, so a grid that merely kept insertion order would
        // fail the check for newest first.
        seed->transfer(wang, sales, hq, QDate(2019, 1, 1));
        seed->transfer(wang, hq, fin, QDate(2021, 6, 1));
        seed->evaluation(wang, QDate(2022, 1, 1), QStringLiteral("年终考评"), 95, li);
        seed->reward(wang, QDate(2022, 2, 1), 0, QStringLiteral("先进"));
        seed->family(wang, QStringLiteral("王父"));
    }

    // QVERIFY returns only from the function it stands in. A failed click marks the case as
    // failed, but the caller still runs on to its next line.
    static void query(FrmEmpQuery *w) { QVERIFY(TESS_CLICK(w, "Cmd_Query")); }
    static QString label(FrmEmpQuery *w, const char *name)
    {
        return TESS_CONTROL(QLabel, w, name)->text();
    }
    static QStringList badges(FrmEmpQuery *w) { return cells(w->grid(), 0); }
    static void tick(FrmEmpQuery *w, const char *date, const QDate &day)
    {
        // The tick box carries the date box's name with "Tick" added, so DtBirth2 is switched on
        // by DtBirth2Tick. An unticked date box is disabled in a new window.
        TESS_CONTROL(QCheckBox, w, (QByteArray(date) + "Tick").constData())->setChecked(true);
        TESS_CONTROL(QDateEdit, w, date)->setDate(day);
    }
    // Clicks Cancel on the progress dialog as soon as it shows.
    static void cancelProgressWhenShown()
    {
        // A timer is needed because the click that starts the work blocks until it ends; the
        // timeout is delivered while that work processes events. This must therefore be called
        // before the click, and once for each operation to be cancelled.
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, timer, [timer] {
            for (QWidget *top : QApplication::topLevelWidgets()) {
                // The dialog can exist before it is shown, so only a visible one counts. Until
                // then the zero-interval timer simply looks again on its next turn.
                if (auto *d = qobject_cast<QProgressDialog *>(top); d && d->isVisible()) {
                    QTest::mouseClick(d->findChild<QPushButton *>(), Qt::LeftButton);
                    // Ends the polling after one click. Deletion is deferred because this code is
                    // still running inside the timer's own signal.
                    timer->deleteLater();
                    return;
                }
            }
        });
        timer->start(0);
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    // Qt Test calls this before each case and also before each data row. Exact counts such as four
    // employees in all rely on starting from the sample alone.
    void init()
    {
        gui.init();
        seed = std::make_unique<Seed>(conn());
        addSample();
    }
    void cleanup()
    {
        // Undoes the zero delay set by the cancel case. It stands here and not at the end of that
        // case because cleanup() also runs after a failed check has returned early.
        Progress::setShowDelay(-1);
        seed.reset();
        gui.cleanup();
    }

    void dateBoundsFollowTheDepartmentInTheTabOrder()
    {
        FrmEmpQuery *w = open();
        // The focus chain from the department button on, as Tab walks it (a date box's own
        // Tab moves between its year, month and day first).
        QStringList order;
        QWidget *at = TESS_CONTROL(QWidget, w, "Cmd_Dep");
        // The focus chain is a ring that also holds widgets Tab does not stop at. Reaching the
        // window again ends the walk if fewer than nine names turn up, so a missing control gives
        // a failed comparison and not an endless loop.
        while (order.size() < 9 && (at = at->nextInFocusChain()) != w) {
            // Names beginning with qt_ belong to Qt's inner widgets, such as the line edit inside
            // a date box, and would otherwise appear between the controls being checked.
            if ((at->focusPolicy() & Qt::TabFocus) && !at->objectName().startsWith("qt_"))
                order << at->objectName();
        }
        // Four date boxes, each preceded by its tick box, make eight names; the state box is the
        // ninth, which is why the walk stops at nine.
        QStringList expected;
        for (const char *date : { "DtBirth1", "DtBirth2", "DtHireDate1", "DtHireDate2" })
            expected << QString::fromLatin1(date) + "Tick" << QString::fromLatin1(date);
        QCOMPARE(order, expected << QStringLiteral("ComboState"));
    }

    void opensFromTheMenuAndTheToolbar()
    {
        auto *main = gui.show(new FrmMain(gui.session(), gui.settings(), programWindows()));
        auto *command = main->findChild<QAction *>(QStringLiteral("mnu_3"));
        QVERIFY(command && command->isEnabled());
        QCOMPARE(command->text(), QStringLiteral("综合信息查询"));
        QVERIFY(main->findChild<QToolButton *>(QStringLiteral("Query"))->isEnabled());
        command->trigger();
        auto *w = qobject_cast<FrmEmpQuery *>(main->openWindow(WindowId::EmpQuery));
        // The parent check shows that the window was placed inside the main window's MDI area and
        // is not a free top-level window.
        QVERIFY(w && qobject_cast<QMdiSubWindow *>(w->parentWidget()));
        QTest::mouseClick(main->findChild<QToolButton *>(QStringLiteral("Query")), Qt::LeftButton);
        // The toolbar button must bring back the window the menu already opened, not create a
        // second one.
        QCOMPARE(main->openWindow(WindowId::EmpQuery), w);
        QVERIFY(TESS_CLICK(w, "Cmd_Back"));
        // Polled because the main window may forget the closed window only after further events
        // have been processed.
        QTRY_VERIFY(!main->openWindow(WindowId::EmpQuery));
    }

    void opensWithItsCaptionsAndAnEmptyResult()
    {
        FrmEmpQuery *w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("员工信息查询"));
        auto *tabs = TESS_CONTROL(QTabWidget, w, "SSTab1");
        QStringList titles;
        for (int i = 0; i < tabs->count(); ++i)
            titles << tabs->tabText(i);
        QCOMPARE(titles,
            (QStringList {
                "员工记录", "基本信息", "社会关系记录", "部门调转记录", "考评记录", "奖罚记录" }));
        QCOMPARE(tabs->currentIndex(), 0);
        QCOMPARE(headers(w->grid()),
            (QStringList { "工号", "姓名", "性别", "出生日期", "民族", "政治面貌", "文化程度",
                "所在部门", "到岗日期", "工作岗位", "职务", "基本工资", "备注", "状态" }));
        QCOMPARE(headers(TESS_CONTROL(QTableView, w, "dg_Family")),
            (QStringList { "姓名", "性别", "年龄", "与本人关系", "工作单位" }));
        QCOMPARE(headers(TESS_CONTROL(QTableView, w, "dg_DepTrans")),
            (QStringList { "调转日期", "原部门名称", "新部门名称", "新职位", "调转原因" }));
        QCOMPARE(headers(TESS_CONTROL(QTableView, w, "dg_Eva")),
            (QStringList { "考评日期", "考评主题", "总体评价", "考评分数", "考评人" }));
        QCOMPARE(headers(TESS_CONTROL(QTableView, w, "dg_Prize")),
            (QStringList { "奖罚日期", "奖罚类型", "奖罚原因", "详细说明" }));
        QCOMPARE(w->grid()->model()->rowCount(), 0);
        QCOMPARE(label(w, "Lab_EmpCount"), QStringLiteral("0"));
        QCOMPARE(label(w, "Lab_AvgSalary"), QStringLiteral("0"));
        QCOMPARE(TESS_CONTROL(QPushButton, w, "Cmd_Back")->text(), QStringLiteral("返  回"));
        QCOMPARE(TESS_CONTROL(QPushButton, w, "Cmd_Export")->text(), QStringLiteral("导出到Excel"));
        QVERIFY(TESS_CONTROL(QLineEdit, w, "txtDep")->isReadOnly());
        // Index -1 means that nothing is chosen, so a fresh window does not filter by sex.
        QCOMPARE(TESS_CONTROL(QComboBox, w, "ComboSex")->currentIndex(), -1);
        QCOMPARE(TESS_CONTROL(QComboBox, w, "ComboState")->count(), 6);
        QCOMPARE(TESS_CONTROL(QComboBox, w, "ComboState")->itemText(5), QStringLiteral("退休人员"));
        for (const char *date : { "DtBirth1", "DtBirth2", "DtHireDate1", "DtHireDate2" })
            QVERIFY2(!TESS_CONTROL(QDateEdit, w, date)->isEnabled(), date);
        // The dossier before any query: empty labels, no photo.
        tabs->setCurrentIndex(1);
        QCOMPARE(label(w, "Lbl_BadgeID"), QString());
        QVERIFY(!TESS_CONTROL(PhotoView, w, "Image1")->hasPicture());
        // Nothing to export yet.
        QVERIFY(TESS_CLICK(w, "Cmd_Export"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("没有可导出的数据") });
        // The export refuses an empty result before it asks for a file name, so no file dialog may
        // have been recorded.
        QCOMPARE(FileDialogs::recorded().size(), 0);
    }

    void criteriaCountAndAverage()
    {
        FrmEmpQuery *w = open();
        query(w);
        QCOMPARE(badges(w), (QStringList { "E01", "E02", "E03", "E10" }));
        QCOMPARE(label(w, "Lab_EmpCount"), QStringLiteral("4"));
        // Only employees with a salary enter the average: (3000 + 5000.5) / 2 = 4000.25. Counting
        // the two without one as zero would give 8000.5 / 4 = 2000.125.
        QCOMPARE(label(w, "Lab_AvgSalary"), QStringLiteral("4000.25"));
        QCOMPARE(cells(w->grid(), 7), (QStringList { "总部", "总部", "财务部", "销售部" }));
        QCOMPARE(
            cells(w->grid(), 13), (QStringList { "在职人员", "在职人员", "在职人员", "离职人员" }));

        // The blanks around the name are trimmed and the rest matches anywhere in the name, here
        // as the last character of both E01's and E03's.
        TESS_TYPE(w, "txtEmpName", QStringLiteral("  伟 "));
        query(w);
        QCOMPARE(badges(w), (QStringList { "E01", "E03" }));
        QCOMPARE(label(w, "Lab_AvgSalary"), QStringLiteral("4000.25"));

        // A name of blanks only must act as no criterion at all; otherwise the query by sex below
        // would find nobody.
        TESS_TYPE(w, "txtEmpName", QStringLiteral("   "));
        TESS_CONTROL(QComboBox, w, "ComboSex")->setCurrentIndex(1);
        query(w);
        QCOMPARE(badges(w), (QStringList { "E02", "E10" }));
        QCOMPARE(label(w, "Lab_AvgSalary"), QStringLiteral("0")); // no salaries at all

        // The sex chosen above still applies, so criteria are combined: of the two women only E10
        // has left.
        TESS_CONTROL(QComboBox, w, "ComboState")->setCurrentIndex(3);
        query(w);
        QCOMPARE(badges(w), QStringList { "E10" });

        // Only the second birth date: on or before it, the day itself included.
        QVERIFY(TESS_CLICK(w, "Cmd_Clear"));
        QCOMPARE(badges(w), QStringList { "E10" }); // the result stays until the next query
        tick(w, "DtBirth2", QDate(1980, 12, 31));
        query(w);
        QCOMPARE(badges(w), QStringList { "E01" });
        // A from-date after the to-date finds nobody.
        tick(w, "DtBirth1", QDate(1981, 1, 1));
        query(w);
        QCOMPARE(badges(w), QStringList());
        QCOMPARE(label(w, "Lab_EmpCount"), QStringLiteral("0"));
        QCOMPARE(label(w, "Lab_AvgSalary"), QStringLiteral("0"));
        QVERIFY(TESS_CLICK(w, "Cmd_Clear"));
        for (const char *date : { "DtBirth1Tick", "DtBirth2Tick" })
            QVERIFY(!TESS_CONTROL(QCheckBox, w, date)->isChecked());
        // Both bounds on the same day must still find whoever was hired on it. E01, hired one day
        // earlier, must stay out.
        tick(w, "DtHireDate1", QDate(2001, 5, 2));
        tick(w, "DtHireDate2", QDate(2001, 5, 2));
        query(w);
        QCOMPARE(badges(w), QStringList { "E02" });
        // None of the queries above may raise a message, not even the one whose from-date lies
        // after its to-date.
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
    }

    void departmentStaysUntilCleared()
    {
        FrmEmpQuery *w = open();
        auto choose = [&](const QString &depId, const char *button) {
            // The handler is queued first because the department dialog is modal and the click
            // below returns only after it has closed. An empty identifier leaves the tree's
            // selection as the dialog opened it.
            Modal::queueHandler([=](QDialog *d) {
                QTreeWidget *tree = static_cast<FrmDepSel *>(d)->tree();
                // Tree nodes are looked up by the letter a followed by the department identifier,
                // so "0" finds the root as "a0".
                if (!depId.isEmpty())
                    tree->setCurrentItem(DepTree::find(tree, QLatin1Char('a') + depId));
                TESS_CLICK(d, button);
            });
            QVERIFY(TESS_CLICK(w, "Cmd_Dep"));
        };
        choose(hq, "Cmd_OK");
        QCOMPARE(TESS_CONTROL(QLineEdit, w, "txtDep")->text(), QStringLiteral("总部"));
        query(w);
        // Only those filed directly under it, not its sub-department's.
        QCOMPARE(badges(w), (QStringList { "E01", "E02" }));
        // Neither cancelling nor confirming the root may disturb the earlier choice; the query
        // that follows must still be limited to 总部.
        choose({}, "Cmd_Cancel");
        choose(QStringLiteral("0"), "Cmd_OK"); // the root: nothing chosen
        query(w);
        QCOMPARE(badges(w), (QStringList { "E01", "E02" }));
        QCOMPARE(TESS_CONTROL(QLineEdit, w, "txtDep")->text(), QStringLiteral("总部"));
        QVERIFY(TESS_CLICK(w, "Cmd_Clear"));
        QCOMPARE(TESS_CONTROL(QLineEdit, w, "txtDep")->text(), QString());
        query(w);
        QCOMPARE(badges(w).size(), 4);
    }

    void dossierFollowsTheCurrentRow()
    {
        FrmEmpQuery *w = open();
        auto *tabs = TESS_CONTROL(QTabWidget, w, "SSTab1");
        // E0 leaves out E10, so the rows are E01, E02 and E03, and row 2 below is E03, the
        // employee with the full dossier.
        TESS_TYPE(w, "txtBadgeID", QStringLiteral("E0"));
        query(w);
        w->grid()->selectRow(2); // 王伟
        QCOMPARE(w->rsQuery().value(QStringLiteral("工号")).toString(), QStringLiteral("E03"));
        tabs->setCurrentIndex(1);
        QCOMPARE(label(w, "Lbl_BadgeID"), QStringLiteral("E03"));
        QCOMPARE(label(w, "Lbl_EmpName"), QStringLiteral("王伟"));
        QCOMPARE(label(w, "Lbl_Upper"), QStringLiteral("张伟"));
        QCOMPARE(label(w, "Lbl_DepName"), QStringLiteral("财务部"));
        QCOMPARE(label(w, "Lbl_Salary"), QStringLiteral("5000.5"));
        QCOMPARE(label(w, "Lbl_State"), QStringLiteral("在职人员"));
        QCOMPARE(label(w, "Lbl_Nationality"), QStringLiteral("汉族"));
        QCOMPARE(label(w, "Lbl_Memo"), QStringLiteral("<b>不是标记</b>"));
        QCOMPARE(TESS_CONTROL(QLabel, w, "Lbl_Memo")->textFormat(), Qt::PlainText);
        QVERIFY(TESS_CONTROL(PhotoView, w, "Image1")->hasPicture());

        tabs->setCurrentIndex(3);
        auto *trans = TESS_CONTROL(QTableView, w, "dg_DepTrans");
        // Read the three columns row by row: in 2021 from 总部 to 财务部, in 2019 from 销售部 to 总部.
        QCOMPARE(cells(trans, 0), (QStringList { "2021-06-01", "2019-01-01" }));
        QCOMPARE(cells(trans, 1), (QStringList { "总部", "销售部" }));
        QCOMPARE(cells(trans, 2), (QStringList { "财务部", "总部" }));
        tabs->setCurrentIndex(4);
        // The evaluation was stored with the evaluator's identifier; the grid has to show the name
        // that belongs to it.
        QCOMPARE(cells(TESS_CONTROL(QTableView, w, "dg_Eva"), 4), QStringList { "李娜" });
        tabs->setCurrentIndex(5);
        QCOMPARE(cells(TESS_CONTROL(QTableView, w, "dg_Prize"), 1), QStringList { "奖励" });
        tabs->setCurrentIndex(2);
        auto *family = TESS_CONTROL(QTableView, w, "dg_Family");
        QCOMPARE(cells(family, 0), QStringList { "王父" });

        // Another row on tab 0 changes nothing until a tab is shown again.
        tabs->setCurrentIndex(0);
        w->grid()->selectRow(0);
        // The family grid still shows E03 although E01 is now selected, because the dossier is
        // loaded when a tab is shown and not when the row changes.
        QCOMPARE(cells(family, 0), QStringList { "王父" });
        tabs->setCurrentIndex(2);
        QCOMPARE(cells(family, 0), QStringList());
        // A query refreshes the tab showing; one that finds nobody empties it.
        TESS_TYPE(w, "txtBadgeID", QStringLiteral("E03"));
        query(w);
        QCOMPARE(cells(family, 0), QStringList { "王父" });
        TESS_TYPE(w, "txtBadgeID", QStringLiteral("无此人"));
        query(w);
        QCOMPARE(family->model()->rowCount(), 0);
        tabs->setCurrentIndex(1);
        QCOMPARE(label(w, "Lbl_EmpName"), QString());
        QVERIFY(!TESS_CONTROL(PhotoView, w, "Image1")->hasPicture());
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
    }

    void dossierOfAPhotoThatIsNoPictureAndOfAVanishedEmployee()
    {
        // Written past the window by direct SQL to get bytes that no image reader can decode. The
        // photo box must stay empty while the text fields still fill.
        conn().exec(QStringLiteral("UPDATE Employees SET Photo = ? WHERE EmpId = ?"),
            { QByteArray("not a picture"), wang });
        FrmEmpQuery *w = open();
        TESS_TYPE(w, "txtBadgeID", QStringLiteral("E03"));
        query(w);
        auto *tabs = TESS_CONTROL(QTabWidget, w, "SSTab1");
        tabs->setCurrentIndex(1);
        QCOMPARE(label(w, "Lbl_EmpName"), QStringLiteral("王伟"));
        QVERIFY(!TESS_CONTROL(PhotoView, w, "Image1")->hasPicture());
        // Gone since the query: an empty record.
        tabs->setCurrentIndex(0);
        // The grid keeps its row from the earlier query, but the dossier is read again when its
        // tab is shown. The case goes back to tab 0 first so that returning to tab 1 triggers that
        // reading.
        conn().exec(QStringLiteral("DELETE FROM Employees WHERE EmpId = ?"), { wang });
        tabs->setCurrentIndex(1);
        QCOMPARE(label(w, "Lbl_EmpName"), QString());
        QCOMPARE(label(w, "Lbl_Upper"), QString());
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
    }

    void failedQueryKeepsThePreviousResult()
    {
        FrmEmpQuery *w = open();
        query(w);
        QCOMPARE(badges(w).size(), 4);
        // Renaming a table the query needs makes the database itself refuse the statement, which
        // is a real failure and not a simulated one.
        conn().exec(QStringLiteral("ALTER TABLE Departments RENAME TO Departments_away"));
        TESS_TYPE(w, "txtBadgeID", QStringLiteral("E01"));
        query(w);
        // Renamed back before anything is checked: a failed check returns from the case at once
        // and would leave the table missing for the cases after it.
        conn().exec(QStringLiteral("ALTER TABLE Departments_away RENAME TO Departments"));
        QCOMPARE(MsgBox::recorded().size(), 1);
        QCOMPARE(MsgBox::recorded().at(0).kind, MsgBox::Kind::Warning);
        QVERIFY2(MsgBox::recordedTexts().at(0).contains(
                     QStringLiteral("departments"), Qt::CaseInsensitive),
            qPrintable(MsgBox::recordedTexts().at(0)));
        QCOMPARE(badges(w).size(), 4);
        QCOMPARE(label(w, "Lab_EmpCount"), QStringLiteral("4"));
        // The same criteria work once the table is back, so the failure left neither the
        // connection nor the window unusable.
        query(w);
        QCOMPARE(badges(w), QStringList { "E01" });
    }

    void exportWritesTheResult_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("xls") << "员工.xls";
        QTest::newRow("xlsx") << "员工.xlsx";
    }
    void exportWritesTheResult()
    {
        QFETCH(QString, name);
        FrmEmpQuery *w = open();
        query(w);
        const QString file = QDir(gui.dir()).filePath(name);
        FileDialogs::queueFileName(file);
        QVERIFY(TESS_CLICK(w, "Cmd_Export"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("导出成功！") });
        QCOMPARE(MsgBox::recorded().at(0).kind, MsgBox::Kind::Information);
        QCOMPARE(FileDialogs::recorded().size(), 1);
        const FileDialogs::Shown shown = FileDialogs::recorded().at(0);
        QCOMPARE(shown.mode, FileDialogs::Mode::Save);
        QCOMPARE(shown.filter,
            QStringLiteral("Microsoft Excel文件(*.xls);;Microsoft Excel 2007文件(*.xlsx);;"
                           "所有文件(*.*)"));
        QCOMPARE(shown.defaultSuffix, QStringLiteral("xls"));
        // The file is read back and compared with the result the window holds; an empty text means
        // that no difference was found.
        const QString problems
            = test::sheetProblems(test::checkSheet(file, &w->rsQuery()), w->rsQuery());
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        // A cancelled dialog: nothing at all.
        MsgBox::clearRecorded();
        // An empty file name stands for a cancelled dialog.
        FileDialogs::queueFileName(QString());
        QVERIFY(TESS_CLICK(w, "Cmd_Export"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
    }

    // The filter the user chose decides the suffix of a name typed without one, and the
    // file's format follows its suffix; a suffix the user typed that the filters offer is
    // followed, even against the chosen filter.
    void exportFormatFollowsTheChosenFilter_data()
    {
        // Each row gives the name the user typed, the filter chosen in the dialog and the name of
        // the file that must exist afterwards.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        const QString xls = QStringLiteral("Microsoft Excel文件(*.xls)");
        const QString xlsx = QStringLiteral("Microsoft Excel 2007文件(*.xlsx)");
        const QString all = QStringLiteral("所有文件(*.*)");
        QTest::newRow("bare name, .xlsx chosen") << "名单" << xlsx << "名单.xlsx";
        QTest::newRow("bare name, .xls chosen") << "名单" << xls << "名单.xls";
        // This filter offers no suffix of its own, so the default xls is added.
        QTest::newRow("bare name, all files") << "名单" << all << "名单.xls";
        QTest::newRow("typed .xls against .xlsx") << "名单.xls" << xlsx << "名单.xls";
        QTest::newRow("typed .XLSX against .xls") << "名单.XLSX" << xls << "名单.XLSX";
        // The part after the last dot is not a suffix the filters offer, so it counts as part of
        // the name and .xlsx is appended after it.
        QTest::newRow("a dot in the name, .xlsx chosen") << "名单.2026" << xlsx << "名单.2026.xlsx";
    }
    void exportFormatFollowsTheChosenFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        FrmEmpQuery *w = open();
        query(w);
        const QDir dir(gui.dir());
        FileDialogs::queueSaveAnswer(dir.filePath(typed), filter);
        QVERIFY(TESS_CLICK(w, "Cmd_Export"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("导出成功！") });
        const QString file = dir.filePath(written);
        QFile f(file);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
        // The leading bytes tell the real format whatever the name says: an .xlsx file is a ZIP
        // package, an .xls file an OLE compound document.
        const QByteArray magic = f.read(4);
        // Case is ignored because one row expects 名单.XLSX, which must also hold the newer format.
        const bool xlsx = written.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive);
        QCOMPARE(magic, xlsx ? QByteArray("PK\x03\x04") : QByteArray("\xD0\xCF\x11\xE0"));
        f.close();
        // When a suffix was added, nothing may be left under the name as typed.
        if (written != typed)
            QVERIFY(!QFile::exists(dir.filePath(typed)));
        const QString problems
            = test::sheetProblems(test::checkSheet(file, &w->rsQuery()), w->rsQuery());
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // The header row is Chinese unless English is chosen beside the export button; the rows
    // are the same either way.
    void exportHeadsItsColumnsInTheChosenLanguage()
    {
        FrmEmpQuery *w = open();
        query(w);
        auto *lang = w->findChild<QComboBox *>(QStringLiteral("ComboHeaderLang"));
        QVERIFY(lang);
        QCOMPARE(lang->currentData().toString(), QStringLiteral("zh_CN"));
        QCOMPARE(lang->accessibleName(), QStringLiteral("表头语言"));
        const QDir dir(gui.dir());
        // Exports with the header language at the given index and returns the cells of the file as
        // one flat list, row after row. The header therefore takes the first places, and message
        // boxes are cleared so that the caller sees only those of this export.
        const auto exportAs = [&](int index, const QString &name) {
            lang->setCurrentIndex(index);
            MsgBox::clearRecorded();
            FileDialogs::queueSaveAnswer(
                dir.filePath(name), QStringLiteral("Microsoft Excel 2007文件(*.xlsx)"));
            TESS_CLICK(w, "Cmd_Export");
            const ReadSheet sheet = readSpreadsheet(dir.filePath(name));
            QStringList cells;
            for (const QVector<ReadCell> &row : sheet.rows)
                for (const ReadCell &c : row)
                    cells << c.text;
            return cells;
        };
        const QStringList chinese = exportAs(0, QStringLiteral("中文.xlsx"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("导出成功！") });
        const QStringList english = exportAs(1, QStringLiteral("english.xlsx"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("导出成功！") });
        // The exported header begins with the record identifier, a column the grid on screen does
        // not show, so the width comes from the query's column list and not from the grid.
        const int width = int(employeeQueryColumns().size());
        QCOMPARE(chinese.mid(0, width), employeeQueryColumns());
        QCOMPARE(english.mid(0, 3),
            QStringList({ QStringLiteral("EmpId"), QStringLiteral("Staff No."),
                QStringLiteral("Name") }));
        QCOMPARE(english.mid(width), chinese.mid(width));
        // Without this check two files holding only a header would pass the comparison above,
        // since both remainders would be empty.
        QVERIFY(chinese.size() > width);
    }

    void exportAsksBeforeReplacing()
    {
        FrmEmpQuery *w = open();
        query(w);
        const QString file = QDir(gui.dir()).filePath(QStringLiteral("old.xls"));
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        FileDialogs::queueFileName(file);
        // The question comes from the program's own message box after the file dialog has closed,
        // so it needs a queued answer of its own.
        MsgBox::queueAnswer(false);
        QVERIFY(TESS_CLICK(w, "Cmd_Export"));
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList { QStringLiteral("文件“%1”已经存在，要替换它吗？").arg(file) });
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old content"));
        old.close();

        MsgBox::clearRecorded();
        FileDialogs::queueFileName(file);
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(w, "Cmd_Export"));
        // Entry 0 is the question and entry 1 the success message. value() yields an empty text if
        // the second is missing, so the comparison fails cleanly instead of reading past the end.
        QCOMPARE(MsgBox::recordedTexts().value(1), QStringLiteral("导出成功！"));
        const QString problems
            = test::sheetProblems(test::checkSheet(file, &w->rsQuery()), w->rsQuery());
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void exportFailuresAreReportedAndLeaveNoFile()
    {
        FrmEmpQuery *w = open();
        query(w);
        // Each failing target must give exactly one box, and that a warning. Clearing the record
        // first keeps the targets from counting one another's messages.
        auto exportTo = [&](const QString &file) {
            MsgBox::clearRecorded();
            FileDialogs::queueFileName(file);
            QVERIFY(TESS_CLICK(w, "Cmd_Export"));
            QCOMPARE(MsgBox::recorded().size(), 1);
            QCOMPARE(MsgBox::recorded().at(0).kind, MsgBox::Kind::Warning);
        };
        // A folder.
        const QString folder = QDir(gui.dir()).filePath(QStringLiteral("folder.xls"));
        QVERIFY(QDir().mkdir(folder));
        exportTo(folder);
        QVERIFY(MsgBox::recordedTexts().at(0).contains(QStringLiteral("不是普通文件")));
        // The program's own files.
        exportTo(QDir(gui.dir()).filePath(QStringLiteral("tessaline.ini")));
        QVERIFY(MsgBox::recordedTexts().at(0).contains(QStringLiteral("本程序正在使用的文件")));
        // A folder that does not exist.
        const QString missing = QDir(gui.dir()).filePath(QStringLiteral("missing/e.xls"));
        exportTo(missing);
        QVERIFY(MsgBox::recordedTexts().at(0).contains(missing));
        QVERIFY(!QFile::exists(missing));
        // A read-only folder (owners who may write anywhere skip this one).
        const QString locked = QDir(gui.dir()).filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkdir(locked));
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
        if (!QFileInfo(locked).isWritable() || ::geteuid() != 0) {
            exportTo(QDir(locked).filePath(QStringLiteral("e.xls")));
            QVERIFY(MsgBox::recordedTexts().at(0).contains(QStringLiteral("无法写入文件")));
            // Hidden entries are listed too, so that a temporary file left behind by the failed
            // export would be noticed.
            QCOMPARE(QDir(locked).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
                QStringList());
        }
        // Gives the owner write permission again so that the folder's contents can be changed or
        // removed afterwards.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // A full disk.
        test::SmallDisk disk(1024 * 1024);
        // Filled only if the small disk could be mounted. Where either step fails, this part is
        // reported and skipped, and the case does not fail for it.
        if (disk.isMounted() && disk.fillLeaving(0)) {
            exportTo(disk.filePath(QStringLiteral("e.xlsx")));
            QVERIFY(MsgBox::recordedTexts().at(0).contains(QStringLiteral("无法写入文件")));
            QCOMPARE(disk.entries(), QStringList());
        } else {
            qInfo("no full disk to export to: %s", qPrintable(disk.reason()));
        }
        // The window still works.
        MsgBox::clearRecorded();
        const QString good = QDir(gui.dir()).filePath(QStringLiteral("good.xls"));
        FileDialogs::queueFileName(good);
        QVERIFY(TESS_CLICK(w, "Cmd_Export"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("导出成功！") });
    }

    void cancelledExportLeavesNoFile()
    {
        {
            // One transaction around the 1500 inserts spares a commit for each. The block ends
            // before the window opens, so the query sees the rows committed.
            Transaction t(conn());
            for (int i = 0; i < 1500; ++i)
                seed->employee(hq, QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')),
                    QStringLiteral("批量"));
            t.commit();
        }
        FrmEmpQuery *w = open();
        query(w);
        // 1500 bulk employees, P0000 to P1499, plus the four of the sample.
        QCOMPARE(w->rsQuery().count(), 1504);
        // Without a delay the progress dialog shows at once; a quick export could otherwise finish
        // before there was anything to cancel.
        Progress::setShowDelay(0);
        const QString file = QDir(gui.dir()).filePath(QStringLiteral("stop.xlsx"));
        QFile old(file);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old content");
        old.close();
        FileDialogs::queueFileName(file);
        // The file already exists, so replacing it is agreed to first and the export is cancelled
        // after that. The old content must survive even though the user had given it up.
        MsgBox::queueAnswer(true);
        cancelProgressWhenShown();
        QVERIFY(TESS_CLICK(w, "Cmd_Export"));
        QCOMPARE(MsgBox::recordedTexts().size(), 1); // the question only: no success box
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old content"));
        // The pattern with hidden files included would also match a partial file written beside
        // the target under a related name.
        QCOMPARE(
            QDir(gui.dir()).entryList({ QStringLiteral("*stop*") }, QDir::Files | QDir::Hidden),
            QStringList { QStringLiteral("stop.xlsx") });

        // A query stopped half-way keeps the result on screen.
        TESS_TYPE(w, "txtBadgeID", QStringLiteral("P"));
        // The first timer deleted itself after its click, so this operation needs a new one.
        cancelProgressWhenShown();
        query(w);
        // A finished query for P would have left out the four sample employees and given 1500, so
        // 1504 shows that the earlier result was kept whole.
        QCOMPARE(w->rsQuery().count(), 1504);
        QCOMPARE(label(w, "Lab_EmpCount"), QStringLiteral("1504"));
        // Only the query window may remain visible; a progress dialog left open by either
        // cancellation would raise the number.
        QCOMPARE(visibleTopLevels(), 1);
    }

    static int visibleTopLevels() { return tess::test::visibleTopLevels(); }
};

// Supplies a main() with a full QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEmpQuery)
#include "tst_empquery.moc"
