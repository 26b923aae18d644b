/*
 * Tests the department picker by letting a queued handler work the dialog while FrmDepSel::pick()
 * is running, then checking what pick() hands back. The choice comes back twice, as an optional
 * return value and in Const::SelDepId and Const::SelDepName, and the two must agree. Choosing the
 * root, cancelling and failing to read the tree all count as nothing chosen. init() seeds two
 * departments anew for each test and data row.
 */
#include "DepFixture.h"

#include "core/Const.h"
#include "departments/FrmDepSel.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QDialog>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace tess;
using namespace deptest;
using tess::test::TestDatabase;

// Sales(1)
//   East(2)
class TestDepSel : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;

    std::unique_ptr<TestDatabase> db;
    tess::test::Seed seed { DbConn::shared() };

    DbConn &conn() { return DbConn::shared(); }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        db = std::make_unique<TestDatabase>(conn());
        gui.init(tess::test::GuiCase::NoDatabase);
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, depId(1));
        seed.department(QStringLiteral("East"), depId(1), {}, depId(2));
    }
    void cleanup()
    {
        // Windows are cleared away before the database they were reading from.
        gui.cleanup();
        db.reset();
    }

    void handBack_data()
    {
        QTest::addColumn<int>("selected"); // 0: leave the root selected
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("name");
        // The root is no department, so OK on it hands back the same empty result as Cancel.
        QTest::newRow("OK on the root") << 0 << QByteArray("Cmd_OK") << ""
                                        << "";
        QTest::newRow("OK on a department with sub-departments")
            << 1 << QByteArray("Cmd_OK") << depId(1) << "Sales";
        QTest::newRow("OK on a leaf") << 2 << QByteArray("Cmd_OK") << depId(2) << "East";
        QTest::newRow("Cancel after choosing") << 2 << QByteArray("Cmd_Cancel") << ""
                                               << "";
    }

    void handBack()
    {
        QFETCH(int, selected);
        QFETCH(QByteArray, button);
        QFETCH(QString, id);
        QFETCH(QString, name);
        // These old values show that pick() overwrites both variables even when nothing is chosen;
        // a value left alone would still read "earlier".
        Const::SelDepId = QStringLiteral("earlier");
        Const::SelDepName = QStringLiteral("earlier");
        // Capturing by reference is fine here because the handler runs inside the pick() call
        // below, while these locals still exist.
        Modal::queueHandler([&](QDialog *d) {
            auto *tree = static_cast<FrmDepSel *>(d)->tree();
            QVERIFY(DepTree::isRoot(tree->currentItem()));
            QVERIFY(tree->topLevelItem(0)->isExpanded());
            if (selected)
                tree->setCurrentItem(node(tree, depId(selected)));
            TESS_CLICK(d, button.constData());
            QVERIFY(!d->isVisible());
        });
        const std::optional<PickedDepartment> picked = FrmDepSel::pick(gui.session(), nullptr);
        QCOMPARE(Modal::pending(), 0);
        // The choice is returned and left in the shared variables, where they are read.
        QCOMPARE(picked.has_value(), !id.isEmpty());
        // Turning both sides into lists lets one comparison cover both cases: two entries for a
        // choice, none without one.
        QCOMPARE(picked ? (QStringList { picked->depId, picked->depName }) : QStringList(),
            id.isEmpty() ? QStringList() : (QStringList { id, name }));
        QCOMPARE(Const::SelDepId, id);
        QCOMPARE(Const::SelDepName, name);
    }

    void escDoesNotCloseEnterChoosesAndThereIsNoCloseBox()
    {
        Modal::queueHandler([](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("部门选择"));
            QVERIFY(!(d->windowFlags() & Qt::WindowCloseButtonHint));
            QVERIFY(!(d->windowFlags() & Qt::WindowSystemMenuHint));
            QCOMPARE(TESS_CONTROL(QPushButton, d, "Cmd_OK")->text(), QStringLiteral("确 定"));
            QCOMPARE(TESS_CONTROL(QPushButton, d, "Cmd_Cancel")->text(), QStringLiteral("取 消"));
            auto *tree = static_cast<FrmDepSel *>(d)->tree();
            tree->setCurrentItem(node(tree, depId(2)));
            // Esc must leave the dialog open, and the Return key that follows relies on that to
            // accept East in the same dialog.
            QTest::keyClick(tree, Qt::Key_Escape);
            QVERIFY(d->isVisible());
            QTest::keyClick(tree, Qt::Key_Return);
            QVERIFY(!d->isVisible());
            QCOMPARE(d->result(), int(QDialog::Accepted));
        });
        QVERIFY(FrmDepSel::pick(gui.session(), nullptr));
        QCOMPARE(Const::SelDepId, depId(2));
        QCOMPARE(Const::SelDepName, QStringLiteral("East"));
    }

    void treeThatCannotBeReadIsReportedAsNothingChosen()
    {
        Const::SelDepId = QStringLiteral("earlier");
        conn().exec(QStringLiteral("DROP TABLE Departments"));
        // This handler must not run; the count of one still pending below confirms that no dialog
        // appeared.
        Modal::queueHandler([](QDialog *) { QFAIL("the picker opened"); });
        QVERIFY(!FrmDepSel::pick(gui.session(), nullptr));
        QCOMPARE(Modal::pending(), 1);
        QCOMPARE(MsgBox::recordedTexts().size(), 1);
        // The earlier choice is cleared on failure too, so a caller reading the shared variable
        // cannot mistake it for a new one.
        QVERIFY(Const::SelDepId.isEmpty());
    }
};

QTEST_MAIN(TestDepSel)
#include "tst_depsel.moc"
