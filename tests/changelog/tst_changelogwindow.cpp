/*
 * Tests the change log window on a log that the test itself fills. Before every test two employees
 * are seeded and three changes are saved under different acting users; the acting user set on the
 * shared connection decides whose name an entry bears. The tests then open the window, set its
 * filters and compare its rows through shown(), or compare the grid's own text where readable
 * names matter. Others alter or cut the log behind the program's back, delete employees, or read
 * an exported sheet back. Order matters throughout, because the window lists the newest entry
 * first.
 */
#include "SheetCheck.h"
#include "Windows.h"
#include "app/FrmMain.h"
#include "changelog/FrmChangeLog.h"
#include "core/Const.h"
#include "data/Backup.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Employees.h"
#include "data/LogCheckpoints.h"
#include "data/RowSet.h"
#include "data/SheetReader.h"
#include "data/TableRecord.h"
#include "employees/EmpFixture.h"
#include "employees/FrmEmpMan.h"
#include "support/Gui.h"
#include "support/Seed.h"
#include "support/TestDb.h"
#include "widgets/FileDialogs.h"
#include "widgets/MsgBox.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableView>
#include <QTest>

using namespace tess;
using tess::test::Seed;

// Sales(1): Lee (badge 001, emp 10) and Wu (badge 002, emp 11). Then, in this order:
// "clerk" renames Lee to Li, "boss" raises Wu's salary, "clerk" adds a family member to Wu.
class TestChangeLogWindow : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;

    DbConn &conn() { return DbConn::shared(); }

    // Saves values to an existing row, so that the log gets an entry under the given user for a
    // field that changes. The acting user stays set afterwards; callers that go on to other work
    // must reset it.
    void change(
        const QString &user, const QString &table, const QString &key, const ColumnValues &values)
    {
        conn().setActingUser(user);
        TableRecord r = TableRecord::forKey(conn(), table, key);
        r.setValues(values);
        // A failure here leaves this helper only; the calling test is marked as failed but runs
        // on.
        QVERIFY(r.save());
    }

    // Makes a new window on every call, so a test that has altered the log opens another one to
    // see the effect.
    FrmChangeLog *open() { return gui.show(new FrmChangeLog(gui.session(), gui.dir())); }

    // The entries, one line each, with what the log stored of each field: "user table badge
    // action column: old -> new".
    static QStringList shown(const FrmChangeLog *w)
    {
        // Keeps the order of the window's rows, so positions in the list can be compared too. An
        // entry written with no acting user starts with a space, as in " 员工 002 新增 EmpName:  ->
        // Wu".
        QStringList out;
        const RowSet &r = w->rows();
        for (int i = 0; i < r.count(); ++i) {
            // The form of arg() that takes all strings at once replaces the places in one pass, so
            // a logged value that contains something like "%1" is not filled in again.
            out << QStringLiteral("%1 %2 %3 %4 %5: %6 -> %7")
                       .arg(r.value(i, QStringLiteral("用户")).toString(),
                           r.value(i, QStringLiteral("数据表")).toString(),
                           r.value(i, QStringLiteral("工号")).toString(),
                           r.value(i, QStringLiteral("操作")).toString(),
                           r.value(i, QStringLiteral("列名")).toString(),
                           r.value(i, QStringLiteral("存储的原值")).toString(),
                           r.value(i, QStringLiteral("存储的新值")).toString());
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    // Runs before every test and every data row, so each starts from the same log. The fixed ids
    // let tests name the rows directly: 1 for the department, 10 and 11 for the employees.
    void init()
    {
        gui.init();
        Seed seed(conn());
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, Seed::id(1));
        seed.employee(Seed::id(1), QStringLiteral("001"), QStringLiteral("Lee"), {}, Seed::id(10));
        seed.employee(Seed::id(1), QStringLiteral("002"), QStringLiteral("Wu"),
            { { QStringLiteral("Salary"), 3000 } }, Seed::id(11));
        // Only the changes below are of interest; the seeds' own entries are left out by the
        // filters the tests use, except in the newest-first check which counts from the top.
        change(QStringLiteral("clerk"), QStringLiteral("Employees"), Seed::id(10),
            { { QStringLiteral("EmpName"), QStringLiteral("Li") } });
        // Wu was seeded with 3000, so this gives the entry "Salary: 3000 -> 3500" that many tests
        // look for. It is the one change made by "boss" here.
        change(QStringLiteral("boss"), QStringLiteral("Employees"), Seed::id(11),
            { { QStringLiteral("Salary"), 3500 } });
        conn().setActingUser(QStringLiteral("clerk"));
        // A new row is logged field by field: EmpId, Name and the row's own ID make three entries.
        TableRecord f = TableRecord::newRow(conn(), QStringLiteral("Family"));
        f.setValues({ { QStringLiteral("EmpId"), Seed::id(11) },
            { QStringLiteral("Name"), QStringLiteral("Mei") } });
        QVERIFY(f.save());
        // Without this reset, later writes of a test would be logged as the clerk's.
        conn().setActingUser(QString());
    }
    void cleanup() { gui.cleanup(); }

    void opensWithTheNewestFirstInLocalTime()
    {
        FrmChangeLog *w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("修改记录"));
        // Newest first, the top is the family member's three entries, ID, Name and EmpId, and then
        // the raise. Lee's rename would be fifth, and the seeds' entries lie below it.
        const QStringList top = shown(w).mid(0, 4);
        // The key of the new family row is not known in advance, so it is taken from the record
        // column of the same entry.
        QCOMPARE(top,
            QStringList({ "clerk 家庭成员 002 新增 ID:  -> "
                    + w->rows().value(0, QStringLiteral("记录")).toString(),
                "clerk 家庭成员 002 新增 Name:  -> Mei",
                "clerk 家庭成员 002 新增 EmpId:  -> " + Seed::id(11),
                "boss 员工 002 修改 Salary: 3000 -> 3500" }));
        // Local time, to the second.
        const QString time = w->rows().value(0, QStringLiteral("时间")).toString();
        // A text in another format gives an invalid time and fails. The minute's margin allows for
        // a slow run but not for a time left in UTC: in a zone eight hours ahead that would be
        // 28800 seconds off.
        const QDateTime at = QDateTime::fromString(time, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY2(
            at.isValid() && qAbs(at.secsTo(QDateTime::currentDateTime())) < 60, qPrintable(time));
        auto *grid = TESS_CONTROL(QTableView, w, "grdLog");
        QStringList headers;
        // The grid's ten columns are not all that rows() holds: the column name and the stored
        // values that shown() reads are missing from the headers expected here.
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            headers << grid->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers,
            QStringList({ "时间", "用户", "数据表", "记录", "工号", "姓名", "操作", "字段", "原值",
                "新值" }));
    }

    // The window says whether the log is whole, or names where its chain breaks (an entry
    // changed outside the program, here by the tables' owner with the refusal lifted).
    void showsWhetherTheLogIsWhole()
    {
        FrmChangeLog *w = open();
        QCOMPARE(TESS_CONTROL(QLabel, w, "lblChain")->text(), QStringLiteral("记录完整"));
        // The verdict on the label belongs to the log as it was when this window opened, so a new
        // window is needed after the change.
        delete w;
        // Only the raise wrote 3500, so this finds exactly one entry, and its number is the one
        // the window must name.
        const qint64 id = conn()
                              .scalar(QStringLiteral("SELECT ID FROM ChangeLog WHERE "
                                                     "NewValue = '3500'"))
                              .toLongLong();
        {
            // The statements that lift the refusal have to run before the UPDATE; both go into one
            // transaction on the same connection and take effect together at the commit.
            Transaction tx(conn());
            for (const QString &s : conn().dialect().appendOnlyLifted(QStringLiteral("ChangeLog")))
                conn().exec(s);
            conn().exec(QStringLiteral("UPDATE ChangeLog SET NewValue = '9000' WHERE ID = ?"), { id });
            tx.commit();
        }
        w = open();
        const QString text = TESS_CONTROL(QLabel, w, "lblChain")->text();
        // Compared up to the opening bracket only; the number is the fixed part that matters.
        QVERIFY2(text.startsWith(QStringLiteral("记录不完整：编号 %1（").arg(id)), qPrintable(text));
    }

    // A tail cut off after a checkpoint leaves a chain that matches: the window names the
    // checkpoint (from the user's checkpoint file), the whole finding in its tooltip.
    void showsATailCutAfterACheckpoint()
    {
        const Backup::Location where = Backup::locationOf(conn());
        // Records the state of the whole log now: the number of entries and the last ID are used
        // further down. The source is set by hand, as it is the text by which the window names the
        // checkpoint.
        LogCheckpoints::Checkpoint c = LogCheckpoints::take(conn());
        c.source = QStringLiteral("测试");
        // At least one entry must survive the cut below; with a single entry the log would be
        // empty and MAX(ID) would give nothing to name.
        QVERIFY(c.entries > 1);
        // Stored under the key for this database and in the file of the window's own directory,
        // the place where the window looks for it.
        LogCheckpoints::append(LogCheckpoints::file(gui.dir()),
            LogCheckpoints::databaseKey(where.backend, where.settings), c);
        FrmChangeLog *w = open();
        // The intact log comes first: it shows that the checkpoint is found and matches, so the
        // later finding is due to the cut alone.
        QCOMPARE(TESS_CONTROL(QLabel, w, "lblChain")->text(),
            QStringLiteral("记录完整（与 1 个检查点相符）"));
        delete w;
        // Removes the entry the checkpoint ends on. The entries before it still link up, so the
        // chain alone would look whole and only the checkpoint reveals the loss.
        tess::test::changeLogAsOwner(
            conn(), QStringLiteral("DELETE FROM ChangeLog WHERE ID >= %1").arg(c.lastId));
        // Asked from the database and not worked out as the last ID minus one, because the numbers
        // may have gaps. If 19 and 20 were the last two, 20 is gone and the window must name 19.
        const qint64 left
            = conn().scalar(QStringLiteral("SELECT MAX(ID) FROM ChangeLog")).toLongLong();
        w = open();
        const QLabel *chain = TESS_CONTROL(QLabel, w, "lblChain");
        QCOMPARE(chain->text(), QStringLiteral("记录不完整：编号 %1 之后的记录被删除了").arg(left));
        QVERIFY2(chain->toolTip().contains(QStringLiteral("测试）记下了 %1 条记录").arg(c.entries))
                && chain->toolTip().contains(QStringLiteral("之后的记录被删除了")),
            qPrintable(chain->toolTip()));
        // The long finding belongs in the tooltip; the label must not stretch the window beyond
        // 1024 pixels.
        QVERIFY(w->width() <= 1024);
    }

    // The table is given as a position in cboTable, so a change in the order of that list changes
    // what these rows test; position 2 is expected to give 员工 entries. An empty text leaves that
    // box without effect.
    void filters_data()
    {
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("user");
        QTest::addColumn<int>("table");
        QTest::addColumn<QStringList>("expected");
        const QString li = QStringLiteral("clerk 员工 001 修改 EmpName: Lee -> Li");
        const QString raise = QStringLiteral("boss 员工 002 修改 Salary: 3000 -> 3500");
        // "CLERK" must match "clerk". Lee's seeded entries carry the same badge but no user, so
        // the rename is the one line left.
        QTest::newRow("badge, user and table") << "001"
                                               << "CLERK" << 2 << QStringList { li };
        // Finds the employee by the present name in another letter case; the rename itself is the
        // entry found.
        QTest::newRow("name as it is now") << "li"
                                           << "clerk" << 2 << QStringList { li };
        QTest::newRow("a user's changes of one table") << ""
                                                       << "boss" << 2 << QStringList { raise };
        QTest::newRow("nobody of that name") << "Zhao"
                                             << "" << 0 << QStringList();
    }

    void filters()
    {
        QFETCH(QString, employee);
        QFETCH(QString, user);
        QFETCH(int, table);
        QFETCH(QStringList, expected);
        FrmChangeLog *w = open();
        TESS_TYPE(w, "txtEmp", employee);
        TESS_TYPE(w, "txtUser", user);
        TESS_CONTROL(QComboBox, w, "cboTable")->setCurrentIndex(table);
        QVERIFY(TESS_CLICK(w, "Cmd_Query"));
        // The complete list is compared, so an entry too many fails as well as one missing.
        QCOMPARE(shown(w), expected);
        // The count follows the filter: 共 1 条 for the rows with a match, 共 0 条 for the name nobody
        // has.
        QCOMPARE(TESS_CONTROL(QLabel, w, "lblCount")->text(),
            QStringLiteral("共 %1 条").arg(expected.size()));
    }

    // Uses the one entry by "boss", made today, to try a range that holds it, a range after it and
    // a range turned round.
    void dateRange()
    {
        FrmChangeLog *w = open();
        const QDate today = QDate::currentDate();
        TESS_TYPE(w, "txtUser", QStringLiteral("boss"));
        TESS_CONTROL(QCheckBox, w, "chkFrom")->setChecked(true);
        TESS_CONTROL(QDateEdit, w, "dtpFrom")->setDate(today);
        TESS_CONTROL(QCheckBox, w, "chkTo")->setChecked(true);
        TESS_CONTROL(QDateEdit, w, "dtpTo")->setDate(today);
        QVERIFY(TESS_CLICK(w, "Cmd_Query"));
        // From today to today must include an entry made moments ago, so the end date counts as a
        // whole day. If the range stopped at the start of that day, the count would be 0.
        QCOMPARE(w->rows().count(), 1);
        TESS_CONTROL(QDateEdit, w, "dtpFrom")->setDate(today.addDays(1));
        TESS_CONTROL(QDateEdit, w, "dtpTo")->setDate(today.addDays(1));
        QVERIFY(TESS_CLICK(w, "Cmd_Query"));
        QCOMPARE(w->rows().count(), 0);
        // The start is still tomorrow, so it now lies after the end. The list of texts has one
        // item, which also shows that the two queries before raised no message.
        TESS_CONTROL(QDateEdit, w, "dtpTo")->setDate(today);
        QVERIFY(TESS_CLICK(w, "Cmd_Query"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList({ "起始日期不能晚于截止日期" }));
    }

    // The employee manager's "查看修改记录": the entries of that employee, by key, whatever
    // the badge box would match.
    void oneEmployeeByKey()
    {
        FrmChangeLog *w = open();
        // Runs the query itself, without a click on Cmd_Query, and fills the box with the badge
        // for the reader.
        w->showEmployee(Seed::id(11), QStringLiteral("002"));
        QCOMPARE(TESS_CONTROL(QLineEdit, w, "txtEmp")->text(), QStringLiteral("002"));
        QStringList tables;
        for (int i = 0; i < w->rows().count(); ++i)
            tables << w->rows().value(i, QStringLiteral("数据表")).toString();
        tables.removeDuplicates();
        // removeDuplicates() keeps the first of each, so the order is that of the newest entries:
        // the family member was added after the raise.
        QCOMPARE(tables, QStringList({ "家庭成员", "员工" }));
        // Positions 0 to 2 are the three entries of the new family member, so the raise is at 3.
        QCOMPARE(shown(w).at(3), QStringLiteral("boss 员工 002 修改 Salary: 3000 -> 3500"));
        // Typing another employee goes back to the box.
        TESS_TYPE(w, "txtEmp", QStringLiteral("001"));
        QVERIFY(TESS_CLICK(w, "Cmd_Query"));
        QVERIFY(shown(w).contains(QStringLiteral("clerk 员工 001 修改 EmpName: Lee -> Li")));
        // Had the key of Wu stayed in force behind the new text, entries with badge 002 would
        // still be listed.
        QVERIFY(!shown(w).join(QLatin1Char('\n')).contains(QStringLiteral("002")));
    }

    // The employee manager's detail panel: a right-click anywhere on it, the values
    // included, offers "查看修改记录", which opens the log on the shown employee, for the
    // administrator only. The frame opens it as from its menu: inside the frame, once.
    void employeeManagerOpensTheLogOnItsEmployee_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("openFromMenu"); // the log is open already
        QTest::newRow("admin") << QStringLiteral("aDmin") << false;
        QTest::newRow("admin, log open") << QStringLiteral("Admin") << true;
        QTest::newRow("other user") << QStringLiteral("clerk") << false;
    }

    // Goes the whole way of a user: department, list row, right-click on a value, menu entry. It
    // then checks where the log opened and on whom.
    void employeeManagerOpensTheLogOnItsEmployee()
    {
        QFETCH(QString, user);
        QFETCH(bool, openFromMenu);
        auto *main = new FrmMain(gui.session(user), gui.settings(), programWindows());
        gui.adopt(main);
        main->showMaximized();
        // Remembers the log window opened earlier, to compare it with the one the menu entry
        // brings up.
        QWidget *fromMenu = nullptr;
        if (openFromMenu) {
            main->menuCommand(QStringLiteral("mnu_4_3"));
            fromMenu = main->openWindow(WindowId::ChangeLog);
            QVERIFY(fromMenu);
        }
        main->menuCommand(QStringLiteral("mnu_1_2"));
        auto *man = qobject_cast<FrmEmpMan *>(main->openWindow(WindowId::EmpMan));
        QVERIFY(man);
        // The department node has to be clicked before the list can be used. Row 1 is the second
        // employee, Wu, which the badge check confirms before anything relies on it.
        emptest::clickItem(man->tree(), emptest::depNode(man->tree(), Seed::id(1)));
        emptest::clickRow(man->list(), 1);
        QCOMPARE(man->shownBadge(), QStringLiteral("002"));
        auto *value = TESS_CONTROL(QLabel, man, "Lbl_EmpName");
        QContextMenuEvent click(
            QContextMenuEvent::Mouse, QPoint(3, 3), value->mapToGlobal(QPoint(3, 3)));
        // The event goes to the label and not to the panel, so the menu appears only if a click on
        // a value is served as well. sendEvent() delivers it at once, which is why an event on the
        // stack will do.
        QApplication::sendEvent(value, &click);
        QMenu *menu = man->detailMenu();
        QVERIFY(menu->isVisible());
        QAction *entry = menu->findChild<QAction *>(QStringLiteral("mnuChangeLog"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("查看修改记录"));
        // Enabled for the clerk too: the right is checked when the entry is used, not when the
        // menu is shown.
        QVERIFY(entry->isEnabled());
        menu->hide();
        entry->trigger();
        auto *log = qobject_cast<FrmChangeLog *>(main->openWindow(WindowId::ChangeLog));
        // No window of its own: nothing covers the frame's menu and toolbar.
        QVERIFY(!gui.shownWindow<FrmChangeLog>());
        // For the clerk the refusal and the absence of a log window are the whole result; the
        // checks below are for the administrator.
        if (user == QLatin1String("clerk")) {
            QVERIFY(!log);
            QCOMPARE(MsgBox::recordedTexts(), QStringList({ "您无权执行该项操作" }));
            return;
        }
        QVERIFY(log);
        QVERIFY(log->isVisible());
        // A widget inside the frame has the frame as its top-level window; a log with a window of
        // its own would return something else.
        QCOMPARE(log->window(), main);
        QVERIFY(main->mdiArea()->subWindowList().contains(
            qobject_cast<QMdiSubWindow *>(log->parentWidget())));
        // The employee manager and the log. With the log open beforehand the number is still 2,
        // since the open window is used again and not doubled.
        QCOMPARE(main->mdiArea()->subWindowList().size(), 2);
        if (openFromMenu)
            QCOMPARE(log, fromMenu);
        QCOMPARE(TESS_CONTROL(QLineEdit, log, "txtEmp")->text(), QStringLiteral("002"));
        QVERIFY(log->rows().count() > 0);
        for (int i = 0; i < log->rows().count(); ++i)
            QCOMPARE(
                log->rows().value(i, QStringLiteral("工号")).toString(), QStringLiteral("002"));
        QVERIFY(shown(log).contains(QStringLiteral("boss 员工 002 修改 Salary: 3000 -> 3500")));
    }

    // Deleting an employee keeps every entry about them findable by the badge and by any name
    // they had, and each shows the badge and the name as they were: who deleted whom, and
    // what the record held.
    void deletedEmployeeStaysFindable_data()
    {
        // The badge column is what every entry found must show, whichever text was typed: a search
        // for "Lee" has to lead to 001 although the name was Li at the time of the deletion.
        QTest::addColumn<QString>("empId");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("badge");
        QTest::newRow("by badge") << Seed::id(11) << "002"
                                  << "002";
        QTest::newRow("by name") << Seed::id(11) << "wu"
                                 << "002";
        QTest::newRow("by the name before a rename") << Seed::id(10) << "Lee"
                                                     << "001";
    }

    void deletedEmployeeStaysFindable()
    {
        QFETCH(QString, empId);
        QFETCH(QString, employee);
        QFETCH(QString, badge);
        // The deletion must run under a named user, as the entries it leaves are expected to say
        // who did it.
        conn().setActingUser(QStringLiteral("boss"));
        QVERIFY(Employees::remove(conn(), empId));
        conn().setActingUser(QString());
        FrmChangeLog *w = open();
        TESS_TYPE(w, "txtEmp", employee);
        QVERIFY(TESS_CLICK(w, "Cmd_Query"));
        const QStringList lines = shown(w);
        QVERIFY(lines.size() > 4);
        QStringList names;
        for (int i = 0; i < w->rows().count(); ++i) {
            // Checked on every row, so entries of the other employee must not slip in through the
            // name search.
            QCOMPARE(w->rows().value(i, QStringLiteral("工号")).toString(), badge);
            names << w->rows().value(i, QStringLiteral("姓名")).toString();
        }
        // The first of each name is kept, which leaves the names in order from the newest entry to
        // the oldest.
        names.removeDuplicates();
        if (badge == QLatin1String("002")) {
            QCOMPARE(names, QStringList({ "Wu" }));
            // The deletion logs what the record held at that moment, hence 3500 and not the seeded
            // 3000, with an empty new value. The family member's entry below shows that rows
            // belonging to the employee are logged as they go too.
            QVERIFY(lines.contains(QStringLiteral("boss 员工 002 删除 Salary: 3500 -> ")));
            QVERIFY(lines.contains(QStringLiteral("boss 家庭成员 002 删除 Name: Mei -> ")));
            QVERIFY(lines.contains(QStringLiteral("boss 员工 002 修改 Salary: 3000 -> 3500")));
            QVERIFY(lines.contains(QStringLiteral(" 员工 002 新增 EmpName:  -> Wu")));
        } else {
            // The name each entry was written under: the rename and the delete under the new.
            QCOMPARE(names, QStringList({ "Li", "Lee" }));
            QVERIFY(lines.contains(QStringLiteral("boss 员工 001 删除 EmpName: Li -> ")));
            QVERIFY(lines.contains(QStringLiteral("clerk 员工 001 修改 EmpName: Lee -> Li")));
            QVERIFY(lines.contains(QStringLiteral(" 员工 001 新增 EmpName:  -> Lee")));
        }
    }

    // The clerk has four entries, one for the rename and three for the family member, so the
    // message must say 4 and the sheet must agree with the rows on screen.
    void exportWritesTheShownEntries()
    {
        FrmChangeLog *w = open();
        TESS_TYPE(w, "txtUser", QStringLiteral("clerk"));
        QVERIFY(TESS_CLICK(w, "Cmd_Query"));
        const QString file = QDir(gui.dir()).filePath(QStringLiteral("log.xlsx"));
        FileDialogs::queueFileName(file);
        QVERIFY(TESS_CLICK(w, "Cmd_Export"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList({ "已导出 4 条修改记录" }));
        // An empty text means that no difference between sheet and rows was found.
        QCOMPARE(test::sheetProblems(test::checkSheet(file, &w->rows()), w->rows()), QString());

        // An existing file is replaced only when the user agrees; the program's own files never.
        MsgBox::queueAnswer(false);
        FileDialogs::queueFileName(file);
        QVERIFY(TESS_CLICK(w, "Cmd_Export"));
        FileDialogs::queueFileName(QDir(gui.dir()).filePath(QStringLiteral("tessaline.ini")));
        QVERIFY(TESS_CLICK(w, "Cmd_Export"));
        // Skips the message of the successful export. Exactly two texts remain, so neither of the
        // later attempts reported an export.
        const QStringList texts = MsgBox::recordedTexts().mid(1);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.at(0), QStringLiteral("文件“%1”已经存在，要替换它吗？").arg(file));
        QVERIFY2(texts.at(1).endsWith(QStringLiteral("不能用作导出文件")), qPrintable(texts.at(1)));

        // Nothing shown, nothing to export.
        TESS_TYPE(w, "txtUser", QStringLiteral("nobody"));
        // The export works on the result of the last query, so the empty result must be fetched
        // before the click. No file name is queued for it.
        QVERIFY(TESS_CLICK(w, "Cmd_Query"));
        QVERIFY(TESS_CLICK(w, "Cmd_Export"));
        QCOMPARE(MsgBox::recordedTexts().last(), QStringLiteral("没有可导出的修改记录"));
    }

    // The grid names each field by its caption and shows codes by their names and references
    // by what they name; the export keeps the column's name and the stored values beside them.
    void fieldsReadAsTheClerkKnowsThem()
    {
        Seed seed(conn());
        seed.department(QStringLiteral("Support"), QStringLiteral("0"), {}, Seed::id(2));
        // One code, one plain text and one reference to another employee, so that the three ways
        // of showing a value are covered in a single save.
        change(QStringLiteral("clerk"), QStringLiteral("Employees"), Seed::id(10),
            { { QStringLiteral("State"), 3 }, { QStringLiteral("Position1"), QStringLiteral("经理") },
                { QStringLiteral("UpperId"), Seed::id(11) } });
        conn().setActingUser(QStringLiteral("clerk"));
        // Adds a row under the acting user set just above. A failed save leaves only this lambda
        // and marks the test as failed.
        const auto add = [&](const QString &table, const ColumnValues &values) {
            TableRecord r = TableRecord::newRow(conn(), table);
            r.setValues(values);
            QVERIFY(r.save());
        };
        add(QStringLiteral("DepTrans"),
            { { QStringLiteral("EmpId"), Seed::id(10) }, { QStringLiteral("OrgDepId"), Seed::id(1) },
                { QStringLiteral("NewDepId"), Seed::id(2) },
                { QStringLiteral("TransDate"), QStringLiteral("2026-03-07") } });
        add(QStringLiteral("Prize"),
            { { QStringLiteral("EmpId"), Seed::id(11) }, { QStringLiteral("TypeId"), 1 },
                { QStringLiteral("PReason"), QStringLiteral("迟到") },
                { QStringLiteral("PDate"), QDate(2026, 3, 7) } });
        // Wu goes: the entries that name Wu still say who it was, from what the log kept.
        QVERIFY(Employees::remove(conn(), Seed::id(11)));
        conn().setActingUser(QString());

        FrmChangeLog *w = open();
        auto *grid = TESS_CONTROL(QTableView, w, "grdLog");
        // Finds columns by their header, so their order is free. A header that is missing gives
        // -1, an invalid index with empty text, and the expected lines are then not found.
        QHash<QString, int> at;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            at.insert(grid->model()->headerData(c, Qt::Horizontal).toString(), c);
        QStringList lines;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            QStringList cells;
            for (const char *c : { "数据表", "字段", "原值", "新值" })
                cells << grid->model()->index(r, at.value(QString::fromUtf8(c), -1)).data().toString();
            // Gives lines such as "员工|状态|在职人员|试用人员": table, field, old value, new value. An empty
            // old value shows as two bars in a row.
            lines << cells.join(u'|');
        }
        const QStringList expected {
            QStringLiteral("员工|状态|在职人员|试用人员"),
            QStringLiteral("员工|工作岗位||经理"),
            QStringLiteral("员工|上级员工||002 Wu"),
            QStringLiteral("部门调转|员工||001 Li"),
            QStringLiteral("部门调转|原部门||Sales"),
            QStringLiteral("部门调转|新部门||Support"),
            QStringLiteral("部门调转|调转日期||2026-03-07"),
            QStringLiteral("员工奖罚|奖罚类型||惩罚"),
            QStringLiteral("员工奖罚|员工||002 Wu"),
        };
        // The log also holds entries of the seeds and of the deletion, so the lines are looked up
        // one by one and not compared as a whole list.
        for (const QString &line : expected)
            QVERIFY2(lines.contains(line), qPrintable(line + QStringLiteral(" not in\n") + lines.join(u'\n')));
        // No column name is left in the field column, and no value is another row's identifier
        // (a new row's own key is shown as it is).
        for (const QString &line : lines) {
            if (line.contains(QStringLiteral("|记录号|")))
                continue;
            QVERIFY2(!line.contains(QStringLiteral("Position1")) && !line.contains(Seed::id(2)),
                qPrintable(line));
        }

        const QString file = QDir(gui.dir()).filePath(QStringLiteral("readable.xlsx"));
        FileDialogs::queueFileName(file);
        QVERIFY(TESS_CLICK(w, "Cmd_Export"));
        // Reads the file back from disk, so the check covers what was written and not what the
        // window holds.
        const ReadSheet sheet = readSpreadsheet(file);
        QStringList header;
        for (const ReadCell &c : sheet.rows.first())
            header << c.text;
        bool found = false;
        // Row 0 is the header, so the data starts at 1.
        for (int r = 1; r < sheet.rows.size(); ++r) {
            const auto cell = [&](const char *column) {
                // A column that is not in the header gives the index -1, for which value() returns
                // an empty cell; the comparison then fails without reading out of bounds.
                return sheet.rows.at(r).value(header.indexOf(QString::fromUtf8(column))).text;
            };
            if (cell("列名") != QLatin1String("NewDepId"))
                continue;
            found = true;
            // The transfer to department 2 reads 新部门 and Support for people, while the stored
            // value beside it keeps the identifier.
            QCOMPARE(cell("字段"), QStringLiteral("新部门"));
            QCOMPARE(cell("新值"), QStringLiteral("Support"));
            QCOMPARE(cell("存储的新值"), Seed::id(2));
        }
        // Without this the test would pass when no row for NewDepId was exported, as the checks in
        // the loop would not have run.
        QVERIFY(found);
    }
};

// Supplies main() with an application object, which the widgets need; the moc output follows
// because the test class is declared in this .cpp.
QTEST_MAIN(TestChangeLogWindow)

#include "tst_changelogwindow.moc"
