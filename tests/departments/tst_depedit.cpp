/*
 * Drives the department editor as a user would and checks three results together: the rows in
 * Departments, the manager's tree and the recorded message boxes. Most tests go through edit(),
 * which selects a node, queues a handler for the modal dialog and then clicks the manager's
 * button; the handler types and clicks inside the dialog. One test calls FrmDepEdit::edit directly
 * with a RecordingList in place of the manager. Identifiers come from a replaceable global source,
 * which some tests use to force a clash or to let another connection write in the middle of a
 * save; it has to be reset afterwards.
 */
#include "DepFixture.h"

#include "core/Const.h"
#include "data/Error.h"
#include "data/RecordId.h"
#include "data/TableRecord.h"
#include "departments/FrmDepEdit.h"
#include "departments/FrmDepMan.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"
#include "widgets/TextLimit.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

#include <functional>
#include <memory>

using namespace tess;
using namespace deptest;
using tess::test::TestDatabase;

namespace {

// Every department row as "DepId|DepName|UpperId|Describes", NULL as "<null>".
QStringList allRows(DbConn &c)
{
    QStringList rows;
    // The order by DepId lets a test pick a seeded row by position: at(1) is department 2.
    QSqlQuery q = c.run(QStringLiteral("SELECT DepId, DepName, UpperId, Describes FROM "
                                       "Departments ORDER BY DepId"));
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < 4; ++i)
            cols << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        rows << cols.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

namespace {

// A list window reduced to what the editor may ask of it, recording each request.
struct RecordingList : DepartmentList
{
    // Empty means that nothing is selected, in which case the editor is expected to throw.
    std::optional<DepNode> selected;
    // One line per request in the order received, so a single comparison covers kind, arguments,
    // order and number.
    QStringList calls;

    std::optional<DepNode> selectedDepartment() const override { return selected; }
    void departmentAdded(const QString &upperId, const QString &depId, const QString &name) override
    {
        // The form of arg() with several strings replaces all markers in one pass, so a "%1"
        // inside a name would stay as it is.
        calls << QStringLiteral("added %1 %2 %3").arg(upperId, depId, name);
    }
    void departmentChanged(const QString &depId, const QString &name) override
    {
        calls << QStringLiteral("changed %1 %2").arg(depId, name);
    }
};

} // namespace

// Sales(1) "sales floor"
//   East(2) "east side"
//   West(3)
// Support(4)              a leaf, Describes NULL
class TestDepEdit : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;

    std::unique_ptr<TestDatabase> db;
    // Bound to the shared connection when the test object is made, but used only after init() has
    // created the database.
    tess::test::Seed seed { DbConn::shared() };
    // Becomes null by itself when the window is deleted, so it does not dangle between tests.
    QPointer<FrmDepMan> man;

    DbConn &conn() { return DbConn::shared(); }
    QTreeWidget *tree() { return man->tree(); }
    // Looks the node up on each call, by key rather than by position or text, so it still finds a
    // department that was renamed. 0 gives the root, which is no department.
    QTreeWidgetItem *item(int n)
    {
        return n == 0 ? tree()->topLevelItem(0) : node(tree(), depId(n));
    }

