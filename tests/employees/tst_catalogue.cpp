// The field catalogue holds every column of Employees that a window shows, the export writes,
// the import reads or the change log records, and every width agrees with it: the boxes'
// limits, the import's checks, the stored widths.

#include "EmpFixture.h"
#include "data/DbConn.h"
#include "data/EmployeeQuery.h"
#include "data/Fields.h"
#include "data/Import.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "employees/FrmEmpMan.h"
#include "query/FrmEmpQuery.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "widgets/DateBox.h"
#include "widgets/FieldTable.h"
#include "widgets/Modal.h"
#include "widgets/TextLimit.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tess;
using namespace emptest;

namespace {

const QString kEmployees = QStringLiteral("Employees");

// The input controls and value labels of a form, by name, with the column each names.
struct Shown
{
    QString control;
    QString column; // empty: the control names none
};

QVector<Shown> fieldControls(QWidget *form, bool labels)
{
    QVector<Shown> out;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        // A date box's parts and a combo box's typing line belong to their box.
        bool part = false;
        for (QWidget *p = w->parentWidget(); p && p != form; p = p->parentWidget())
            part |= qobject_cast<DateBox *>(p) || qobject_cast<QComboBox *>(p)
                || qobject_cast<QAbstractSpinBox *>(p);
        if (part)
            continue;
        const bool input = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<DateBox *>(w);
        const bool value = labels && qobject_cast<QLabel *>(w)
            && w->objectName().startsWith(QLatin1String("Lbl_"));
        if (input || value)
            out.push_back({ w->objectName(), w->property(kColumnProperty).toString() });
    }
    return out;
}

// What the import makes of one row under `header` holding `value`.
Import::Result importOne(
    DbConn &conn, QTemporaryDir &dir, const QString &header, const QString &value)
{
    QString csv = QStringLiteral("工号,姓名,所在部门");
    QString row = QStringLiteral("C1,甲,Sales");
    if (!header.isEmpty()) {
        csv += QLatin1Char(',') + header;
        row += QStringLiteral(",\"") + value + QLatin1Char('"');
    }
    if (header == QStringLiteral("工号") || header == QStringLiteral("姓名")) {
        // The column under test is one of the three: replace it.
        csv = QStringLiteral("工号,姓名,所在部门");
        row = header == QStringLiteral("工号") ? QStringLiteral("\"%1\",甲,Sales").arg(value)
                                               : QStringLiteral("C1,\"%1\",Sales").arg(value);
    }
    QFile f(dir.filePath(QStringLiteral("one.csv")));
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write((csv + QLatin1Char('\n') + row + QLatin1Char('\n')).toUtf8());
    f.close();
    Import::Options o;
    o.fillinPerson = QStringLiteral("导入员");
    o.dryRun = true;
    return Import::run(conn, Import::readFile(f.fileName()), o);
}

} // namespace

