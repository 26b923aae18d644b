/*
 * Opens the modal employee picker against a freshly seeded staff table and checks what it shows
 * and what it hands back. Each test queues a handler before calling FrmEmpSel::pick, because the
 * handler works the tree, the state box and the list while pick is still waiting on the dialog.
 * Once pick returns, the test compares its optional result, the shared Const fields, or both. The
 * last test makes the read fail and expects a message in place of the dialog.
 */
#include "EmpFixture.h"

#include "core/Const.h"
#include "data/DbConn.h"
#include "employees/FrmEmpSel.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace tess;
using namespace emptest;

// Sales(1): "10" 甲 and "9" 乙 on the staff, "3" 丙 left (state 4)
//   East(2): "1" 丁 on the staff
class TestEmpSel : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;

    DbConn &conn() { return DbConn::shared(); }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    // QTest calls this before each test function and before each data row, so rows don't depend on
    // one another.
    void init()
    {
        gui.init();
        tess::test::Seed seed(conn());
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, id(1));
        // The second argument is the parent department, so East hangs under Sales and Sales under
        // "0".
        seed.department(QStringLiteral("East"), id(1), {}, id(2));
        // Badge "9" is seeded before "10", so a list in insertion order would fail the checks that
        // expect "10" first.
        seed.employee(id(1), QStringLiteral("9"), QStringLiteral("乙"), {}, id(11));
        seed.employee(id(1), QStringLiteral("10"), QStringLiteral("甲"), {}, id(10));
        // Stored state 4 is position 3 in the state box: the column counts from 1, the box from 0.
        seed.employee(id(1), QStringLiteral("3"), QStringLiteral("丙"), { { "State", 4 } }, id(12));
        seed.employee(id(2), QStringLiteral("1"), QStringLiteral("丁"), {}, id(13));
    }
    void cleanup() { gui.cleanup(); }

    void handBack_data()
    {
        QTest::addColumn<int>("dep"); // 0: leave the root selected
        QTest::addColumn<int>("state"); // 0-based position in the state box
        QTest::addColumn<int>("row"); // the row to select; -1: leave the first one
        // Each line is badge and name; " *" marks the selected row.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QStringList>("chosen"); // id, badge, name; empty: nothing

        // Three empty strings, not an empty list, so the same value can be compared with the three
        // Const fields and its first entry can tell whether a choice is expected.
        const QStringList none { QString(), QString(), QString() };
        QTest::newRow("OK at once: the root lists nobody")
            << 0 << 0 << -1 << QStringList {} << QByteArray("Cmd_OK") << none;
        QTest::newRow("first badge in text order is selected")
            << 1 << 0 << -1 << QStringList { "10 甲 *", "9 乙" } << QByteArray("Cmd_OK")
            << QStringList { id(10), "10", "甲" };
        QTest::newRow("another row chosen")
            << 1 << 0 << 1 << QStringList { "10 甲", "9 乙 *" } << QByteArray("Cmd_OK")
            << QStringList { id(11), "9", "乙" };
        QTest::newRow("employees who left are listed in their state")
            << 1 << 3 << -1 << QStringList { "3 丙 *" } << QByteArray("Cmd_OK")
            << QStringList { id(12), "3", "丙" };
        QTest::newRow("a state nobody has: empty list, nothing chosen")
            << 1 << 5 << -1 << QStringList {} << QByteArray("Cmd_OK") << none;
        QTest::newRow("a sub-department lists only its own employees")
            << 2 << 0 << -1 << QStringList { "1 丁 *" } << QByteArray("Cmd_OK")
            << QStringList { id(13), "1", "丁" };
        QTest::newRow("cancel after choosing hands back nothing")
            << 1 << 0 << 1 << QStringList { "10 甲", "9 乙 *" } << QByteArray("Cmd_Cancel") << none;
    }

    void handBack()
    {
        QFETCH(int, dep);
        QFETCH(int, state);
        QFETCH(int, row);
        QFETCH(QStringList, lines);
        QFETCH(QByteArray, button);
        QFETCH(QStringList, chosen);
        // Stale values are planted so that the rows expecting nothing prove that pick empties the
        // fields, not merely that nobody wrote to them.
        Const::SelEmpId = Const::SelBadgeID = Const::SelEmpName = QStringLiteral("earlier");
        // Capturing the fetched locals by reference works because the handler runs inside the pick
        // call below.
        Modal::queueHandler([&](QDialog *d) {
            auto *picker = static_cast<FrmEmpSel *>(d);
            // The picker starts on the root with the first state chosen and nobody listed,
            // although employees exist.
            QVERIFY(DepTree::isRoot(picker->tree()->currentItem()));
            QCOMPARE(picker->states()->currentText(), QStringLiteral("在职人员"));
            QCOMPARE(listLines(picker->list()), QStringList {});
            if (dep)
                clickItem(picker->tree(), depNode(picker->tree(), id(dep)));
            // With state 0 the index doesn't change and the combo box emits no change signal, so
            // in those rows the list comes from the tree click alone.
            picker->states()->setCurrentIndex(state);
            // The row is clicked last, since refilling the list puts the selection back on its
            // first row.
            if (row >= 0)
                clickRow(picker->list(), row);
            QCOMPARE(listLines(picker->list()), lines);
            TESS_CLICK(d, button.constData());
            QVERIFY(!d->isVisible());
        });
        const std::optional<PickedEmployee> picked = FrmEmpSel::pick(gui.session(), nullptr);
        // Zero pending handlers shows that the dialog really opened and the checks above ran.
        QCOMPARE(Modal::pending(), 0);
        // The choice is returned and left in the shared variables, where they are read.
        QCOMPARE(picked.has_value(), !chosen.first().isEmpty());
        if (picked)
            QCOMPARE((QStringList { picked->empId, picked->badgeId, picked->empName }), chosen);
        QCOMPARE((QStringList { Const::SelEmpId, Const::SelBadgeID, Const::SelEmpName }), chosen);
    }

    void stateChangeAndClicksRelistTheSameDepartment()
    {
        Modal::queueHandler([&](QDialog *d) {
            auto *picker = static_cast<FrmEmpSel *>(d);
            clickItem(picker->tree(), depNode(picker->tree(), id(1)));
            picker->states()->setCurrentIndex(3);
            QCOMPARE(listLines(picker->list()), QStringList { "3 丙 *" });
            picker->states()->setCurrentIndex(0);
            QCOMPARE(listLines(picker->list()), (QStringList { "10 甲 *", "9 乙" }));
            // Another desk adds an employee: a click on the node already selected shows it.
            tess::test::Seed(conn()).employee(id(1), QStringLiteral("11"), QStringLiteral("戊"));
            // The current item stays the same here, so the tree emits no current-item change; the
            // relisting has to come from the click itself.
            clickItem(picker->tree(), depNode(picker->tree(), id(1)));
            // Badges sort as text, so "11" falls between "10" and "9".
            QCOMPARE(listLines(picker->list()), (QStringList { "10 甲 *", "11 戊", "9 乙" }));
            // Moving the selection with the keyboard relists too.
            picker->tree()->setFocus();
            // Sales is the first node under the root, so one step up lands on the root, which
            // lists nobody.
            QTest::keyClick(picker->tree(), Qt::Key_Up);
            QVERIFY(DepTree::isRoot(picker->tree()->currentItem()));
            QCOMPARE(listLines(picker->list()), QStringList {});
            TESS_CLICK(d, "Cmd_Cancel");
        });
        QVERIFY(!FrmEmpSel::pick(gui.session(), nullptr));
    }

    // "工号" and "姓名" share the list's real width, half each.
    void columnsShareTheListWidth()
    {
        Modal::queueHandler([](QDialog *d) {
            auto *picker = static_cast<FrmEmpSel *>(d);
            // Pending layout and resize events are handled first, so the widths measured are the
            // final ones.
            QApplication::processEvents();
            QTreeView *list = picker->list();
            const int width = list->viewport()->width();
            QVERIFY(width > 150);
            // One pixel of tolerance covers rounding: a viewport of 301 gives 150 for the first
            // column and 151 for the second.
            QVERIFY(qAbs(list->header()->sectionSize(0) - width / 2) <= 1);
            QVERIFY(qAbs(list->header()->sectionSize(1) - (width - width / 2)) <= 1);
            TESS_CLICK(d, "Cmd_Cancel");
        });
        QVERIFY(!FrmEmpSel::pick(gui.session(), nullptr));
    }

    void escDoesNotCloseEnterChoosesAndThereIsNoCloseBox()
    {
        Modal::queueHandler([](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("员工选择"));
            // Without the close box and the system menu, the title bar offers no way round the two
            // buttons.
            QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(!(d->windowFlags() & Qt::WindowSystemMenuHint));
            QCOMPARE(TESS_CONTROL(QPushButton, d, "Cmd_OK")->text(), QStringLiteral("确 定"));
            QCOMPARE(TESS_CONTROL(QPushButton, d, "Cmd_Cancel")->text(), QStringLiteral("取 消"));
            auto *picker = static_cast<FrmEmpSel *>(d);
            QStringList states;
            for (int i = 0; i < picker->states()->count(); ++i)
                states << picker->states()->itemText(i);
            QCOMPARE(states,
                (QStringList {
                    "在职人员", "兼职人员", "试用人员", "离职人员", "返聘人员", "退休人员" }));
            QCOMPARE(picker->list()->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("工号"));
            QCOMPARE(picker->list()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("姓名"));
            // East has one employee, who is selected as soon as the list fills, so Return has a
            // row to choose.
            clickItem(picker->tree(), depNode(picker->tree(), id(2)));
            // A plain QDialog rejects on Escape, so staying visible shows that the picker
            // overrides this.
            QTest::keyClick(picker->list(), Qt::Key_Escape);
            QVERIFY(d->isVisible());
            QTest::keyClick(picker->list(), Qt::Key_Return);
            QVERIFY(!d->isVisible());
            QCOMPARE(d->result(), int(QDialog::Accepted));
        });
        QVERIFY(FrmEmpSel::pick(gui.session(), nullptr));
        QCOMPARE(Const::SelEmpId, id(13));
        QCOMPARE(Const::SelEmpName, QStringLiteral("丁"));
    }

    void listThatCannotBeReadIsReportedAsNothingChosen()
    {
        Const::SelEmpId = QStringLiteral("earlier");
        // With the table gone the employee query fails, while the session and connection remain
        // usable.
        conn().exec(QStringLiteral("DROP TABLE Employees"));
        // This handler must not run; it is queued only to catch a dialog that opens after all.
        Modal::queueHandler([](QDialog *) { QFAIL("the picker opened"); });
        QVERIFY(!FrmEmpSel::pick(gui.session(), nullptr));
        // The handler is still waiting, which proves that no dialog was shown.
        QCOMPARE(Modal::pending(), 1);
        QCOMPARE(MsgBox::recordedTexts().size(), 1);
        // A failed read also clears the earlier choice, so callers reading the shared field don't
        // take it for a new one.
        QVERIFY(Const::SelEmpId.isEmpty());
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it.
QTEST_MAIN(TestEmpSel)
#include "tst_empsel.moc"
