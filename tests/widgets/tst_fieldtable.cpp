/*
 * Checks how a table of entries, each tying a control to a column, carries a row into a form and
 * back out again. Form supplies the controls, the test functions load a TableRecord or a RowSet
 * into them, change them as a user would, and compare the controls, the values they give or the
 * columns read afresh from the database. Saving takes two steps: the field table fills the record,
 * then the record is saved. The last test function needs no row, since it expects the table's
 * constructor itself to throw.
 */
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/RowSet.h"
#include "data/TableRecord.h"
#include "support/Seed.h"
#include "support/TestDb.h"
#include "widgets/FieldTable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

#include <memory>

using namespace tess;
using tess::test::Seed;
using tess::test::TestDatabase;

namespace {

// A small employee form: one control of every kind the field table handles.
struct Form
{
    // Declared before the controls because their initialisers pass it as parent. It also deletes
    // them, so the pointers are valid only as long as the form.
    QWidget window;
    QLineEdit *txtName = new QLineEdit(&window);
    QPlainTextEdit *txtMemo = new QPlainTextEdit(&window);
    QComboBox *ComboSex = new QComboBox(&window);
    QComboBox *ComboMarital = new QComboBox(&window);
    QComboBox *ComboState = new QComboBox(&window);
    QDateEdit *DtBirth = new QDateEdit(&window);
    QCheckBox *chkBirth = new QCheckBox(&window);
    QLineEdit *txtSalary = new QLineEdit(&window);
    QLabel *Lbl_Badge = new QLabel(&window);
    FieldTable fields;

    Form()
    {
        ComboSex->addItems({ QStringLiteral("男"), QStringLiteral("女") });
        // A fixed list can show only its own items; an editable box can also show a stored text
        // that is not among them, such as 再婚 below.
        ComboMarital->setEditable(true);
        ComboMarital->addItems({ QStringLiteral("未婚"), QStringLiteral("已婚") });
        // The order counts: State is stored as a number worked out from the item's position, so
        // moving an item would change what its code means.
        ComboState->addItems(
            { QStringLiteral("在职人员"), QStringLiteral("兼职人员"), QStringLiteral("试用人员") });
        // An entry that names no kind takes the default one. For State the last value, 1, is the
        // code of the first item, so index 2 is stored as 3 and 3 loads as index 2. Birth has
        // chkBirth beside it, which tells whether there is a date at all.
        fields = FieldTable({
            { txtName, QStringLiteral("EmpName") },
            { txtMemo, QStringLiteral("Memo1") },
            { ComboSex, QStringLiteral("Sex"), FieldKind::ComboText },
            { ComboMarital, QStringLiteral("Marital_Condition"), FieldKind::ComboText },
            { ComboState, QStringLiteral("State"), FieldKind::ComboCode, nullptr, 1 },
            { DtBirth, QStringLiteral("Birth"), FieldKind::Date, chkBirth },
            { txtSalary, QStringLiteral("Salary"), FieldKind::Number },
            { Lbl_Badge, QStringLiteral("BadgeID") },
        });
    }
};

// Keeps NULL apart from empty text; toString() alone gives an empty string for both.
QString shown(const QVariant &v)
{
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

} // namespace

class TestFieldTable : public QObject
{
    Q_OBJECT

    DbConn conn { QStringLiteral("test") };
    // Held by pointer so that init() can make a new one before each test function and cleanup()
    // can drop it afterwards.
    std::unique_ptr<TestDatabase> db;

    // The employee's stored columns of the form, as text.
    QStringList stored(const QString &empId)
    {
        // Reads the row again by its key, so that the comparison sees what the database holds and
        // not what the record in the test still has in memory.
        TableRecord r
            = TableRecord::byKey(conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), empId);
        QStringList out;
        // The expected lists below give their values in this order.
        for (const char *c : { "EmpName", "Memo1", "Sex", "Marital_Condition", "State", "Birth",
                 "Salary", "BadgeID" })
            out << shown(r.value(QLatin1String(c)));
        return out;
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init() { db = std::make_unique<TestDatabase>(conn); }
    void cleanup() { db.reset(); }