class TestCatalogue : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;
    QPointer<FrmEmpMan> man;

    DbConn &conn() { return DbConn::shared(); }

    // Each control that names a column: the column is in the catalogue, and an input box
    // takes exactly what the catalogue says may be typed.
    void checkForm(QWidget *form, bool labels, const QStringList &without)
    {
        const QVector<Shown> shown = fieldControls(form, labels);
        QVERIFY(!shown.isEmpty());
        for (const Shown &s : shown) {
            if (without.contains(s.control))
                continue;
            QVERIFY2(
                !s.column.isEmpty(), qPrintable(s.control + QStringLiteral(" names no column")));
            const ColumnDef *c = Schema::column(Schema::requireTable(kEmployees), s.column);
            QVERIFY2(c, qPrintable(s.control + QStringLiteral(": no column ") + s.column));
            QVERIFY2(c->caption, qPrintable(s.column + QStringLiteral(" has no caption")));
            QWidget *w = form->findChild<QWidget *>(s.control);
            const int limit = c->inputLimit() > 0 ? c->inputLimit() : NoTextLimit;
            if (auto *line = qobject_cast<QLineEdit *>(w))
                QCOMPARE(textLimit(line), limit);
            if (auto *plain = qobject_cast<QPlainTextEdit *>(w))
                QCOMPARE(textLimit(plain), limit);
            if (auto *box = qobject_cast<QComboBox *>(w); box && box->lineEdit())
                QCOMPARE(textLimit(box->lineEdit()), limit);
        }
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        gui.init();
        tess::test::Seed(conn()).department(
            QStringLiteral("Sales"), QStringLiteral("0"), {}, id(1));
    }
    void cleanup() { gui.cleanup(); }

    // What may be typed fits what is stored, for every column of every table.
    void typedFitsStored()
    {
        for (const TableDef &t : Schema::tables()) {
            for (const ColumnDef &c : t.columns) {
                const QString name
                    = QStringLiteral("%1.%2").arg(QLatin1String(t.name), QLatin1String(c.name));
                if (c.storedLimit() > 0)
                    QVERIFY2(
                        c.inputLimit() > 0 && c.inputLimit() <= c.storedLimit(), qPrintable(name));
                if (c.meaning == ColumnDef::Codes && c.codes->stored == CodeList::Names) {
                    for (const QString &n : c.codes->names)
                        QVERIFY2(n.size() <= c.storedLimit(), qPrintable(name));
                }
                if (c.meaning == ColumnDef::Reference)
                    QVERIFY2(Schema::table(QLatin1String(c.refersTo)), qPrintable(name));
            }
        }
    }

    // The manager's detail panel, the editor and the query's dossier.
    void windowsShowCataloguedColumns()
    {
        man = gui.show(new FrmEmpMan(gui.session()));
        // The photo's menu entries are commands, not values.
        checkForm(man->findChild<QWidget *>(QStringLiteral("Frame1")), true,
            { QStringLiteral("Lbl_SetPhoto"), QStringLiteral("Lbl_DelPhoto") });

        clickItem(man->tree(), depNode(man->tree(), id(1)));
        bool ran = false;
        Modal::queueHandler([&](QDialog *d) {
            ran = true;
            // The superior is picked, never typed: the editor keeps it outside its fields.
            checkForm(d, false, { QStringLiteral("txtUpper") });
            for (const char *name : { "lblFillin_Person", "lblFillin_Time" })
                QVERIFY(Schema::column(Schema::requireTable(kEmployees),
                    d->findChild<QWidget *>(QLatin1String(name))
                        ->property(kColumnProperty)
                        .toString()));
            d->reject();
        });
        QVERIFY(TESS_CLICK(man, "Cmd_Add"));
        QVERIFY(ran);

        auto *query = gui.show(new FrmEmpQuery(gui.session()));
        QWidget *dossier = query->findChild<QWidget *>(QStringLiteral("SSTab1"));
        // The export's header-language box beside the result is no field.
        checkForm(dossier, true, { QStringLiteral("ComboHeaderLang") });
    }

    // The export's columns are the catalogue's export places, under their captions.
    void exportColumnsAreCatalogued()
    {
        const QStringList columns = employeeQueryColumns();
        const QVector<const ColumnDef *> places = Fields::exportColumns();
        QCOMPARE(columns.size(), places.size());
        for (int i = 0; i < columns.size(); ++i)
            QCOMPARE(columns.at(i), places.at(i)->exportHeading());
        QCOMPARE(columns,
            (QStringList { "EmpId", "工号", "姓名", "性别", "出生日期", "政治面貌", "民族",
                "文化程度", "到岗日期", "工作岗位", "职务", "基本工资", "备注", "所在部门",
                "状态" }));
        RowSet rows;
        const Statement all = employeeQueryStatement({});
        rows.open(conn(), all.sql, all.params);
        QCOMPARE(rows.columns(), columns);
    }

    // Every text the import reads is checked against what its column stores: a text of the
    // stored width passes, one character more is refused with that width.
    void importChecksTheStoredWidths()
    {
        QTemporaryDir dir;
        for (const ColumnDef *c : Fields::importColumns()) {
            if (c->import != ColumnDef::Imported || c->meaning != ColumnDef::Plain)
                continue;
            const QString header = c->shownCaption();
            const int width = c->storedLimit();
            if (width == 0) {
                // Long text: the import takes any length, as a transfer writes it.
                const Import::Result r = importOne(conn(), dir, header, QString(300, u'长'));
                QVERIFY2(!r.hasRefusals(), qPrintable(header));
                continue;
            }
            const Import::Result full = importOne(conn(), dir, header, QString(width, u'满'));
            QVERIFY2(!full.hasRefusals(),
                qPrintable(header + u'\n' + Import::reportLines(full).join(u'\n')));
            const Import::Result over = importOne(conn(), dir, header, QString(width + 1, u'满'));
            QVERIFY2(over.hasRefusals(), qPrintable(header));
            bool named = false;
            for (const Import::Problem &p : over.problems)
                named |= p.column == header
                    && p.reason
                        == QStringLiteral("有 %1 个字符，超过了 %2 个字符")
                               .arg(width + 1)
                               .arg(width);
            QVERIFY2(named, qPrintable(header));
        }
    }

    // Each column the change log records of an employee has its caption.
    void loggedColumnsAreCatalogued()
    {
        ColumnValues row = Fields::blankRow(kEmployees);
        for (ColumnValue &v : row) {
            const ColumnDef &c = Fields::of(kEmployees, v.column);
            if (c.meaning == ColumnDef::DateValue)
                v.value = QStringLiteral("2006-03-07");
            else if (c.kind == ColumnDef::Float || c.kind == ColumnDef::SmallInt)
                v.value = 1;
            else if (c.kind == ColumnDef::Blob)
                v.value = QByteArray("GIF89a");
            else
                v.value = QStringLiteral("x");
        }
        TableRecord r = TableRecord::newRow(conn(), kEmployees);
        r.setValues(row);
        r.setValue(QStringLiteral("EmpId"), id(5));
        r.save();
        QSqlQuery q = conn().run(
            QStringLiteral("SELECT DISTINCT ColumnName FROM ChangeLog WHERE TableName = ?"),
            { kEmployees });
        QStringList logged;
        while (q.next())
            logged << q.value(0).toString();
        // Every column, the key included.
        QCOMPARE(logged.size(), row.size() + 1);
        for (const QString &column : logged)
            QVERIFY2(Fields::caption(kEmployees, column) != column, qPrintable(column));
    }
};

QTEST_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
