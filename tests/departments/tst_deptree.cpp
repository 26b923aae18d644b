#include "DepFixture.h"

#include "data/DepartmentTree.h"
#include "data/Error.h"
#include "support/TestDb.h"
#include "widgets/DepTree.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

using namespace tess;
using namespace deptest;
using tess::test::TestDatabase;

namespace {

// The tree built the slow way, one list statement per department and one count per child,
// as lines in the form of treeLines() (collapsed, nothing selected but the root).
QStringList recursiveReference(DbConn &c)
{
    QStringList lines { QStringLiteral("部门信息 imgGlobalFolder *") };
    std::function<void(const QString &, int)> walk = [&](const QString &parentId, int depth) {
        // Each level holds its own whole child list while it descends.
        QVector<QPair<QString, QString>> children;
        QSqlQuery q = c.run(QStringLiteral("SELECT DepId, DepName FROM Departments WHERE "
                                           "UpperId = ? ORDER BY DepName"),
            { parentId });
        while (q.next())
            children.append({ q.value(0).toString(), q.value(1).toString() });
        for (const auto &[id, name] : children) {
            const int kids = count(c,
                QStringLiteral("SELECT COUNT(*) AS s_count FROM "
                               "Departments WHERE UpperId = ?"),
                { id });
            lines << QString(depth * 2, QLatin1Char(' ')) + name
                    + (kids > 0 ? QStringLiteral(" imgClosedFolder")
                                : QStringLiteral(" imgDeselectedFile"));
            if (kids > 0)
                walk(id, depth + 1);
        }
    };
    walk(QStringLiteral("0"), 1);
    return lines;
}

} // namespace

