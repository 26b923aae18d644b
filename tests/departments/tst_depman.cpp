/*
 * Drives the department management window through its buttons and keys, then checks the tree, the
 * recorded message boxes and the Departments rows. Qt Test runs init() and cleanup() around every
 * test function and data row, so each run gets a new TestDatabase and has to open its own window.
 * Tests that need rows seed them before open(), because the tree shows what the table held when it
 * was read. Rows changed after that through the shared connection play the part of another desk.
 * Message answers and dialog handlers are queued before the click that uses them.
 */
#include "DepFixture.h"

#include "Windows.h"
#include "core/Const.h"
#include "data/Error.h"
#include "departments/FrmDepMan.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tess;
using namespace deptest;
using tess::test::TestDatabase;

// Admin(5)            a leaf, named in a transfer
// HQ(1)               one employee
//   Finance(2)        one employee
//   Tech(3)
//     Dev(4)          Tech's only child
class TestDepMan : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;

    std::unique_ptr<TestDatabase> db;
    tess::test::Seed seed { DbConn::shared() };
    // A QPointer turns null by itself when the window is destroyed, which is how cleanup() can
    // tell that none was left behind.
    QPointer<FrmDepMan> man;

    DbConn &conn() { return DbConn::shared(); }
    // Dereferences man, so a window has to be open before this or select() is used.
    QTreeWidget *tree() { return man->tree(); }
    void select(int n) { tree()->setCurrentItem(node(tree(), depId(n))); }
    // Counts rows in the table, not nodes in the tree, so a test can check the two separately.
    int departments() { return count(conn(), QStringLiteral("SELECT COUNT(*) FROM Departments")); }

    // Call this before the window is created. Admin is inserted last yet is expected above HQ in
    // the tree, which shows that siblings are ordered by name and not by insertion.
    void addSample()
    {
        seed.department(QStringLiteral("HQ"), QStringLiteral("0"), {}, depId(1));
        seed.department(QStringLiteral("Finance"), depId(1), {}, depId(2));
        seed.department(QStringLiteral("Tech"), depId(1), {}, depId(3));
        seed.department(QStringLiteral("Dev"), depId(3), {}, depId(4));
        seed.department(QStringLiteral("Admin"), QStringLiteral("0"), {}, depId(5));
        seed.employee(depId(1), QStringLiteral("0901"), QStringLiteral("员工"), {},
            QStringLiteral("20260101000000000901"));
        seed.employee(depId(2), QStringLiteral("0902"), QStringLiteral("员工"), {},
            QStringLiteral("20260101000000000902"));
        // Employee 0902 belongs to Finance, and this transfer names Admin as OrgDepId and Finance
        // as NewDepId. Admin is thus mentioned in a transfer while having no employee and no
        // child, which lets a test show that a transfer alone does not block a delete.
        conn().exec(QStringLiteral("INSERT INTO DepTrans (ID, EmpId, OrgDepId, NewDepId, Title, "
                                   "Reason, TransDate) VALUES (?, ?, ?, ?, '', '', '2026-01-01')"),
            { QStringLiteral("20260101000000000801"), QStringLiteral("20260101000000000902"),
                depId(5), depId(2) });
    }

    void open() { man = gui.show(new FrmDepMan(gui.session())); }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        // The database has to exist before a window is made, since the window reads the
        // departments through the same shared connection.
        db = std::make_unique<TestDatabase>(conn());
        gui.init(tess::test::GuiCase::NoDatabase);
    }
    void cleanup()
    {
        // Takes the reverse order of init(): the windows go first, while the database they work on
        // is still there.
        gui.cleanup();
        QVERIFY(!man);
        db.reset();
    }

    // Creates the window by its WindowId instead of with new, so the registry entry is tested as
    // well.
    void opensFromTheRegistryAndClosesFromItsFrame()
    {
        addSample();
        QWidget *w = programWindows().create(WindowId::DepMan, gui.session());
        // The cast gives null if the registry built some other kind of widget, and the next check
        // then stops the test before man is used.
        man = qobject_cast<FrmDepMan *>(w);
        QVERIFY(man);
        QCOMPARE(man->windowTitle(), QStringLiteral("部门管理"));
        // A line holds two blanks per level, the name, the picture's name and a star on the
        // selected node. The sample gives six lines; the first three cover the root and its two
        // direct children.
        const QStringList lines = treeLines(tree());
        QCOMPARE(lines.mid(0, 3),
            QStringList({ "部门信息 imgGlobalFolder *", "  Admin imgDeselectedFile",
                "  HQ imgClosedFolder" }));
        for (auto [name, text] : { std::pair { "Cmd_Add", "添 加" }, { "Cmd_Modi", "修 改" },
                 { "Cmd_Del", "删 除" }, { "Cmd_Back", "返 回" } })
            QCOMPARE(TESS_CONTROL(QPushButton, man, name)->text(), QString::fromUtf8(text));

        // Hosted in a frame, its Back button closes the frame's sub-window.
        QMdiArea area;
        area.resize(1000, 800);
        area.show();
        QMdiSubWindow *sub = area.addSubWindow(man);
        sub->show();
        QVERIFY(TESS_CLICK(man, "Cmd_Back"));
        QVERIFY(!sub->isVisible());
        // The sub-window became the parent of man when it was added, so this destroys man too and
        // leaves the pointer null for cleanup().
        delete sub;
    }

    void loadFailureIsPassedToTheCaller()
    {
        // Without the table the window's first read fails, and the error has to reach the code
        // that asked for the window.
        conn().exec(QStringLiteral("DROP TABLE Departments"));
        QVERIFY_THROWS_EXCEPTION(DbError, programWindows().create(WindowId::DepMan, gui.session()));
    }

    void rootCannotBeModifiedOrDeletedButTakesNewDepartments()
    {
        addSample();
        open();
        bool opened = false;
        // The handler is queued before Modify is clicked, though only Add should use it. Had
        // Modify or Delete opened a dialog, opened would already be true at the check that follows
        // them.
        Modal::queueHandler([&](QDialog *d) {
            opened = true;
            QCOMPARE(Const::EditFlag, qint16(0));
            // A department added at the root has the root itself as its upper department.
            QCOMPARE(TESS_CONTROL(QLabel, d, "lblUpper")->text(), QStringLiteral("部门信息"));
        });
        QVERIFY(TESS_CLICK(man, "Cmd_Modi"));
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList({ "此项不能修改", "此项不能删除" }));
        QVERIFY(!opened);
        QVERIFY(TESS_CLICK(man, "Cmd_Add"));
        QVERIFY(opened);
        // The handler saves nothing, so the five sample rows are unchanged.
        QCOMPARE(departments(), 5);
    }

    void keysAndModifyOfTheSelectedDepartment()
    {
        addSample();
        open();
        // Keyboard focus depends on the window being active, and activation may arrive late, so
        // the test waits for it before sending keys.
        QApplication::setActiveWindow(man);
        QTRY_VERIFY(man->isActiveWindow());
        select(2);
        // Return in the tree opens the same dialog as Add: the flag is 0 here and 1 for Modify
        // below.
        Modal::queueHandler([](QDialog *) { QCOMPARE(Const::EditFlag, qint16(0)); });
        tree()->setFocus();
        QTest::keyClick(tree(), Qt::Key_Return);
        // Zero pending handlers proves that a dialog really opened; otherwise the checks inside
        // the handler would never have run.
        QCOMPARE(Modal::pending(), 0);
        Modal::queueHandler([](QDialog *d) {
            QCOMPARE(Const::EditFlag, qint16(1));
            // The selected department is Finance, so the label names its parent HQ and not Finance
            // itself.
            QCOMPARE(TESS_CONTROL(QLabel, d, "lblUpper")->text(), QStringLiteral("HQ"));
        });
        QVERIFY(TESS_CLICK(man, "Cmd_Modi"));
        QCOMPARE(Modal::pending(), 0);

        // Esc closes the window.
        QTest::keyClick(tree(), Qt::Key_Escape);
        QVERIFY(!man->isVisible());
    }

    // An empty answers list means that the delete is refused before any question is asked. HQ has
    // both children and an employee but reports only the children, which fixes the order of the
    // two checks.
    void deleteRefusals_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QVector<bool>>("answers");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("sub-departments come before employees")
            << 1 << QVector<bool>() << QStringList { "当前项中还含有下一级数据，不能删除" };
        QTest::newRow("sub-departments without any employee")
            << 3 << QVector<bool>() << QStringList { "当前项中还含有下一级数据，不能删除" };
        QTest::newRow("a leaf with an employee")
            << 2 << QVector<bool>() << QStringList { "当前部门已在员工表中使用，不能删除" };
        QTest::newRow("answered No")
            << 5 << QVector<bool> { false } << QStringList { "确实要删除当前项吗？" };
    }

    void deleteRefusals()
    {
        QFETCH(int, selected);
        QFETCH(QVector<bool>, answers);
        QFETCH(QStringList, shown);
        addSample();
        open();
        select(selected);
        // Taken after the selection is made, so the later comparison covers the selected node and
        // the pictures as well as the names.
        const QStringList before = treeLines(tree());
        MsgBox::queueAnswers(answers);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(MsgBox::recordedTexts(), shown);
        // A refusal is shown as a warning, while the row answered No ends with the question
        // itself.
        QCOMPARE(MsgBox::recorded().last().kind,
            answers.isEmpty() ? MsgBox::Kind::Warning : MsgBox::Kind::Question);
        QCOMPARE(treeLines(tree()), before);
        QCOMPARE(departments(), 5);
    }

    void deleteRemovesTheRowAndTheNodeInPlace()
    {
        addSample();
        open();
        // Both folders are opened so that the later comparison can tell an open folder, a closed
        // folder and a leaf apart by their pictures.
        node(tree(), depId(1))->setExpanded(true);
        node(tree(), depId(3))->setExpanded(true);

        // Dev is Tech's only child: Tech turns into a leaf and is selected.
        select(4);
        // Read after seeding, opening and selecting, so the difference counts only what the delete
        // click runs.
        const quint64 before = conn().statementCount();
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        // The window's count, then the delete's own: take the row, both counts, the delete,
        // and the change log's three entries: the newest hash (on the server with the log
        // taken, no other desk holding it), then on the server one statement that chains the
        // entries onto it, on an embedded file one run of the engine's kept statement each.
        QCOMPARE(conn().statementCount() - before,
            quint64(conn().backend() == Backend::Sqlite ? 8 : 6));
        QCOMPARE(MsgBox::recordedTexts(), QStringList({ "确实要删除当前项吗？" }));
        QCOMPARE(count(conn(), QStringLiteral("SELECT COUNT(*) FROM Departments WHERE DepId = ?"),
                     { depId(4) }),
            0);
        QCOMPARE(treeLines(tree()),
            QStringList(
                { "部门信息 imgGlobalFolder", "  Admin imgDeselectedFile", "  HQ imgOpenedFolder",
                    "    Finance imgDeselectedFile", "    Tech imgSelectedFile *" }));

        // Admin is named in a transfer only; a sibling takes the selection, HQ stays a folder.
        select(5);
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(treeLines(tree()).mid(0, 2),
            QStringList({ "部门信息 imgGlobalFolder", "  HQ imgOpenedFolder *" }));
        // Five sample rows less Dev and Admin leave three.
        QCOMPARE(departments(), 3);
        // The transfer still names the deleted department: the delete neither refuses because of
        // it nor removes it.
        QCOMPARE(count(conn(), QStringLiteral("SELECT COUNT(*) FROM DepTrans WHERE OrgDepId = ?"),
                     { depId(5) }),
            1);
    }

    // With no sibling left, the selection moves to the parent, here the root, which keeps its own
    // picture instead of becoming a leaf.
    void deletingTheLastTopLevelDepartmentLeavesTheRootAlone()
    {
        seed.department(QStringLiteral("Only"), QStringLiteral("0"), {}, depId(1));
        open();
        select(1);
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(treeLines(tree()), QStringList({ "部门信息 imgGlobalFolder *" }));
        QCOMPARE(departments(), 0);
    }

    void deleteRefusesASubDepartmentAddedByAnotherDesk()
    {
        addSample();
        open();
        select(5);
        const QStringList before = treeLines(tree());
        // The tree still shows Admin as a leaf, so only the delete itself can notice.
        seed.department(
            QStringLiteral("New"), depId(5), {}, QStringLiteral("20260101000000009999"));
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        // The question comes first because the tree knew of no child; the refusal follows from the
        // check made during the delete.
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList({ "确实要删除当前项吗？", "当前项中还含有下一级数据，不能删除" }));
        // The five sample rows and the new one are all still there.
        QCOMPARE(departments(), 6);
        QCOMPARE(treeLines(tree()), before);
    }

    // A department stored below "a1" is no child of "A1": the tree shows A1 as a leaf, and
    // the delete agrees with the tree instead of refusing for a child nobody can see.
    void deleteAgreesWithTheTreeOnKeysInOtherLetterCase()
    {
        seed.department(QStringLiteral("Upper"), QStringLiteral("0"), {}, QStringLiteral("A1"));
        // This row hangs from "a1", which matches no DepId exactly, so it has no place in the
        // tree.
        seed.department(QStringLiteral("Stray"), QStringLiteral("a1"), {}, QStringLiteral("B1"));
        open();
        tree()->setCurrentItem(node(tree(), QStringLiteral("A1")));
        QCOMPARE(treeLines(tree()),
            QStringList({ "部门信息 imgGlobalFolder", "  Upper imgSelectedFile *" }));
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList({ "确实要删除当前项吗？" }));
        QCOMPARE(treeLines(tree()), QStringList({ "部门信息 imgGlobalFolder *" }));
        // Only Stray remains; deleting A1 did not take it along.
        QCOMPARE(departments(), 1);
    }

    void departmentDeletedElsewhereLeavesTheTreeToo()
    {
        addSample();
        open();
        select(5);
        conn().exec(QStringLiteral("DELETE FROM Departments WHERE DepId = ?"), { depId(5) });
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        // A row that is already gone counts as deleted: no warning follows the question, and the
        // node is removed as usual.
        QCOMPARE(MsgBox::recordedTexts(), QStringList({ "确实要删除当前项吗？" }));
        QVERIFY(!node(tree(), depId(5)));
    }

    // Another desk renamed Admin after this tree was built: the delete keeps the row, says
    // what changed, and the node shows the name the row holds now.
    void deleteRefusesADepartmentRenamedByAnotherDesk()
    {
        addSample();
        open();
        select(5);
        conn().exec(QStringLiteral("UPDATE Departments SET DepName = 'ADMIN' WHERE DepId = ?"),
            { depId(5) });
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList({ "确实要删除当前项吗？",
                "该记录已被其他用户修改，没有删除。\n"
                "部门名称：其他用户改为“ADMIN”，您的是“Admin”\n"
                "请核对后再决定是否删除。" }));
        QCOMPARE(MsgBox::recorded().at(1).kind, MsgBox::Kind::Warning);
        QCOMPARE(departments(), 5);
        QCOMPARE(node(tree(), depId(5))->text(0), QStringLiteral("ADMIN"));
        // The refusal must also end the transaction, or later work on the shared connection would
        // run inside it.
        QVERIFY(!conn().inTransaction());
    }

    // "刷 新" and F5 read the tree again: what other desks added, renamed and deleted shows,
    // the expanded nodes stay expanded and the selected one selected (the root when it went).
    void refreshShowsWhatOtherDesksSaved_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("F5") << true;
        QTest::newRow("button") << false;
    }
    void refreshShowsWhatOtherDesksSaved()
    {
        QFETCH(bool, byKey);
        addSample();
        open();
        QCOMPARE(TESS_CONTROL(QPushButton, man, "Cmd_Refresh")->text(), QStringLiteral("刷 新"));
        node(tree(), depId(1))->setExpanded(true);
        select(3);
        // Both data rows share the same steps and differ only in how the refresh is started.
        const auto refresh = [&] {
            if (byKey) {
                QApplication::setActiveWindow(man);
                QTRY_VERIFY(man->isActiveWindow());
                tree()->setFocus();
                QTest::keyClick(tree(), Qt::Key_F5);
            } else {
                QVERIFY(TESS_CLICK(man, "Cmd_Refresh"));
            }
        };
        // Adds Legal, renames Tech and deletes Admin behind the window's back. Tech stays selected
        // under its new name, so the selection is carried over by identifier and not by text.
        seed.department(QStringLiteral("Legal"), depId(1), {}, depId(6));
        conn().exec(QStringLiteral("UPDATE Departments SET DepName = 'Tech2' WHERE DepId = ?"),
            { depId(3) });
        conn().exec(QStringLiteral("DELETE FROM Departments WHERE DepId = ?"), { depId(5) });
        refresh();
        QCOMPARE(treeLines(tree()),
            QStringList({ "部门信息 imgGlobalFolder", "  HQ imgOpenedFolder",
                "    Finance imgDeselectedFile", "    Legal imgDeselectedFile",
                "    Tech2 imgClosedFolder *", "      Dev imgDeselectedFile" }));
        conn().exec(QStringLiteral("DELETE FROM Departments WHERE DepId = ?"), { depId(4) });
        conn().exec(QStringLiteral("DELETE FROM Departments WHERE DepId = ?"), { depId(3) });
        refresh();
        // The selected Tech is gone, so the root takes the selection, while HQ is still expanded.
        QCOMPARE(treeLines(tree()),
            QStringList({ "部门信息 imgGlobalFolder *", "  HQ imgOpenedFolder",
                "    Finance imgDeselectedFile", "    Legal imgDeselectedFile" }));
        QVERIFY(MsgBox::recorded().isEmpty());
    }

    // A refresh that cannot read the departments says so and keeps the tree it showed.
    void failedRefreshKeepsTheTree()
    {
        addSample();
        open();
        select(2);
        const QStringList before = treeLines(tree());
        // Renaming the table makes the read fail but keeps its rows, so it can be put back
        // afterwards.
        conn().exec(QStringLiteral("ALTER TABLE Departments RENAME TO DepartmentsAway"));
        QVERIFY(TESS_CLICK(man, "Cmd_Refresh"));
        conn().exec(QStringLiteral("ALTER TABLE DepartmentsAway RENAME TO Departments"));
        QCOMPARE(MsgBox::recorded().size(), 1);
        QCOMPARE(MsgBox::recorded().first().kind, MsgBox::Kind::Warning);
        QCOMPARE(treeLines(tree()), before);
    }

    // The table vanishes after the tree was read, so the failure comes during the delete, once the
    // user has agreed.
    void databaseErrorDuringDeleteLeavesTheTree()
    {
        addSample();
        open();
        select(5);
        const QStringList before = treeLines(tree());
        conn().exec(QStringLiteral("ALTER TABLE Departments RENAME TO DepartmentsAway"));
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        // The table must be back before departments() counts its rows below.
        conn().exec(QStringLiteral("ALTER TABLE DepartmentsAway RENAME TO Departments"));
        const QStringList texts = MsgBox::recordedTexts();
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.at(0), QStringLiteral("确实要删除当前项吗？"));
        QCOMPARE(MsgBox::recorded().at(1).kind, MsgBox::Kind::Warning);
        // Looks only for the table's name, in any letter case, because the rest of the text comes
        // from the database in use.
        QVERIFY2(texts.at(1).contains(QStringLiteral("departments"), Qt::CaseInsensitive),
            qPrintable(texts.at(1)));
        QCOMPARE(treeLines(tree()), before);
        QCOMPARE(departments(), 5);
    }
};

// The class is declared in this source file, so its moc output has to be included below for its
// meta-object to be defined.
QTEST_MAIN(TestDepMan)
#include "tst_depman.moc"
