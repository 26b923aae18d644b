/*
 * Drives the manager window, the employee editor and the family member editor with simulated
 * clicks and typing, then checks the controls, the recorded messages and the stored rows. init
 * seeds the same staff before each test, and openSales brings up the manager with one employee
 * selected. Dialogs run inside the click that opens them, so a handler has to be queued before
 * that click; inEditor does this and proves that the handler ran. Questions work the same way:
 * their answer is queued before the click that raises them.
 */
#include "EmpFixture.h"

#include "core/Const.h"
#include "data/DbConn.h"
#include "data/TableRecord.h"
#include "data/TextValue.h"
#include "employees/FrmEmpMan.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "widgets/DateBox.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"
#include "widgets/TextLimit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>

using namespace tess;
using namespace emptest;

// Sales(1), on the staff: "10" 甲 (superior 乙, one family member), "9" 乙, "x1" 丙;
// left (state 4): "7" 丁.
class TestEmpEdit : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;
    // Turns null by itself when the window is destroyed, which is what cleanup checks.
    QPointer<FrmEmpMan> man;

    // The tests read and seed through this connection; a test that plays a second desk opens a
    // DbConn of its own beside it.
    DbConn &conn() { return DbConn::shared(); }
    // Reads the stored row by its key, so that a check compares the database and not what a window
    // happens to show.
    TableRecord row(const QString &empId)
    {
        return TableRecord::byKey(
            conn(), QStringLiteral("Employees"), QStringLiteral("EmpId"), empId);
    }
    // Reads a label of the manager window itself, so openSales must have run before.
    QString label(const char *name) { return TESS_CONTROL(QLabel, man, name)->text(); }
    // `item` is a row of the list counted from 0: 甲 is 0, 乙 is 1 and 丙 is 2. 丁 has left and is not
    // listed.
    void openSales(int item = 0)
    {
        // The user name matters: addEmployee expects "clerk" as the person who entered the new
        // record.
        man = gui.show(new FrmEmpMan(gui.session(QStringLiteral("clerk"))));
        // The department has to be clicked first, because the row clicked next belongs to the list
        // of its staff.
        clickItem(man->tree(), depNode(man->tree(), id(1)));
        clickRow(man->list(), item);
    }
    // Runs `inside` in the editor that `button` of the manager opens.
    void inEditor(const char *button, const std::function<void(QDialog *)> &inside)
    {
        // Without this flag an editor that never opened would skip every check in `inside` and the
        // test would pass.
        bool ran = false;
        // The click below returns only after the dialog is done, so the locals captured by
        // reference outlive the handler.
        Modal::queueHandler([&](QDialog *d) {
            // Set before `inside` runs: a failed check in there returns from `inside` alone, and
            // the editor did open.
            ran = true;
            inside(d);
        });
        QVERIFY(TESS_CLICK(man, button));
        QVERIFY(ran);
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        gui.init();
        tess::test::Seed seed(conn());
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, id(1));
        // 甲 carries the values that are easy to lose on loading: a leap day, a salary with a
        // fraction, a marital state that is not in the combo box's list, and the sex that is not
        // the default. UpperId names 乙, whose row is inserted only afterwards.
        seed.employee(id(1), QStringLiteral("10"), QStringLiteral("甲"),
            { { "UpperId", id(11) }, { "Birth", QStringLiteral("1980-02-29") },
                { "Salary", 3500.5 }, { "Marital_Condition", QStringLiteral("分居") },
                { "Sex", QStringLiteral("女") } },
            id(10));
        seed.employee(id(1), QStringLiteral("9"), QStringLiteral("乙"), {}, id(11));
        seed.employee(id(1), QStringLiteral("x1"), QStringLiteral("丙"), {}, id(12));
        // 丁 stays out of the list but still counts as a row and still holds badge 7, which the
        // duplicate checks rely on.
        seed.employee(id(1), QStringLiteral("7"), QStringLiteral("丁"), { { "State", 4 } }, id(13));
        seed.family(id(10), QStringLiteral("母亲"));
    }
    void cleanup()
    {
        gui.cleanup();
        // Holds when the window was destroyed by the cleanup, or when the test opened none. A
        // window that outlived its test would be caught here.
        QVERIFY(!man);
    }

    void limitsAndItems()
    {
        openSales();
        inEditor("Cmd_Add", [&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("编辑员工信息"));
            // Each control with the most characters it accepts; the loop below compares the limit
            // set on the box and types nothing.
            const std::pair<const char *, int> limits[] = { { "txtBadgeID", 15 },
                { "txtEmpName", 15 }, { "txtPolitical_Party", 15 }, { "txtNationality", 15 },
                { "txtFamily_Place", 15 }, { "txtCulture_Level", 15 }, { "txtId_Card", 20 },
                { "txtGraduate_Academy", 15 }, { "txtOfficePhone", 15 }, { "txtMobile", 15 },
                { "txtHukou", 15 }, { "txtFiles_Keep_Org", 15 }, { "txtSalary", 15 },
                { "txtBankName", 15 }, { "txtAccount", 50 }, { "txtPosition", 15 },
                { "txtTitle", 15 } };
            for (const auto &[name, limit] : limits)
                QCOMPARE(textLimit(TESS_CONTROL(QLineEdit, d, name)), limit);
            QCOMPARE(textLimit(TESS_CONTROL(QPlainTextEdit, d, "txtMemo")), 100);
            // As much as the column holds: a longer typed state would fail on the server.
            QCOMPARE(textLimit(TESS_CONTROL(QComboBox, d, "ComboMarital")->lineEdit()), 20);
            // Collects the entries in their order, so the comparisons below also fail when two
            // entries swap places.
            auto items = [&](const char *name) {
                auto *box = TESS_CONTROL(QComboBox, d, name);
                QStringList texts;
                for (int i = 0; i < box->count(); ++i)
                    texts << box->itemText(i);
                return texts;
            };
            QCOMPARE(items("ComboSex"), (QStringList { "男", "女" }));
            QCOMPARE(items("ComboMarital"), (QStringList { "未婚", "已婚", "离异", "丧偶" }));
            QCOMPARE(items("ComboState").size(), 6);
            // Marital state may be typed freely, while the employee state can only be one of the
            // six entries.
            QVERIFY(TESS_CONTROL(QComboBox, d, "ComboMarital")->isEditable());
            QVERIFY(!TESS_CONTROL(QComboBox, d, "ComboState")->isEditable());
            auto *upper = TESS_CONTROL(QLineEdit, d, "txtUpper");
            QVERIFY(upper->isReadOnly());
            QCOMPARE(upper->toolTip(), QStringLiteral("点击[Del]键清除"));
            // Characters are counted as a user sees them; none is cut in half.
            TESS_TYPE(d, "txtBadgeID", QString(QStringLiteral("😀")).repeated(16));
            // The emoji takes two QChars, so 16 of them are 32 QChars and the 15 that stay are 30.
            // A limit counted in QChars would stop at 15 and split the eighth emoji.
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtBadgeID")->text(),
                QString(QStringLiteral("😀")).repeated(15));
            // Esc cancels.
            QTest::keyClick(TESS_CONTROL(QLineEdit, d, "txtEmpName"), Qt::Key_Escape);
            QVERIFY(!d->isVisible());
        });
        // The four seeded rows, 丁 included: opening the editor and leaving it with Esc inserts
        // nothing.
        QCOMPARE(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Employees")).toInt(), 4);
    }

    // Fills in a new employee with awkward values, picks the superior in a nested dialog, and then
    // follows the record into the list, the detail panel and the database.
    void addEmployee()
    {
        openSales();
        inEditor("Cmd_Add", [&](QDialog *d) {
            // The flag is 0 while the editor adds and 1 while it modifies.
            QCOMPARE(Const::EditFlag, qint16(0));
            QCOMPARE(TESS_CONTROL(QComboBox, d, "ComboSex")->currentText(), QStringLiteral("男"));
            QCOMPARE(TESS_CONTROL(QComboBox, d, "ComboState")->currentText(),
                QStringLiteral("在职人员"));
            QCOMPARE(TESS_CONTROL(QComboBox, d, "ComboMarital")->currentText(), QString());
            // A new employee starts with no date at all, not with today; the hire date is left so
            // and must reach the database as NULL.
            QVERIFY(!TESS_CONTROL(DateBox, d, "DtBirth")->hasDate());
            QVERIFY(!TESS_CONTROL(DateBox, d, "DtHireDate")->hasDate());
            QCOMPARE(TESS_CONTROL(QLabel, d, "lblFillin_Person")->text(), QStringLiteral("clerk"));
            QCOMPARE(TESS_CONTROL(QLabel, d, "lblFillin_Time")->text(),
                QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
            // The quote, the percent sign, the underscore and the backslash mean something in SQL
            // or in LIKE patterns, and the badge has a blank at each end. All of it must come back
            // unchanged.
            TESS_TYPE(d, "txtBadgeID", QStringLiteral(" 1'%_\\ "));
            TESS_TYPE(d, "txtEmpName", QStringLiteral("戊"));
            // A group separator in the right place is accepted: this is stored as the number 1000.
            TESS_TYPE(d, "txtSalary", QStringLiteral("1,000"));
            // A text outside the list's four entries, to show that the typed text is stored as it
            // stands.
            TESS_CONTROL(QComboBox, d, "ComboMarital")->setEditText(QStringLiteral("未说明"));
            TESS_CONTROL(DateBox, d, "DtBirth")->setDate(QDate(1990, 1, 5));
            // The superior, from the picker.
            Modal::queueHandler([&](QDialog *picker) {
                // Queued from within the editor's handler, since the picker opens on top of the
                // editor while that handler is still running.
                QCOMPARE(picker->windowTitle(), QStringLiteral("员工选择"));
                auto *tree = TESS_CONTROL(QTreeWidget, picker, "TreeView1");
                clickItem(tree, depNode(tree, id(1)));
                auto *list = TESS_CONTROL(QTreeView, picker, "ListView1");
                clickRow(list, 1); // "9" 乙
                TESS_CLICK(picker, "Cmd_OK");
            });
            // When this returns the picker is closed again, so its choice can be checked at once.
            QVERIFY(TESS_CLICK(d, "Cmd_Upper"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtUpper")->text(), QStringLiteral("乙"));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(MsgBox::recordedTexts(), QStringList {});
        // Appended at the end, selected and shown, with an empty family.
        QCOMPARE(
            listLines(man->list()), (QStringList { "10 甲", "9 乙", "x1 丙", " 1'%_\\  戊 *" }));
        QCOMPARE(label("Lbl_BadgeID"), QStringLiteral(" 1'%_\\ "));
        QCOMPARE(label("Lbl_Upper"), QStringLiteral("乙"));
        QCOMPARE(man->familyGrid()->model()->rowCount(), 0);

        // The new employee is row 3, after the three that were listed. The key was made during the
        // save, so the test has to ask the list for it.
        const QString empId = EmpList::empIdAt(man->list(), 3);
        QCOMPARE(empId.size(), 20);
        TableRecord r = row(empId);
        // The department was never entered in the editor; it is the one selected in the manager's
        // tree.
        QCOMPARE(r.value(QStringLiteral("DepId")).toString(), id(1));
        QCOMPARE(r.value(QStringLiteral("BadgeID")).toString(), QStringLiteral(" 1'%_\\ "));
        QCOMPARE(r.value(QStringLiteral("State")).toInt(), 1);
        QCOMPARE(r.value(QStringLiteral("Sex")).toString(), QStringLiteral("男"));
        QCOMPARE(r.value(QStringLiteral("Salary")).toDouble(), 1000.0); // "1,000"
        QCOMPARE(r.value(QStringLiteral("Marital_Condition")).toString(), QStringLiteral("未说明"));
        QCOMPARE(r.value(QStringLiteral("Birth")).toString(), QStringLiteral("1990-01-05"));
        // A date that was not set is NULL, not an empty text.
        QVERIFY(r.value(QStringLiteral("HireDate")).isNull());
        QCOMPARE(r.value(QStringLiteral("UpperId")).toString(), id(11));
        QCOMPARE(r.value(QStringLiteral("Title")).toString(), QString());
        // A text box left empty is stored as an empty text. The line before cannot show this
        // alone, because toString gives an empty string for NULL too.
        QVERIFY(!r.value(QStringLiteral("Title")).isNull());
        QCOMPARE(r.value(QStringLiteral("Fillin_Person")).toString(), QStringLiteral("clerk"));
        // The stored time goes down to the minute, while the editor's label showed only the date
        // for a new record.
        QVERIFY(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d$"))
                    .match(r.value(QStringLiteral("Fillin_Time")).toString())
                    .hasMatch());
    }

    void refusals_data()
    {
        // Each row gives what is typed, the one message expected and the box that must have the
        // focus afterwards. An empty salary means that the salary plays no part in the refusal.
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("focus");
        QTest::addColumn<QString>("salary");
        QTest::newRow("badge of blanks") << "   "
                                         << "戊"
                                         << "请输入工号" << QByteArray("txtBadgeID") << "";
        QTest::newRow("name of blanks") << "20"
                                        << "  "
                                        << "请输入姓名" << QByteArray("txtEmpName") << "";
        // Badge 7 belongs to 丁, who is not in the list, so the check for duplicates must ask the
        // database and include those who left.
        QTest::newRow("badge of someone who left")
            << "7"
            << "戊"
            << "工号 7 已经存在" << QByteArray("txtBadgeID") << "";
        // One digit after the comma is no group of thousands. Reading it as 125 or as 12.5 would
        // both be wrong guesses, so it is refused, unlike "1,000" in addEmployee.
        QTest::newRow("salary of misplaced groups")
            << "20"
            << "戊"
            << "基本工资“12,5”不是数字，请重新输入" << QByteArray("txtSalary") << "12,5";
        QTest::newRow("salary of letters")
            << "20"
            << "戊"
            << "基本工资“abc”不是数字，请重新输入" << QByteArray("txtSalary") << "abc";
    }
    // Runs once for each row of refusals_data, with a fresh seed and window each time.
    void refusals()
    {
        QFETCH(QString, badge);
        QFETCH(QString, name);
        QFETCH(QString, message);
        QFETCH(QByteArray, focus);
        QFETCH(QString, salary);
        openSales();
        inEditor("Cmd_Add", [&](QDialog *d) {
            d->show();
            TESS_TYPE(d, "txtBadgeID", badge);
            TESS_TYPE(d, "txtEmpName", name);
            TESS_TYPE(d, "txtSalary", salary);
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            // A refusal keeps the editor open, so that the typed values are not lost.
            QVERIFY(d->isVisible());
            // focusWidget names the child that has the focus within the dialog, even when the
            // dialog is not the active window.
            QCOMPARE(d->focusWidget(), TESS_CONTROL(QLineEdit, d, focus.constData()));
            // The refused editor is still open and has to be closed, or the click in inEditor
            // would not return.
            QVERIFY(TESS_CLICK(d, "Cmd_Cancel"));
        });
        // Exactly one message: the check that fails ends the attempt to save.
        QCOMPARE(MsgBox::recordedTexts(), QStringList { message });
        QCOMPARE(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Employees")).toInt(), 4);
    }

    // Loads 甲, compares the controls with the seed, then clears some values and changes others. It
    // shows which cleared values become NULL and which become empty text.
    void modifyLoadsEveryFieldAndSavesInPlace()
    {
        openSales();
        inEditor("Cmd_Modi", [&](QDialog *d) {
            QCOMPARE(Const::EditFlag, qint16(1));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtBadgeID")->text(), QStringLiteral("10"));
            // A new record starts with 男, so this value can only come from the stored row.
            QCOMPARE(TESS_CONTROL(QComboBox, d, "ComboSex")->currentText(), QStringLiteral("女"));
            QCOMPARE(TESS_CONTROL(QComboBox, d, "ComboState")->currentText(),
                QStringLiteral("在职人员"));
            // The stored number is one more than the position in the list: index 2 becomes State
            // 3, as checked below.
            TESS_CONTROL(QComboBox, d, "ComboState")->setCurrentIndex(2);
            // Not one of the list's entries, so the editor has to load it as text and not look it
            // up by index.
            QCOMPARE(
                TESS_CONTROL(QComboBox, d, "ComboMarital")->currentText(), QStringLiteral("分居"));
            QCOMPARE(TESS_CONTROL(DateBox, d, "DtBirth")->date(), QDate(1980, 2, 29));
            QVERIFY(!TESS_CONTROL(DateBox, d, "DtHireDate")->hasDate());
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtSalary")->text(), QStringLiteral("3500.5"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtUpper")->text(), QStringLiteral("乙"));
            QCOMPARE(TESS_CONTROL(QLabel, d, "lblFillin_Person")->text(), QStringLiteral("Admin"));
            QCOMPARE(TESS_CONTROL(QLabel, d, "lblFillin_Time")->text(),
                QStringLiteral("2026-01-01 09:00"));
            // Delete clears the superior; the keypad's decimal key does too.
            QTest::keyClick(TESS_CONTROL(QLineEdit, d, "txtUpper"), Qt::Key_Delete);
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtUpper")->text(), QString());
            // A salary of blanks counts as no salary: it is not refused as a bad number, and it is
            // stored as NULL and not as 0.
            TESS_TYPE(d, "txtSalary", QStringLiteral(" "));
            TESS_TYPE(d, "txtEmpName", QStringLiteral("甲乙"));
            TESS_CONTROL(DateBox, d, "DtBirth")->setHasDate(false);
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(MsgBox::recordedTexts(), QStringList {});
        // The list item is changed in place: same row, still selected, with the new name.
        QCOMPARE(listLines(man->list()), (QStringList { "10 甲乙 *", "9 乙", "x1 丙" }));
        QCOMPARE(label("Lbl_EmpName"), QStringLiteral("甲乙"));
        QCOMPARE(label("Lbl_Upper"), QString());
        QCOMPARE(label("Lbl_Salary"), QString());
        TableRecord r = row(id(10));
        QCOMPARE(r.value(QStringLiteral("UpperId")).toString(), QString());
        // The cleared superior is an empty text, whereas the cleared salary and birth date below
        // are NULL. Queries on these columns have to allow for the difference.
        QVERIFY(!r.value(QStringLiteral("UpperId")).isNull());
        QVERIFY(r.value(QStringLiteral("Salary")).isNull());
        QVERIFY(r.value(QStringLiteral("Birth")).isNull());
        // Still listed where it was until the list is read again.
        QCOMPARE(r.value(QStringLiteral("State")).toInt(), 3);
        // The editing user is "clerk", yet the person stays who it was; saving a change renews
        // only the time.
        QCOMPARE(r.value(QStringLiteral("Fillin_Person")).toString(), QStringLiteral("Admin"));
        QVERIFY(r.value(QStringLiteral("Fillin_Time")).toString()
            != QStringLiteral("2026-01-01 09:00"));
    }

    void keypadDecimalClearsTheSuperior()
    {
        openSales();
        inEditor("Cmd_Modi", [&](QDialog *d) {
            // Qt reports the keypad's decimal key as a period with the keypad modifier, not as
            // Key_Delete, so the box has to handle it separately.
            QTest::keyClick(
                TESS_CONTROL(QLineEdit, d, "txtUpper"), Qt::Key_Period, Qt::KeypadModifier);
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtUpper")->text(), QString());
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
        });
        // Clearing has to reach the database too, not just the text in the box.
        QCOMPARE(row(id(10)).value(QStringLiteral("UpperId")).toString(), QString());
    }

    void badgeChecksOnModify_data()
    {
        // An empty message means that the save succeeds with the given badge.
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("message");
        // The employee's own row holds this badge already; a duplicate check that did not leave it
        // out would refuse every save with an unchanged badge.
        QTest::newRow("unchanged") << 1 << "9"
                                   << "";
        // A comparison that ignores case finds x1 for X1, which is again the employee's own row.
        // The change must go through and be stored as X1.
        QTest::newRow("only the letter case changed") << 2 << "X1"
                                                      << "";
        QTest::newRow("another employee's badge") << 1 << "10"
                                                  << "工号 10 已经存在";
        QTest::newRow("the badge of one who left") << 1 << "7"
                                                   << "工号 7 已经存在";
    }
    void badgeChecksOnModify()
    {
        QFETCH(int, item);
        QFETCH(QString, badge);
        QFETCH(QString, message);
        openSales(item);
        // The key is taken before the edit, so the later check does not depend on what the list
        // shows afterwards.
        const QString empId = EmpList::empIdAt(man->list(), item);
        inEditor("Cmd_Modi", [&](QDialog *d) {
            TESS_TYPE(d, "txtBadgeID", badge);
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            // An accepted badge has closed the editor already; a refused one leaves it open and it
            // must be cancelled here.
            if (d->isVisible())
                QVERIFY(TESS_CLICK(d, "Cmd_Cancel"));
        });
        QCOMPARE(
            MsgBox::recordedTexts(), message.isEmpty() ? QStringList {} : QStringList { message });
        // After a refusal both the database and the list keep the old badge: with "10" typed for
        // 乙, the row still says 9.
        QCOMPARE(row(empId).value(QStringLiteral("BadgeID")).toString(),
            message.isEmpty() ? badge : cellText(man->list(), item, 0));
    }

    void choosingOneselfAsSuperiorIsAllowed()
    {
        openSales(1);
        inEditor("Cmd_Modi", [&](QDialog *d) {
            // Row 1 of the picker's list is 乙, the very employee being edited.
            Modal::queueHandler([&](QDialog *picker) {
                auto *tree = TESS_CONTROL(QTreeWidget, picker, "TreeView1");
                clickItem(tree, depNode(tree, id(1)));
                auto *list = TESS_CONTROL(QTreeView, picker, "ListView1");
                clickRow(list, 1);
                TESS_CLICK(picker, "Cmd_OK");
            });
            QVERIFY(TESS_CLICK(d, "Cmd_Upper"));
            // A cancelled picker keeps the choice.
            Modal::queueHandler([&](QDialog *picker) { TESS_CLICK(picker, "Cmd_Cancel"); });
            QVERIFY(TESS_CLICK(d, "Cmd_Upper"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtUpper")->text(), QStringLiteral("乙"));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
        });
        // The row now refers to itself, so code that follows superiors upwards must not expect the
        // chain to end.
        QCOMPARE(row(id(11)).value(QStringLiteral("UpperId")).toString(), id(11));
        QCOMPARE(label("Lbl_Upper"), QStringLiteral("乙"));
    }

    // Another desk changes 甲's mobile and superior while the editor is open; this user
    // changes the household registration. OK writes nothing and asks; Yes shows the other
    // desk's mobile and superior and keeps the typed text, and the next OK saves all three. No
    // closes the editor and writes nothing.
    void changedByAnotherDeskAsksBeforeWriting_data()
    {
        QTest::addColumn<bool>("reload");
        QTest::newRow("yes: reload") << true;
        QTest::newRow("no: cancel") << false;
    }
    void changedByAnotherDeskAsksBeforeWriting()
    {
        QFETCH(bool, reload);
        openSales();
        // A second connection under its own name, opened on the same database, plays the other
        // desk.
        DbConn other(QStringLiteral("other"));
        other.open(gui.db().backend(), gui.db().settings(), gui.db().programDir());
        // Queued before the editor opens, since the question comes up inside the click on OK. True
        // answers Yes.
        MsgBox::queueAnswer(reload);
        inEditor("Cmd_Modi", [&](QDialog *d) {
            TableRecord theirs = TableRecord::forKey(other, QStringLiteral("Employees"), id(10));
            theirs.setValue(QStringLiteral("Mobile"), QStringLiteral("13900000000"));
            theirs.setValue(QStringLiteral("UpperId"), id(12));
            // The editor has loaded its values by now, so this save makes them out of date.
            QVERIFY(theirs.save());
            // The other desk leaves this column alone, so it must not appear among the conflicts
            // in the question.
            TESS_TYPE(d, "txtHukou", QStringLiteral("北京"));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            QCOMPARE(MsgBox::recorded().size(), 1);
            QCOMPARE(MsgBox::recorded().first().kind, MsgBox::Kind::Question);
            // Sections 0 to 2 are the heading and the two conflicting columns; the rest of the
            // text is not compared. The superior appears by name although the column stores an id.
            QCOMPARE(MsgBox::recordedTexts().first().section(QLatin1Char('\n'), 0, 2),
                QStringLiteral("该记录已被其他用户修改，您的修改还没有保存。\n"
                               "移动电话：其他用户改为“13900000000”，您的是“”\n"
                               "上级员工：其他用户改为“丙”，您的是“乙”"));
            if (!reload) {
                QVERIFY(!d->isVisible());
                // Leaves only the handler; the checks of the stored row after inEditor still run
                // for both answers.
                return;
            }
            QVERIFY(d->isVisible());
            QCOMPARE(
                TESS_CONTROL(QLineEdit, d, "txtMobile")->text(), QStringLiteral("13900000000"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtHukou")->text(), QStringLiteral("北京"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtUpper")->text(), QStringLiteral("丙"));
            // After the reload the editor compares with the other desk's values, so this OK finds
            // no conflict and saves.
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            QVERIFY(!d->isVisible());
        });
        // The other desk's two values must stand whichever answer was given; only the household
        // registration depends on it.
        const TableRecord stored = row(id(10));
        QCOMPARE(stored.value(QStringLiteral("Mobile")).toString(), QStringLiteral("13900000000"));
        QCOMPARE(stored.value(QStringLiteral("UpperId")).toString(), id(12));
        QCOMPARE(stored.value(QStringLiteral("Hukou")).toString(),
            reload ? QStringLiteral("北京") : QString());
    }

    // Covers a row that vanishes while the editor is open, and then one that is gone before the
    // editor opens.
    void employeeDeletedElsewhere()
    {
        openSales();
        // While the editor is open: nothing is written, the user is told, the list item takes
        // the typed texts and the panel, finding no row, empties.
        inEditor("Cmd_Modi", [&](QDialog *d) {
            // Deleted behind the window's back, so neither the list nor the open editor knows of
            // it.
            conn().exec(QStringLiteral("DELETE FROM Employees WHERE EmpId = ?"), { id(10) });
            TESS_TYPE(d, "txtEmpName", QStringLiteral("新名"));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            QVERIFY(!d->isVisible());
        });
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList { "该员工的记录已不存在（可能已被其他用户删除），没有保存任何修改" });
        // OK must not bring the deleted employee back by inserting the row again.
        QCOMPARE(conn()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM Employees WHERE EmpId = ?"),
                         { id(10) })
                     .toInt(),
            0);
        QCOMPARE(cellText(man->list(), 0, 1), QStringLiteral("新名"));
        QCOMPARE(label("Lbl_BadgeID"), QString());
        // Before it opens: it does not open.
        MsgBox::clearRecorded();
        Modal::queueHandler([](QDialog *) { QFAIL("the editor opened"); });
        QVERIFY(TESS_CLICK(man, "Cmd_Modi"));
        // The handler is still waiting, which proves that no dialog opened. It is then dropped, so
        // that it cannot meet a later dialog.
        QCOMPARE(Modal::pending(), 1);
        Modal::reset();
        Modal::startTest();
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList { "该员工的记录已不存在（可能已被其他用户删除）" });
    }

    // Takes one family member through adding, modifying and a cancelled addition, with the
    // refusals on the way.
    void familyMembers()
    {
        openSales();
        auto *grid = man->familyGrid();
        // Add: a name of blanks is refused, the age box takes digits only.
        Modal::queueHandler([&](QDialog *d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("编辑家庭成员信息"));
            QCOMPARE(TESS_CONTROL(QComboBox, d, "ComboSex")->currentText(), QStringLiteral("男"));
            QCOMPARE(textLimit(TESS_CONTROL(QLineEdit, d, "txtName")), 100);
            QCOMPARE(textLimit(TESS_CONTROL(QLineEdit, d, "txtAge")), 50);
            QCOMPARE(textLimit(TESS_CONTROL(QLineEdit, d, "txtRelation")), 20);
            QCOMPARE(textLimit(TESS_CONTROL(QLineEdit, d, "txtWorkingOrg")), 100);
            TESS_TYPE(d, "txtName", QStringLiteral("   "));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            TESS_TYPE(d, "txtName", QStringLiteral(" 父亲 "));
            auto *age = TESS_CONTROL(QLineEdit, d, "txtAge");
            // A pasted text that is no number is refused, the dialog stays open.
            age->setText(QStringLiteral("12岁"));
            // The box filters key presses, but setText goes past them, so OK has to check the
            // number again.
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            QVERIFY(d->isVisible());
            age->clear();
            age->setFocus();
            QTest::keyClicks(age, QStringLiteral("a6-2x."));
            QCOMPARE(age->text(), QStringLiteral("62"));
            // Backspace has to pass the filter that holds back everything but digits.
            QTest::keyClick(age, Qt::Key_Backspace);
            QCOMPARE(age->text(), QStringLiteral("6"));
            TESS_TYPE(d, "txtRelation", QStringLiteral("父子"));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
        });
        QVERIFY(TESS_CLICK(man, "Cmd_FamAdd"));
        // The two refusals in the order of the attempts; the third OK adds no message.
        QCOMPARE(MsgBox::recordedTexts(),
            (QStringList { "请输入姓名", "年龄“12岁”不是数字，请重新输入" }));
        QCOMPARE(grid->model()->rowCount(), 2);
        // The new member is row 1, after the seeded mother, and is now the current row. The
        // modification below depends on this, as it clicks no row first.
        QCOMPARE(man->rsFamily().currentRow(), 1);
        QCOMPARE(grid->model()->index(1, 0).data().toString(), QStringLiteral(" 父亲 "));
        QCOMPARE(grid->model()->index(1, 2).data().toString(), QStringLiteral("6"));

        // Modify the current row in place: age 0 is stored as NULL.
        Modal::queueHandler([&](QDialog *d) {
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtName")->text(), QStringLiteral(" 父亲 "));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtAge")->text(), QStringLiteral("6"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtRelation")->text(), QStringLiteral("父子"));
            TESS_TYPE(d, "txtAge", QStringLiteral("0"));
            TESS_CONTROL(QComboBox, d, "ComboSex")->setCurrentIndex(1);
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
        });
        QVERIFY(TESS_CLICK(man, "Cmd_FamModi"));
        QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("女"));
        QCOMPARE(grid->model()->index(1, 2).data().toString(), QString());
        // The empty cell in the grid could also hide a 0, so the column itself is asked for NULL.
        QVERIFY(conn()
                    .scalar(QStringLiteral("SELECT Age FROM Family WHERE Name = ?"),
                        { QStringLiteral(" 父亲 ") })
                    .isNull());

        // Cancel leaves the grid as it was.
        Modal::queueHandler([&](QDialog *d) {
            TESS_TYPE(d, "txtName", QStringLiteral("弟弟"));
            QVERIFY(TESS_CLICK(d, "Cmd_Cancel"));
        });
        QVERIFY(TESS_CLICK(man, "Cmd_FamAdd"));
        QCOMPARE(grid->model()->rowCount(), 2);
    }

    // Another desk changes the relationship of 甲's mother while the editor is open; this
    // user types the work place. OK writes nothing and asks; Yes shows the other desk's
    // relationship and keeps the typed work place, and the next OK saves both and shows them
    // in the grid. No closes the editor and writes nothing.
    void familyMemberChangedByAnotherDeskAsks_data()
    {
        QTest::addColumn<bool>("reload");
        QTest::newRow("yes: reload") << true;
        QTest::newRow("no: cancel") << false;
    }
    void familyMemberChangedByAnotherDeskAsks()
    {
        QFETCH(bool, reload);
        openSales();
        // The seed gives the member no key the test knows, so it is looked up by name.
        const QString memberId = textOf(conn().scalar(
            QStringLiteral("SELECT ID FROM Family WHERE Name = ?"), { QStringLiteral("母亲") }));
        DbConn other(QStringLiteral("other"));
        other.open(gui.db().backend(), gui.db().settings(), gui.db().programDir());
        MsgBox::queueAnswer(reload);
        inEditor("Cmd_FamModi", [&](QDialog *d) {
            TableRecord theirs = TableRecord::forKey(other, QStringLiteral("Family"), memberId);
            theirs.setValue(QStringLiteral("Relationship"), QStringLiteral("母子"));
            QVERIFY(theirs.save());
            TESS_TYPE(d, "txtWorkingOrg", QStringLiteral("工厂"));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            QCOMPARE(MsgBox::recorded().size(), 1);
            QCOMPARE(MsgBox::recorded().first().kind, MsgBox::Kind::Question);
            // Sections 0 and 1 are the heading and the single conflict. The work place was changed
            // only here and is not listed.
            QCOMPARE(MsgBox::recordedTexts().first().section(QLatin1Char('\n'), 0, 1),
                QStringLiteral("该记录已被其他用户修改，您的修改还没有保存。\n"
                               "与本人关系：其他用户改为“母子”，您的是“”"));
            if (!reload) {
                QVERIFY(!d->isVisible());
                return;
            }
            QVERIFY(d->isVisible());
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtRelation")->text(), QStringLiteral("母子"));
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtWorkingOrg")->text(), QStringLiteral("工厂"));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            QVERIFY(!d->isVisible());
        });
        // The other desk's relationship is stored with either answer; the work place is stored
        // only after Yes.
        const TableRecord stored
            = TableRecord::byKey(conn(), QStringLiteral("Family"), QStringLiteral("ID"), memberId);
        QCOMPARE(stored.value(QStringLiteral("Relationship")).toString(), QStringLiteral("母子"));
        QCOMPARE(stored.value(QStringLiteral("WorkingOrg")).toString(),
            reload ? QStringLiteral("工厂") : QString());
        if (reload) {
            auto *model = man->familyGrid()->model();
            QStringList shown;
            // Gathers the whole row, so the check holds wherever the two columns stand in the
            // grid.
            for (int c = 0; c < model->columnCount(); ++c)
                shown << model->index(0, c).data().toString();
            QVERIFY2(
                shown.contains(QStringLiteral("母子")) && shown.contains(QStringLiteral("工厂")),
                qPrintable(shown.join(QLatin1Char('|'))));
        }
    }

    void familyMemberOfAnEmployeeDeletedElsewhereIsRefused()
    {
        openSales();
        Modal::queueHandler([&](QDialog *d) {
            // The employee goes while the member dialog is open; saving now would leave a family
            // row that belongs to nobody.
            conn().exec(QStringLiteral("DELETE FROM Employees WHERE EmpId = ?"), { id(10) });
            TESS_TYPE(d, "txtName", QStringLiteral("弟弟"));
            QVERIFY(TESS_CLICK(d, "Cmd_OK"));
            // The refusal leaves the dialog open, so it has to be cancelled for the click on
            // Cmd_FamAdd to return.
            QVERIFY(TESS_CLICK(d, "Cmd_Cancel"));
        });
        QVERIFY(TESS_CLICK(man, "Cmd_FamAdd"));
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList { "该员工的记录已不存在（可能已被其他用户删除），没有保存任何修改" });
        QCOMPARE(conn()
                     .scalar(QStringLiteral("SELECT COUNT(*) FROM Family WHERE Name = ?"),
                         { QStringLiteral("弟弟") })
                     .toInt(),
            0);
        // The grid still shows the mother alone; the refused member was not added to it either.
        QCOMPARE(man->familyGrid()->model()->rowCount(), 1);
    }
};

// The test class is declared in a source file, so the code that moc generates for it has to be
// included after it, or the program would not link.
QTEST_MAIN(TestEmpEdit)
#include "tst_empedit.moc"