class TestDepTree : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestDatabase> db;
    tess::test::Seed seed { DbConn::shared() };
    std::unique_ptr<QTreeWidget> tree;

    DbConn &conn() { return DbConn::shared(); }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        db = std::make_unique<TestDatabase>(conn());
        tree = std::make_unique<QTreeWidget>();
    }
    void cleanup()
    {
        tree.reset();
        db.reset();
    }

    void walkKeepsRowOrderLeavesOutOrphansAndStopsAtLoops()
    {
        DepartmentTree t;
        // Rows in the order the database sorts them by name.
        t.addRow(QStringLiteral("1"), QStringLiteral("A"), QStringLiteral("0"));
        t.addRow(QStringLiteral("2"), QStringLiteral("A"), QStringLiteral("0")); // equal name
        t.addRow(QStringLiteral("3"), QStringLiteral("B"), QStringLiteral("1"));
        t.addRow(QStringLiteral("4"), QStringLiteral("C"), QStringLiteral("9")); // orphan
        t.addRow(QStringLiteral("5"), QStringLiteral("D"), QStringLiteral("4")); // its child
        t.addRow(QStringLiteral("6"), QStringLiteral("E"), QStringLiteral("3"));
        t.addRow(QStringLiteral("7"), QStringLiteral("F"), QStringLiteral("8")); // 7 <-> 8
        t.addRow(QStringLiteral("8"), QStringLiteral("G"), QStringLiteral("7"));
        t.addRow(QStringLiteral("9x"), QStringLiteral("H"), QStringLiteral("1"));

        auto render = [&](const QString &from) {
            QStringList out;
            for (const DepartmentTree::Node &n : t.descendants(from))
                out << QStringLiteral("%1%2:%3%4")
                           .arg(QString(n.depth - 1, QLatin1Char('.')), n.depId, n.depName,
                               n.hasChildren ? QStringLiteral("+") : QString());
            return out;
        };
        QCOMPARE(
            render(QStringLiteral("0")), QStringList({ "1:A+", ".3:B+", "..6:E", ".9x:H", "2:A" }));
        // Started inside a loop, each department is placed once: the start itself is listed
        // where the loop comes back to it, without going round again.
        QCOMPARE(render(QStringLiteral("7")), QStringList({ "8:G+", ".7:F" }));
        QCOMPARE(render(QStringLiteral("nothing")), QStringList());
    }

    void emptyTableGivesTheRootAloneSelectedAndExpanded()
    {
        DepTree::start(tree.get(), DbConn::shared());
        QCOMPARE(treeLines(tree.get()), QStringList({ "部门信息 imgGlobalFolder *" }));
        QTreeWidgetItem *root = tree->topLevelItem(0);
        QCOMPARE(DepTree::keyOf(root), QStringLiteral("a0"));
        QCOMPARE(DepTree::depIdOf(root), QStringLiteral("0"));
        QVERIFY(root->isExpanded());
        QVERIFY(root->isSelected());
        QCOMPARE(tree->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!(root->flags() & Qt::ItemIsEditable));
        const QPalette pal = tree->palette();
        QCOMPARE(pal.color(QPalette::Inactive, QPalette::Highlight),
            pal.color(QPalette::Active, QPalette::Highlight));
    }

    // A generated organisation with names of mixed case, blanks, punctuation and Chinese,
    // several levels and departments hanging from missing parents: one statement, and the
    // same tree as the statement-per-department walk on the same database.
    void oneStatementBuildsTheSameTreeAsTheRecursiveWalk()
    {
        const QStringList stems = { "sales", "Sales Ops", "财务部", "技术部", " lead", "b", "B2",
            "it's", "100%", "Zeta", "alpha", "_x", "研发" };
        QRandomGenerator rng(20261222);
        QStringList ids;
        int n = 0;
        for (int i = 0; i < 160; ++i) {
            const QString id = depId(++n);
            QString upper = QStringLiteral("0");
            const int pick = int(rng.bounded(10));
            if (!ids.isEmpty() && pick >= 3)
                upper = ids.at(int(rng.bounded(ids.size())));
            else if (pick == 0 && i > 0)
                upper = depId(900000 + i); // no such department
            // Each name distinct even without regard to case, so every order is defined.
            seed.department(stems.at(i % stems.size()) + QString::number(i), upper, {}, id);
            ids << id;
        }
        // Two siblings with one name both appear (a database made before the names of one
        // parent's children were unique).
        conn().exec(QStringLiteral("DROP INDEX UX_Departments_Sibling"));
        seed.department(QStringLiteral("同名"), QStringLiteral("0"), {}, depId(++n));
        seed.department(QStringLiteral("同名"), QStringLiteral("0"), {}, depId(++n));

        const quint64 before = conn().statementCount();
        DepTree::start(tree.get(), DbConn::shared());
        QCOMPARE(conn().statementCount() - before, quint64(1));

        const QStringList expected = recursiveReference(conn());
        QCOMPARE(treeLines(tree.get()), expected);
        QCOMPARE(expected.filter(QStringLiteral("同名")).size(), 2);
        QVERIFY(expected.size() < 163); // some departments were orphans
        QVERIFY(expected.filter(QRegularExpression(QStringLiteral("^      "))).size() > 0);
        QVERIFY(!DepTree::find(tree.get(), QStringLiteral("a") + depId(900000)));
        for (QTreeWidgetItemIterator it(tree.get()); *it; ++it) {
            if (*it != tree->topLevelItem(0))
                QCOMPARE(DepTree::keyOf(*it).size(), 21);
        }
    }

    void picturesFollowExpansionSelectionAndInPlaceChanges()
    {
        seed.department(QStringLiteral("A"), QStringLiteral("0"), {}, depId(1));
        seed.department(QStringLiteral("A1"), depId(1), {}, depId(2));
        seed.department(QStringLiteral("B"), QStringLiteral("0"), {}, depId(3));
        DepTree::start(tree.get(), DbConn::shared());
        QTreeWidget *t = tree.get();
        QTreeWidgetItem *a = node(t, depId(1));
        QTreeWidgetItem *b = node(t, depId(3));
        QCOMPARE(treeLines(t),
            QStringList({ "部门信息 imgGlobalFolder *", "  A imgClosedFolder",
                "    A1 imgDeselectedFile", "  B imgDeselectedFile" }));
        QVERIFY(!a->isExpanded());

        a->setExpanded(true);
        QCOMPARE(treeLines(t).at(1), QStringLiteral("  A imgOpenedFolder"));
        t->setCurrentItem(a);
        QCOMPARE(treeLines(t).mid(0, 2),
            QStringList({ "部门信息 imgGlobalFolder", "  A imgOpenedFolder *" }));
        a->setExpanded(false);
        QCOMPARE(treeLines(t).at(1), QStringLiteral("  A imgClosedFolder *"));
        t->setCurrentItem(b);
        QCOMPARE(treeLines(t).at(3), QStringLiteral("  B imgSelectedFile *"));
        t->setCurrentItem(t->topLevelItem(0));
        QCOMPARE(treeLines(t).at(0), QStringLiteral("部门信息 imgGlobalFolder *"));
        QCOMPARE(treeLines(t).at(3), QStringLiteral("  B imgDeselectedFile"));

        // A leaf that gets a child becomes a folder; losing it, a leaf again.
        QTreeWidgetItem *b1 = DepTree::addChild(b, depId(4), QStringLiteral("B1"));
        QCOMPARE(treeLines(t).at(3), QStringLiteral("  B imgClosedFolder"));
        b->setExpanded(true);
        QCOMPARE(treeLines(t).mid(3),
            QStringList({ "  B imgOpenedFolder", "    B1 imgDeselectedFile" }));
        QCOMPARE(DepTree::keyOf(b1), QStringLiteral("a") + depId(4));
        t->setCurrentItem(b1);
        QCOMPARE(DepTree::remove(b1), b);
        QCOMPARE(treeLines(t).mid(3), QStringList({ "  B imgSelectedFile *" }));
    }

    void removalSelectsTheNextSiblingElseThePrevious()
    {
        for (int i = 1; i <= 3; ++i)
            seed.department(QStringLiteral("D%1").arg(i), QStringLiteral("0"), {}, depId(i));
        DepTree::start(tree.get(), DbConn::shared());
        QTreeWidget *t = tree.get();
        t->setCurrentItem(node(t, depId(2)));
        QCOMPARE(DepTree::remove(node(t, depId(2))), node(t, depId(3)));
        QCOMPARE(t->currentItem(), node(t, depId(3)));
        QCOMPARE(DepTree::remove(node(t, depId(3))), node(t, depId(1)));
        QCOMPARE(DepTree::remove(node(t, depId(1))), t->topLevelItem(0));
        QCOMPARE(treeLines(t), QStringList({ "部门信息 imgGlobalFolder *" }));
    }

    // Identifiers compare exactly in the database as in the tree: a department whose
    // UpperId differs from a DepId only in letter case is no child of it anywhere, so the
    // delete check and the tree agree (it is an orphan, shown nowhere).
    void keysDifferingInLetterCaseAreDifferentKeysEverywhere()
    {
        seed.department(QStringLiteral("Upper"), QStringLiteral("0"), {}, QStringLiteral("A1"));
        seed.department(QStringLiteral("Lower"), QStringLiteral("a1"), {}, QStringLiteral("B1"));
        DepTree::start(tree.get(), DbConn::shared());
        QCOMPARE(treeLines(tree.get()),
            QStringList({ "部门信息 imgGlobalFolder *", "  Upper imgDeselectedFile" }));
        QCOMPARE(count(conn(), QStringLiteral("SELECT COUNT(*) FROM Departments WHERE UpperId = ?"),
                     { QStringLiteral("A1") }),
            0);
        // Another department may hold the same identifier in other letters.
        seed.department(QStringLiteral("Other"), QStringLiteral("0"), {}, QStringLiteral("a1"));
        QTreeWidget again;
        DepTree::start(&again, DbConn::shared());
        QCOMPARE(treeLines(&again),
            QStringList({ "部门信息 imgGlobalFolder *", "  Other imgClosedFolder",
                "    Lower imgDeselectedFile", "  Upper imgDeselectedFile" }));
    }

    // A row claiming the root's identifier "0" is the key "a0" a second time: the load
    // stops there and says so, keeping the nodes placed before it.
    void aDepartmentWithTheRootsIdentifierIsReported()
    {
        seed.department(QStringLiteral("A"), QStringLiteral("0"), {}, depId(1));
        seed.department(QStringLiteral("M"), QStringLiteral("0"), {}, QStringLiteral("0"));
        seed.department(QStringLiteral("Z"), QStringLiteral("0"), {}, depId(2));
        try {
            DepTree::start(tree.get(), DbConn::shared());
            QFAIL("the row with DepId 0 was dropped silently");
        } catch (const Error &e) {
            QCOMPARE(e.text(), QStringLiteral("关键字 a0 在树中已经存在"));
        }
        QCOMPARE(treeLines(tree.get()),
            QStringList({ "部门信息 imgGlobalFolder *", "  A imgDeselectedFile" }));
    }

    void loadFailuresArePassedOn()
    {
        seed.department(QStringLiteral("A"), QStringLiteral("0"), {}, depId(1));
        DepTree::start(tree.get(), DbConn::shared());
        // Loading the same departments again meets a key already in the tree.
        QVERIFY_THROWS_EXCEPTION(
            Error, LoadDepTree(tree.get(), QStringLiteral("a0"), DbConn::shared()));
        QCOMPARE(tree->topLevelItem(0)->childCount(), 1);
        QVERIFY_THROWS_EXCEPTION(
            Error, LoadDepTree(tree.get(), QStringLiteral("a999"), DbConn::shared()));
        conn().exec(QStringLiteral("DROP TABLE Departments"));
        QTreeWidget other;
        QVERIFY_THROWS_EXCEPTION(DbError, DepTree::start(&other, DbConn::shared()));
        QCOMPARE(other.topLevelItemCount(), 1); // the root was already there
    }
};

QTEST_MAIN(TestDepTree)
#include "tst_deptree.moc"