    void loadsARowAndSavesWhatWasChanged()
    {
        const QString emp = Seed(conn).employee(QStringLiteral("D"), QStringLiteral("007"),
            QStringLiteral("张三"),
            { { QStringLiteral("Memo1"), QStringLiteral("两行\n备注") },
                { QStringLiteral("Sex"), QStringLiteral("女") },
                { QStringLiteral("Marital_Condition"), QStringLiteral("再婚") },
                { QStringLiteral("State"), 3 },
                { QStringLiteral("Birth"), QStringLiteral("1980-02-03") },
                { QStringLiteral("Salary"), 3500.5 } });
        Form f;
        TableRecord row
            = TableRecord::byKey(conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), emp);
        f.fields.load(row);
        QCOMPARE(f.txtName->text(), QStringLiteral("张三"));
        QCOMPARE(f.txtMemo->toPlainText(), QStringLiteral("两行\n备注"));
        QCOMPARE(f.ComboSex->currentIndex(), 1);
        QCOMPARE(f.ComboMarital->currentText(), QStringLiteral("再婚")); // typed once, kept
        // Code 3 less the first item's code 1 gives index 2, the third item.
        QCOMPARE(f.ComboState->currentIndex(), 2);
        QVERIFY(f.chkBirth->isChecked());
        QCOMPARE(f.DtBirth->date(), QDate(1980, 2, 3));
        QCOMPARE(f.txtSalary->text(), QStringLiteral("3500.5"));
        QCOMPARE(f.Lbl_Badge->text(), QStringLiteral("007"));

        // The spaces are deliberate: they are still there in the stored text, so the name is not
        // trimmed on its way.
        f.txtName->setText(QStringLiteral(" 李四 "));
        f.ComboSex->setCurrentIndex(0);
        f.ComboState->setCurrentIndex(0);
        f.DtBirth->setDate(QDate(1979, 12, 31));
        // The comma groups thousands and is dropped: the column receives 4200.
        f.txtSalary->setText(QStringLiteral("4,200"));
        f.fields.save(row);
        QVERIFY(row.save());
        // Marital_Condition and BadgeID were not touched and keep their values; State went from
        // index 0 to code 1.
        QCOMPARE(stored(emp),
            QStringList({ " 李四 ", "两行\n备注", "男", "再婚", "1", "1979-12-31", "4200", "007" }));

        // Nothing to store: empty text, NULL date, NULL for a salary of 0 or no number.
        f.txtName->clear();
        f.txtMemo->clear();
        // The date box still holds 1979-12-31; clearing the tick alone is what makes the column
        // NULL.
        f.chkBirth->setChecked(false);
        f.txtSalary->setText(QStringLiteral("abc"));
        f.fields.save(row);
        QVERIFY(row.save());
        QCOMPARE(
            stored(emp), QStringList({ "", "", "男", "再婚", "1", "<null>", "<null>", "007" }));
        QVERIFY(!row.value(QStringLiteral("EmpName")).isNull());
    }