    // Opens the editor with the manager's `button` on department `selected` (0: the root),
    // runs `act` inside it and returns whether the editor was closed when `act` ended.
    bool edit(const char *button, int selected, const std::function<void(QDialog *)> &act)
    {
        tree()->setCurrentItem(item(selected));
        bool closed = false;
        // Queued before the click, because the click runs the modal dialog and returns only after
        // it has ended. closed stays false if no dialog opens.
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
        db = std::make_unique<TestDatabase>(conn());
        gui.init(tess::test::GuiCase::NoDatabase);
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"),
            { { QStringLiteral("Describes"), QStringLiteral("sales floor") } }, depId(1));
        seed.department(QStringLiteral("East"), depId(1),
            { { QStringLiteral("Describes"), QStringLiteral("east side") } }, depId(2));
        seed.department(QStringLiteral("West"), depId(1), {}, depId(3));
        // Passes an explicit NULL, which modifyShowsAndWritesTheDepartment() needs to see how the
        // editor shows a missing description.
        seed.department(QStringLiteral("Support"), QStringLiteral("0"),
            { { QStringLiteral("Describes"), QVariant() } }, depId(4));
        // Shown last, so that the tree is built from the rows seeded above.
        man = gui.show(new FrmDepMan(gui.session()));
    }
    void cleanup()
    {
        // Repeated here although the tests reset it themselves: a failed check returns from the
        // test early and would leave the source, with its references to dead locals, to the next
        // test.
        setRecordIdSource({});
        // The windows go first, while the database they work on still exists.
        gui.cleanup();
        db.reset();
    }

    void dialogFrameAndKeys()
    {
        // A failed check inside the handler returns from the lambda only; the rest of the test
        // still runs.
        const bool closed = edit("Cmd_Add", 0, [](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("编辑部门信息"));
            QCOMPARE(textLimit(TESS_CONTROL(QLineEdit, d, "txtDep")), 20);
            QCOMPARE(TESS_CONTROL(QPlainTextEdit, d, "txtDescribe")->verticalScrollBarPolicy(),
                Qt::ScrollBarAlwaysOn);
            for (const char *name : { "Cmd_Ok", "Cmd_Cancel" }) {
                auto *b = TESS_CONTROL(QPushButton, d, name);
                // With either property set, QDialog would let Enter in the name box press that
                // button.
                QVERIFY(!b->isDefault() && !b->autoDefault());
            }
            QVERIFY(!(d->windowFlags() & Qt::WindowMaximizeButtonHint));
            TESS_TYPE(d, "txtDep", QStringLiteral("Keyed"));
            // Enter in the name box or on the OK button does not save.
            QTest::keyClick(TESS_CONTROL(QLineEdit, d, "txtDep"), Qt::Key_Return);
            QTest::keyClick(TESS_CONTROL(QPushButton, d, "Cmd_Ok"), Qt::Key_Return);
            QVERIFY(d->isVisible());
            // Escape reaches the dialog from the name box and rejects it, so the typed "Keyed" is
            // dropped.
            QTest::keyClick(TESS_CONTROL(QLineEdit, d, "txtDep"), Qt::Key_Escape);
            QVERIFY(!d->isVisible());
            QCOMPARE(d->result(), int(QDialog::Rejected));
        });
        QVERIFY(closed);
        // The queued handler was used up, which proves that the dialog did open.
        QCOMPARE(Modal::pending(), 0);
        QCOMPARE(allRows(conn()).size(), 4);
        QCOMPARE(tree()->topLevelItem(0)->childCount(), 2);
    }

    void checks_data()
    {
        QTest::addColumn<QByteArray>("button");
        // For Cmd_Add this is the parent of the new department, for Cmd_Modi the department being
        // edited.
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal"); // empty: saved

        const QByteArray add = "Cmd_Add", modi = "Cmd_Modi";
        QTest::newRow("add: blanks only") << add << 0 << "   "
                                          << "请输入部门名称";
        QTest::newRow("modify: blanks only") << modi << 2 << "  "
                                             << "请输入部门名称";
        QTest::newRow("add: a sibling's name") << add << 1 << "West"
                                               << "West 已经存在";
        // The comparison ignores letter case, but the message repeats the name as typed.
        QTest::newRow("add: a sibling's name in other case") << add << 1 << "wEST"
                                                             << "wEST 已经存在";
        QTest::newRow("add: a top-level name at the top") << add << 0 << "Support"
                                                          << "Support 已经存在";
        QTest::newRow("modify: a sibling's name") << modi << 2 << "West"
                                                  << "West 已经存在";
        // East exists below Sales; under Support it has no sibling of that name. Names are unique
        // per parent, not in the whole table.
        QTest::newRow("add: a name used below another parent") << add << 4 << "East"
                                                               << "";
        QTest::newRow("modify: a name used below another parent") << modi << 4 << "East"
                                                                  << "";
        // West differs from "WEST" only in case, so the check has to leave out the department's
        // own row or it would refuse itself.
        QTest::newRow("modify: letter case only") << modi << 3 << "WEST"
                                                  << "";
        QTest::newRow("modify: name unchanged") << modi << 3 << "West"
                                                << "";
    }

    void checks()
    {
        QFETCH(QByteArray, button);
        QFETCH(int, selected);
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        const QStringList before = allRows(conn());
        const bool closed = edit(button.constData(), selected, [&](QDialog *d) {
            TESS_TYPE(d, "txtDep", name);
            // Moves the focus away from the name box, so that finding it there after a refusal
            // shows that the editor put it back.
            TESS_CONTROL(QPlainTextEdit, d, "txtDescribe")->setFocus();
            TESS_CLICK(d, "Cmd_Ok");
            if (!refusal.isEmpty()) {
                QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtDep")->text(), name);
                QCOMPARE(d->focusWidget(), TESS_CONTROL(QLineEdit, d, "txtDep"));
            }
        });
        // Compares the whole list: a refusal gives exactly one message, a save gives none.
        QCOMPARE(
            MsgBox::recordedTexts(), refusal.isEmpty() ? QStringList() : QStringList { refusal });
        QCOMPARE(closed, refusal.isEmpty());
        if (!refusal.isEmpty()) {
            QCOMPARE(MsgBox::recorded().first().kind, MsgBox::Kind::Warning);
            QCOMPARE(allRows(conn()), before);
            return;
        }
        if (button == "Cmd_Modi") {
            QCOMPARE(conn()
                         .scalar(QStringLiteral("SELECT DepName FROM Departments WHERE DepId = ?"),
                             { depId(selected) })
                         .toString(),
                name);
            QCOMPARE(item(selected)->text(0), name);
        } else {
            // The new row's identifier is not known here, so only the number of rows is checked;
            // the next test looks at the contents.
            QCOMPARE(allRows(conn()).size(), before.size() + 1);
        }
    }

    void addStoresExactlyAndPatchesTheTree_data()
    {
        QTest::addColumn<int>("parent");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("describes");
        QTest::addColumn<QString>("parentPicture");
        QTest::addColumn<QString>("upperText");
        QTest::addColumn<QString>("upperId");
        // Leading blanks are kept in the stored name, although a name of blanks alone is refused.
        // The root is written as UpperId "0" and keeps its own picture.
        QTest::newRow("top level, leading blanks, no description") << 0 << "  Lead"
                                                                   << "  Lead"
                                                                   << ""
                                                                   << "imgGlobalFolder"
                                                                   << "部门信息"
                                                                   << "0";
        // Quotes, percent and underscore must arrive unchanged, and Support turns from a leaf into
        // an open folder.
        QTest::newRow("below a leaf, quotes and percent") << 4 << "O'Brien \"R&D\" 100%_"
                                                          << "O'Brien \"R&D\" 100%_"
                                                          << "两行\n'%' 描述"
                                                          << "imgOpenedFolder"
                                                          << "Support" << depId(4);
        // 26 letters are typed and the box takes 20, so the stored name ends at T.
        QTest::newRow("below a folder, longer than the box") << 1 << "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                             << "ABCDEFGHIJKLMNOPQRST"
                                                             << "x"
                                                             << "imgOpenedFolder"
                                                             << "Sales" << depId(1);
    }

    void addStoresExactlyAndPatchesTheTree()
    {
        QFETCH(int, parent);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, describes);
        QFETCH(QString, parentPicture);
        QFETCH(QString, upperText);
        QFETCH(QString, upperId);
        const QStringList before = allRows(conn());
        // The pointer is used again after the dialog, which works because the editor patches the
        // tree instead of rebuilding it.
        QTreeWidgetItem *p = item(parent);
        const int children = p->childCount();
        const bool closed = edit("Cmd_Add", parent, [&](QDialog *d) {
            QCOMPARE(TESS_CONTROL(QLabel, d, "lblUpper")->text(), upperText);
            QVERIFY(TESS_CONTROL(QLineEdit, d, "txtDep")->text().isEmpty());
            TESS_TYPE(d, "txtDep", typed);
            TESS_CONTROL(QPlainTextEdit, d, "txtDescribe")->setPlainText(describes);
            TESS_CLICK(d, "Cmd_Ok");
        });
        QVERIFY(closed);
        QVERIFY(MsgBox::recordedTexts().isEmpty());

        // Removing every earlier row leaves just the added one, whose identifier the test cannot
        // know beforehand.
        QStringList added = allRows(conn());
        for (const QString &r : before)
            added.removeOne(r);
        QCOMPARE(added.size(), 1);
        // Relies on no test value containing "|".
        const QStringList cols = added.first().split(QLatin1Char('|'));
        const QString newId = cols.at(0);
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{20}$")).match(newId).hasMatch(),
            qPrintable(newId));
        // An empty description has to be stored as an empty string: a NULL would read "<null>"
        // here.
        QCOMPARE(cols.mid(1).join(QLatin1Char('|')),
            QStringList({ stored, upperId, describes }).join(QLatin1Char('|')));

        QCOMPARE(p->childCount(), children + 1);
        // The new node is expected last, at the index that equals the former number of children.
        QTreeWidgetItem *n = p->child(children);
        QCOMPARE(DepTree::keyOf(n), QStringLiteral("a") + newId);
        QCOMPARE(n->text(0), stored);
        QCOMPARE(n->data(0, DepTree::PictureRole).toString(), QStringLiteral("imgDeselectedFile"));
        QVERIFY(p->isExpanded());
        // The selection stays on the parent and does not move to the new department.
        QCOMPARE(tree()->currentItem(), p);
        QCOMPARE(p->data(0, DepTree::PictureRole).toString(), parentPicture);
        // A former leaf is a folder now: collapsed it shows the closed picture.
        if (parent != 0) {
            p->setExpanded(false);
            QCOMPARE(
                p->data(0, DepTree::PictureRole).toString(), QStringLiteral("imgClosedFolder"));
        }
    }

    void modifyShowsAndWritesTheDepartment()
    {
        const bool closed = edit("Cmd_Modi", 2, [](QDialog *d) {
            // EditFlag reads 1 while the editor is open for a modification.
            QCOMPARE(Const::EditFlag, qint16(1));
            QCOMPARE(TESS_CONTROL(QLabel, d, "lblUpper")->text(), QStringLiteral("Sales"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtDep")->text(), QStringLiteral("East"));
            QCOMPARE(TESS_CONTROL(QPlainTextEdit, d, "txtDescribe")->toPlainText(),
                QStringLiteral("east side"));
            TESS_TYPE(d, "txtDep", QStringLiteral("Zulu"));
            TESS_CONTROL(QPlainTextEdit, d, "txtDescribe")->clear();
            TESS_CLICK(d, "Cmd_Ok");
        });
        QVERIFY(closed);
        // The row ends in "|" with nothing after it: the cleared description is written as an
        // empty string, not as NULL.
        QVERIFY(allRows(conn()).contains(
            depId(2) + QStringLiteral("|Zulu|") + depId(1) + QStringLiteral("|")));
        // Renamed in place, not re-sorted.
        QCOMPARE(item(1)->child(0), item(2));
        QCOMPARE(item(2)->text(0), QStringLiteral("Zulu"));

        // A NULL description shows as empty; Cancel writes nothing.
        const QStringList before = allRows(conn());
        const bool cancelled = edit("Cmd_Modi", 4, [](QDialog *d) {
            QCOMPARE(TESS_CONTROL(QLabel, d, "lblUpper")->text(), QStringLiteral("部门信息"));
            QVERIFY(TESS_CONTROL(QPlainTextEdit, d, "txtDescribe")->toPlainText().isEmpty());
            // Typed only so that Cancel has something to discard.
            TESS_TYPE(d, "txtDep", QStringLiteral("Changed"));
            TESS_CLICK(d, "Cmd_Cancel");
        });
        QVERIFY(cancelled);
        QCOMPARE(allRows(conn()), before);
        QCOMPARE(item(4)->text(0), QStringLiteral("Support"));
    }

    void modifyOfADepartmentDeletedMeanwhileWritesNothing()
    {
        // Deleted behind the manager's back: the tree still shows East, so the editor can be
        // opened on it.
        conn().exec(QStringLiteral("DELETE FROM Departments WHERE DepId = ?"), { depId(2) });
        const QStringList before = allRows(conn());
        const bool closed = edit("Cmd_Modi", 2, [](QDialog *d) {
            TESS_TYPE(d, "txtDep", QStringLiteral("Ghost"));
            TESS_CLICK(d, "Cmd_Ok");
        });
        QVERIFY(closed);
        QVERIFY(MsgBox::recordedTexts().isEmpty());
        QCOMPARE(allRows(conn()), before);
        // The update finds no row, and the editor closes without a message; the tree node takes
        // the typed name all the same.
        QCOMPARE(item(2)->text(0), QStringLiteral("Ghost"));
    }

    // Another desk renamed East before the editor opened (the tree still shows the old
    // name) and changes its description while the editor is open. OK writes nothing and
    // asks; Yes shows the other desk's name and keeps the description the user typed, and
    // the next OK saves both; No closes the editor and keeps the other desk's row.
    void changedByAnotherDeskAsksBeforeWriting_data()
    {
        QTest::addColumn<bool>("reload");
        QTest::newRow("yes: reload") << true;
        QTest::newRow("no: cancel") << false;
    }
    void changedByAnotherDeskAsksBeforeWriting()
    {
        QFETCH(bool, reload);
        DbConn other(QStringLiteral("other"));
        other.open(db->backend(), db->settings(), db->programDir());
        const auto otherSets = [&](const QString &column, const QString &value) {
            // Loads the record afresh through the other connection, so its save is not affected by
            // what the editor has read.
            TableRecord r = TableRecord::forKey(other, QStringLiteral("Departments"), depId(2));
            r.setValue(column, value);
            QVERIFY(r.save());
        };
        // Changed after the manager built its tree, which therefore still says East; the editor
        // shows that text and finds the difference only on OK.
        otherSets(QStringLiteral("DepName"), QStringLiteral("Eastern"));
        // Only the name is listed, since the description was changed by the user alone.
        const QString question = QStringLiteral(
            "该记录已被其他用户修改，您的修改还没有保存。\n"
            "部门名称：其他用户改为“Eastern”，您的是“East”\n"
            "\n"
            "是否重新读取该记录？选“是”将显示其他用户保存的内容，您改过而其他用户没有改动的项目"
            "保留您的输入，核对后请再按“确 定”保存；选“否”放弃您的修改。");
        // Queued before the dialog opens, because the question appears inside the click on OK.
        MsgBox::queueAnswer(reload);
        const bool closed = edit("Cmd_Modi", 2, [&](QDialog *d) {
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtDep")->text(), QStringLiteral("East"));
            TESS_CONTROL(QPlainTextEdit, d, "txtDescribe")->setPlainText(QStringLiteral("mine"));
            TESS_CLICK(d, "Cmd_Ok");
            QCOMPARE(MsgBox::recordedTexts(), QStringList { question });
            QCOMPARE(MsgBox::recorded().first().kind, MsgBox::Kind::Question);
            if (!reload) {
                QVERIFY(!d->isVisible());
                // Leaves only the handler; the checks after the dialog run for both answers.
                return;
            }
            QVERIFY(d->isVisible());
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtDep")->text(), QStringLiteral("Eastern"));
            QCOMPARE(TESS_CONTROL(QPlainTextEdit, d, "txtDescribe")->toPlainText(),
                QStringLiteral("mine"));
            // The reload has brought the record up to date, so this second OK saves without asking
            // again; the single recorded message below confirms it.
            TESS_CLICK(d, "Cmd_Ok");
        });
        QVERIFY(closed);
        QCOMPARE(MsgBox::recorded().size(), 1);
        const QString row = allRows(conn()).at(1);
        // Both answers keep "Eastern". After Yes the description is "mine", after No it is still
        // "east side".
        QCOMPARE(row,
            depId(2)
                + (reload ? "|Eastern|" + depId(1) + "|mine"
                          : "|Eastern|" + depId(1) + "|east side"));
        // After No the manager is not asked to patch its node, so the old name stays on screen.
        QCOMPARE(item(2)->text(0), reload ? QStringLiteral("Eastern") : QStringLiteral("East"));
    }

    // Another desk adds the same name below the same parent after this editor's check and
    // before its insert: the index on sibling names refuses, and the user sees the editor's
    // own refusal instead of a driver's text; nothing is added twice.
    void nameAddedMeanwhileByAnotherDeskIsRefused()
    {
        if (db->backend() == Backend::Sqlite)
            QSKIP("an embedded file is held by the add from its parent check to its commit: no "
                  "other desk can add in between");
        // The other desk has a connection of its own: the editor's save runs in a transaction.
        DbConn otherDesk(QStringLiteral("other desk"));
        otherDesk.open(db->backend(), db->settings(), db->programDir());
        tess::test::Seed other { otherDesk };
        bool raced = false;
        // The editor draws its identifier after checking the name and before inserting, which
        // makes this callback the point where the other desk can slip in. The flag lets it add its
        // row once, even if a further identifier is drawn.
        setRecordIdSource([&] {
            if (!raced) {
                raced = true;
                // Lower case on purpose: the refusal of "North" has to ignore letter case here
                // too.
                other.department(QStringLiteral("north"), depId(1), {}, depId(9));
            }
            // A fresh identifier rules out a clash of keys, so only the sibling's name can cause
            // the refusal.
            return NewRecordId();
        });
        const bool closed = edit("Cmd_Add", 1, [](QDialog *d) {
            TESS_TYPE(d, "txtDep", QStringLiteral("North"));
            TESS_CLICK(d, "Cmd_Ok");
            QCOMPARE(d->focusWidget(), TESS_CONTROL(QLineEdit, d, "txtDep"));
        });
        setRecordIdSource({});
        QVERIFY(raced);
        QVERIFY(!closed);
        QCOMPARE(MsgBox::recordedTexts(), QStringList({ "North 已经存在" }));
        QCOMPARE(MsgBox::recorded().first().kind, MsgBox::Kind::Warning);
        // East, West and the other desk's north. The tree below still has two children, as it
        // learns neither of that row nor of the refused one.
        QCOMPARE(count(conn(), QStringLiteral("SELECT COUNT(*) FROM Departments WHERE UpperId = ?"),
                     { depId(1) }),
            3);
        QCOMPARE(item(1)->childCount(), 2);
    }

    // Two departments made in the same second drew the same random part: the second one is
    // given a new identifier and saved, in the identifier's form.
    void clashingIdentifierIsDrawnAgain()
    {
        const QString taken = depId(2);
        // The first value belongs to East, so the insert fails on the key; the second has the same
        // 20 digits and is free.
        QStringList drawn = { taken, QStringLiteral("20260102030405123456") };
        // takeFirst() needs a list that is not empty, so a third draw would break the test; the
        // check for an empty list below demands that both were used.
        setRecordIdSource([&] { return drawn.takeFirst(); });
        const bool closed = edit("Cmd_Add", 4, [](QDialog *d) {
            TESS_TYPE(d, "txtDep", QStringLiteral("Desk"));
            TESS_CLICK(d, "Cmd_Ok");
        });
        setRecordIdSource({});
        QVERIFY(closed);
        QVERIFY(drawn.isEmpty());
        QVERIFY(MsgBox::recordedTexts().isEmpty());
        QCOMPARE(conn()
                     .scalar(QStringLiteral("SELECT DepName FROM Departments WHERE DepId = ?"),
                         { QStringLiteral("20260102030405123456") })
                     .toString(),
            QStringLiteral("Desk"));
        QCOMPARE(DepTree::keyOf(item(4)->child(0)), QStringLiteral("a20260102030405123456"));
        // East, whose identifier was drawn first, must not have been overwritten.
        QCOMPARE(item(2)->text(0), QStringLiteral("East"));
    }

    // The editor works on what its list window hands it and asks the window to patch itself;
    // it needs no department manager, only the narrow interface.
    void editorAsksItsListWindowToPatchItself()
    {
        RecordingList list;
        // West together with its parent Sales: adding uses West as the parent, modifying uses West
        // itself and shows Sales above it.
        list.selected = DepNode { depId(3), QStringLiteral("West"), depId(1),
            QStringLiteral("Sales"), false };
        setRecordIdSource([] { return QStringLiteral("20261222000000123456"); });
        Modal::queueHandler([](QDialog *d) {
            QCOMPARE(TESS_CONTROL(QLabel, d, "lblUpper")->text(), QStringLiteral("West"));
            TESS_TYPE(d, "txtDep", QStringLiteral("Tiny"));
            TESS_CLICK(d, "Cmd_Ok");
        });
        // Returns true after a save and false after Cancel, which is how the three calls here
        // differ.
        QVERIFY(FrmDepEdit::edit(gui.session(), nullptr, list, EditMode::Add));
        setRecordIdSource({});
        Modal::queueHandler([](QDialog *d) {
            QCOMPARE(TESS_CONTROL(QLabel, d, "lblUpper")->text(), QStringLiteral("Sales"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtDep")->text(), QStringLiteral("West"));
            TESS_TYPE(d, "txtDep", QStringLiteral("Westward"));
            TESS_CLICK(d, "Cmd_Ok");
        });
        QVERIFY(FrmDepEdit::edit(gui.session(), nullptr, list, EditMode::Modify));
        // The recording list does not update its selection, so this still opens for West; Cancel
        // must add no third entry to calls.
        Modal::queueHandler([](QDialog *d) { TESS_CLICK(d, "Cmd_Cancel"); });
        QVERIFY(!FrmDepEdit::edit(gui.session(), nullptr, list, EditMode::Modify));
        QCOMPARE(list.calls,
            QStringList({ "added " + depId(3) + " 20261222000000123456 Tiny",
                "changed " + depId(3) + " Westward" }));
        QCOMPARE(allRows(conn()).filter(QStringLiteral("Westward")).size(), 1);

        // Without a selection the editor throws before any dialog opens. No handler is queued for
        // this call, and none is left over from the earlier ones.
        list.selected.reset();
        QVERIFY_THROWS_EXCEPTION(
            Error, FrmDepEdit::edit(gui.session(), nullptr, list, EditMode::Add));
        QCOMPARE(Modal::pending(), 0);
    }

    void databaseFailures()
    {
        // A save that fails reports the driver's text and keeps the dialog with the input.
        const bool closed = edit("Cmd_Add", 1, [this](QDialog *d) {
            TESS_TYPE(d, "txtDep", QStringLiteral("North"));
            // Renamed only once the dialog is open, so that the save fails rather than the
            // opening; it is renamed back inside the handler because the later checks read the
            // table.
            conn().exec(QStringLiteral("ALTER TABLE Departments RENAME TO DepartmentsAway"));
            TESS_CLICK(d, "Cmd_Ok");
            conn().exec(QStringLiteral("ALTER TABLE DepartmentsAway RENAME TO Departments"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtDep")->text(), QStringLiteral("North"));
        });
        QVERIFY(!closed);
        QCOMPARE(MsgBox::recordedTexts().size(), 1);
        // The wording and letter case depend on the driver, so only the table's name is looked
        // for.
        QVERIFY2(MsgBox::recordedTexts().first().contains(
                     QStringLiteral("departments"), Qt::CaseInsensitive),
            qPrintable(MsgBox::recordedTexts().first()));
        QCOMPARE(item(1)->childCount(), 2);
        QCOMPARE(allRows(conn()).size(), 4);

        // A description that cannot be read is reported and the editor does not open.
        MsgBox::clearRecorded();
        // This time the table is away before the click, so reading the description for the editor
        // fails.
        conn().exec(QStringLiteral("ALTER TABLE Departments RENAME TO DepartmentsAway"));
        edit("Cmd_Modi", 2, [](QDialog *) { QFAIL("the editor opened"); });
        conn().exec(QStringLiteral("ALTER TABLE DepartmentsAway RENAME TO Departments"));
        // The handler is still waiting, which proves that no dialog was opened.
        QCOMPARE(Modal::pending(), 1);
        QCOMPARE(MsgBox::recordedTexts().size(), 1);
        QCOMPARE(MsgBox::recorded().first().kind, MsgBox::Kind::Warning);
    }
};

// Provides the QApplication that the widgets need; it is created before the test object and so
// before its members.
QTEST_MAIN(TestDepEdit)
#include "tst_depedit.moc"