    void valuesNoItemMatchesShowNothing()
    {
        Form f;
        // Chosen and ticked beforehand, so that the -1 and the cleared tick checked below can come
        // only from load().
        f.ComboSex->setCurrentIndex(0);
        f.ComboState->setCurrentIndex(0);
        f.chkBirth->setChecked(true);
        RowSet rows;
        rows.setColumns({ QStringLiteral("EmpName"), QStringLiteral("Memo1"), QStringLiteral("Sex"),
            QStringLiteral("Marital_Condition"), QStringLiteral("State"), QStringLiteral("Birth"),
            QStringLiteral("Salary"), QStringLiteral("BadgeID") });
        // Only three of the eight columns get a value; the others stay unset and must show as
        // empty.
        rows.addRow();
        rows.setValue(QStringLiteral("Sex"), QStringLiteral("未知"));
        // The three items stand for codes 1 to 3, so 9 matches none of them.
        rows.setValue(QStringLiteral("State"), 9);
        rows.setValue(QStringLiteral("Birth"), QStringLiteral("not a date"));
        f.fields.load(rows, 0);
        QCOMPARE(f.txtName->text(), QString());
        QCOMPARE(f.ComboSex->currentIndex(), -1);
        QCOMPARE(f.ComboState->currentIndex(), -1);
        QVERIFY(!f.chkBirth->isChecked());
        QCOMPARE(f.txtSalary->text(), QString());

        // What an unchosen form gives: empty texts, no code, no date; labels give nothing.
        const ColumnValues values = f.fields.values();
        QStringList out;
        for (const ColumnValue &v : values)
            out << v.column + QLatin1Char('=') + shown(v.value);
        QCOMPARE(out,
            QStringList({ "EmpName=", "Memo1=", "Sex=", "Marital_Condition=", "State=<null>",
                "Birth=<null>", "Salary=<null>" }));

        f.txtName->setText(QStringLiteral("x"));
        f.fields.clear();
        QCOMPARE(f.txtName->text(), QString());

        // With seven of the table's columns absent, load() must throw instead of showing them as
        // empty.
        RowSet narrow;
        narrow.setColumns({ QStringLiteral("EmpName") });
        narrow.addRow();
        QVERIFY_THROWS_EXCEPTION(DbError, f.fields.load(narrow, 0));
    }

    // A date column holds dates on every backend: the form's date goes in as one and comes
    // back as the same day.
    void dateColumnsRoundTrip()
    {
        QWidget w;
        auto *date = new QDateEdit(&w);
        auto *tick = new QCheckBox(&w);
        auto *subject = new QLineEdit(&w);
        const FieldTable fields({ { date, QStringLiteral("EvaDate"), FieldKind::Date, tick },
            { subject, QStringLiteral("Subject") } });
        date->setDate(QDate(2006, 3, 7));
        tick->setChecked(true);
        subject->setText(QStringLiteral("年度"));
        TableRecord add = TableRecord::newRow(conn, QStringLiteral("Evaluation"));
        fields.save(add);
        // Score has no control in this table, so it is set on the record directly.
        add.setValue(QStringLiteral("Score"), 90);
        add.save();
        // The range runs from the 7th up to but not including the 8th, so it finds that day with
        // or without a time part.
        QCOMPARE(conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Evaluation WHERE EvaDate >= ? "
                                            "AND EvaDate < ?"),
                         { conn.dialect().dateValue(QDate(2006, 3, 7)),
                             conn.dialect().dateValue(QDate(2006, 3, 8)) })
                     .toInt(),
            1);
        // Moves both controls off the stored values, so that only the load can bring them back.
        date->setDate(QDate(2000, 1, 1));
        tick->setChecked(false);
        fields.load(TableRecord::byKey(
            conn, QStringLiteral("Evaluation"), QStringLiteral("ID"), add.key()));
        QVERIFY(tick->isChecked());
        QCOMPARE(date->date(), QDate(2006, 3, 7));
    }

    void aControlThatCannotShowItsKindIsRefused()
    {
        QWidget w;
        auto *label = new QLabel(&w);
        // The name is set because the error text identifies the control by it.
        label->setObjectName(QStringLiteral("Lbl_Salary"));
        auto *dateWithoutTick = new QDateEdit(&w);
        dateWithoutTick->setObjectName(QStringLiteral("DtHire"));
        // Caught by hand because the message is compared too, not just the type of the exception.
        try {
            FieldTable({ { label, QStringLiteral("Salary"), FieldKind::Number } });
            QFAIL("a label was taken for a number box");
        } catch (const Error &e) {
            QCOMPARE(e.text(), QStringLiteral("控件 Lbl_Salary 不能显示列 Salary"));
        }
        // A Date entry without a check box is refused, even though the control itself is a date
        // box.
        QVERIFY_THROWS_EXCEPTION(Error,
            FieldTable({ { dateWithoutTick, QStringLiteral("HireDate"), FieldKind::Date } }));
    }
};

QTEST_MAIN(TestFieldTable)
#include "tst_fieldtable.moc"
