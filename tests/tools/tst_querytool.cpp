/*
 * Runs the command-line tool's query command as a separate process and holds its result against
 * the query window, both reading the one seeded database. init() lays down the same small staff
 * for each test, and depIds keeps the ids that the window's department picker needs. The main test
 * sets the criteria in the window, clicks the query button and takes the grid as a Table. It then
 * passes the same criteria to the tool and turns its tab-separated and CSV bytes into Tables for a
 * plain comparison. The other tests look at raw bytes, exit statuses, messages and output files.
 */
#include "data/DbConn.h"
#include "departments/FrmDepSel.h"
#include "query/FrmEmpQuery.h"
#include "support/Gui.h"
#include "support/Seed.h"
#include "widgets/DepTree.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace tess;
using tess::test::Seed;

namespace {

using Table = QVector<QStringList>;

// The rows of the tool's tab-separated output, its escapes undone.
Table parseTsv(const QByteArray &bytes)
{
    // Text without a final line feed, empty text included, gives one marker row instead of data,
    // so a comparison with the grid fails and shows the reason.
    Table rows;
    const QString text = QString::fromUtf8(bytes);
    if (!text.endsWith(QLatin1Char('\n')))
        return { { QStringLiteral("<no final line feed>") } };
    // The last line feed is cut off first, as split() would otherwise add an empty row at the end:
    // "a\tb\n" becomes one row with two fields.
    for (const QString &line : text.chopped(1).split(QLatin1Char('\n'))) {
        QStringList fields;
        for (const QString &field : line.split(QLatin1Char('\t'))) {
            QString v;
            for (int i = 0; i < field.size(); ++i) {
                // A backslash at the very end of a field has nothing to escape and is kept as it
                // stands.
                if (field.at(i) != QLatin1Char('\\') || i + 1 == field.size()) {
                    v += field.at(i);
                    continue;
                }
                // The escaped character is consumed here, so it cannot start another escape. Two
                // backslashes and an n give one backslash and the letter n, not a backslash and a
                // line feed. An unknown escape yields its second character.
                const QChar next = field.at(++i);
                v += next == QLatin1Char('t') ? QChar('\t')
                    : next == QLatin1Char('n') ? QChar('\n')
                    : next == QLatin1Char('r') ? QChar('\r')
                                               : next;
            }
            fields << v;
        }
        rows << fields;
    }
    return rows;
}

// The records of RFC 4180 text (CR LF between records, quoted fields).
Table parseCsv(const QByteArray &bytes)
{
    const QString text = QString::fromUtf8(bytes);
    Table rows;
    QStringList fields;
    QString field;
    // While this is set, commas and line ends belong to the field's text; otherwise they end a
    // field or a record.
    bool quoted = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            // Two quotes inside a quoted field stand for one; the second is skipped so that it
            // does not close the field.
            if (c == QLatin1Char('"') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                field += c;
                ++i;
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == QLatin1Char('"')) {
            // A quote is accepted anywhere in a field, not just at its start. This leniency is why
            // another test checks the raw bytes.
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            fields << field;
            field.clear();
        } else if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) {
            // Just the pair CR LF ends a record. A lone CR or LF outside quotes goes into the
            // field, so records parted by bare line feeds run together and differ from the grid.
            fields << field;
            rows << fields;
            fields.clear();
            field.clear();
            ++i;
        } else {
            field += c;
        }
    }
    // Something left over means that the text did not end with CR LF after its last record, or
    // that a quote was never closed. The marker field makes such a record differ from the grid's
    // row.
    if (!fields.isEmpty() || !field.isEmpty())
        rows << (fields << field << QStringLiteral("<no final CR LF>"));
    return rows;
}

// The grid's captions, then each row's texts, as the window shows them.
Table gridTable(QTableView *view)
{
    // Reads the display texts from the model and not the stored values, so number and date formats
    // are compared too. The captions come first, so the size is one more than the number of rows.
    QAbstractItemModel *m = view->model();
    Table out;
    QStringList header;
    for (int c = 0; c < m->columnCount(); ++c)
        header << m->headerData(c, Qt::Horizontal).toString();
    out << header;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < m->columnCount(); ++c)
            row << m->index(r, c).data().toString();
        out << row;
    }
    return out;
}

} // namespace

// 总部(hq)        E01 张伟, E02 李娜 (no salary), E05 (texts with tabs, quotes, commas...)
//   财务部(fin)   E03 王伟
//   分部(a)       E04 周杰 (left: state 4)
// 分部(b)         E06
// (gone)          E07, whose department does not exist
class TestQueryTool : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;
    QHash<QString, QString> depIds; // name -> id, for the window's picker

    // Runs the tool on the case's database; returns its exit status, output and errors.
    int tool(const QStringList &command, QByteArray *out = nullptr, QString *err = nullptr)
    {
        // The connection options go before the command and the password goes through the
        // environment, so it stays off the command line.
        const ConnSettings s = gui.db().settings();
        const QStringList args = { QStringLiteral("--driver"), backendName(gui.db().backend()),
            QStringLiteral("--server"), s.server, QStringLiteral("--database"), s.database,
            QStringLiteral("--user"), s.userId, QStringLiteral("--dir"), gui.db().programDir() };
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TESSALINE_DB_PASSWORD"), s.password);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TESSALINE_DB_TOOL), args + command);
        // Gives the tool the end of its input at once, so it cannot hang waiting for some.
        p.closeWriteChannel();
        // -1 stands for a tool that did not start, ran longer than two minutes or crashed. No test
        // expects that status. On this early return *out and *err stay as they were.
        if (!p.waitForFinished(120000))
            return -1;
        if (out)
            *out = p.readAllStandardOutput();
        if (err)
            *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    // Sets the window's criterion that the tool's option names.
    void setCriterion(FrmEmpQuery *w, const QString &option, const QString &value)
    {
        // Each date box has a tick box named after it: DtBirth1 goes with DtBirth1Tick.
        const auto date = [&](const char *name) {
            TESS_CONTROL(QCheckBox, w, (QByteArray(name) + "Tick").constData())->setChecked(true);
            TESS_CONTROL(QDateEdit, w, name)->setDate(QDate::fromString(value, Qt::ISODate));
        };
        // The tool counts states from 1 and the combo box from 0, so "--state 1" selects index 0.
        // An option without a branch here fails the test instead of being dropped, which would
        // compare two different queries.
        if (option == QLatin1String("--badge"))
            TESS_CONTROL(QLineEdit, w, "txtBadgeID")->setText(value);
        else if (option == QLatin1String("--name"))
            TESS_CONTROL(QLineEdit, w, "txtEmpName")->setText(value);
        else if (option == QLatin1String("--culture"))
            TESS_CONTROL(QLineEdit, w, "txtCulture_Level")->setText(value);
        else if (option == QLatin1String("--sex"))
            TESS_CONTROL(QComboBox, w, "ComboSex")->setCurrentText(value);
        else if (option == QLatin1String("--state"))
            TESS_CONTROL(QComboBox, w, "ComboState")->setCurrentIndex(value.toInt() - 1);
        else if (option == QLatin1String("--born-from"))
            date("DtBirth1");
        else if (option == QLatin1String("--born-to"))
            date("DtBirth2");
        else if (option == QLatin1String("--hired-from"))
            date("DtHireDate1");
        else if (option == QLatin1String("--hired-to"))
            date("DtHireDate2");
        else if (option == QLatin1String("--department")) {
            // A name that depIds does not hold is passed on as if it were an id.
            const QString depId = depIds.value(value, value);
            // The handler must be queued before Cmd_Dep is clicked, as the click opens the dialog
            // that the handler fills in and closes with Cmd_OK. The tree finds a department by the
            // letter a followed by its id.
            Modal::queueHandler([=](QDialog *d) {
                QTreeWidget *tree = static_cast<FrmDepSel *>(d)->tree();
                tree->setCurrentItem(DepTree::find(tree, QLatin1Char('a') + depId));
                TESS_CLICK(d, "Cmd_OK");
            });
            QVERIFY(TESS_CLICK(w, "Cmd_Dep"));
        } else
            QFAIL(qPrintable(QStringLiteral("no control for %1").arg(option)));
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        // The window's fixture is set up first, since the seeding below writes through the shared
        // connection.
        gui.init();
        Seed seed(DbConn::shared());
        const QString hq = seed.department(QStringLiteral("总部"));
        const QString fin = seed.department(QStringLiteral("财务部"), hq);
        // Two departments bear this name, one under 总部 and one at the top, so that a query by the
        // name alone is ambiguous.
        const QString a = seed.department(QStringLiteral("分部"), hq);
        const QString b = seed.department(QStringLiteral("分部"));
        // 分部 is left out, as one name could keep just one of the two ids.
        depIds = { { QStringLiteral("总部"), hq }, { QStringLiteral("财务部"), fin } };
        // E01's dates lie exactly on both bounds of the test row "date bounds inclusive". E02 was
        // born one day after the upper one and so falls outside.
        seed.employee(hq, QStringLiteral("E01"), QStringLiteral("张伟"),
            { { QStringLiteral("Salary"), 3000.0 },
                { QStringLiteral("Birth"), QStringLiteral("1980-12-31") },
                { QStringLiteral("HireDate"), QStringLiteral("2001-05-01") },
                { QStringLiteral("Culture_Level"), QStringLiteral("大学本科") } });
        seed.employee(hq, QStringLiteral("E02"), QStringLiteral("李娜"),
            { { QStringLiteral("Sex"), QStringLiteral("女") },
                { QStringLiteral("Birth"), QStringLiteral("1981-01-01") },
                { QStringLiteral("HireDate"), QStringLiteral("2001-05-02") } });
        // The salaries of E03 and E04 need many digits: 0.1 + 0.2 is 0.30000000000000004 as a
        // double. The tool and the window must round them alike.
        seed.employee(fin, QStringLiteral("E03"), QStringLiteral("王伟"),
            { { QStringLiteral("Salary"), 1234.5678901234567 },
                { QStringLiteral("Nationality"), QStringLiteral("汉族") } });
        seed.employee(a, QStringLiteral("E04"), QStringLiteral("周杰"),
            { { QStringLiteral("State"), 4 }, { QStringLiteral("Salary"), 0.1 + 0.2 } });
        // Every character the two formats must take care of.
        seed.employee(hq, QStringLiteral("E05"), QStringLiteral("逗,号\"引\"号"),
            { { QStringLiteral("Memo1"), QStringLiteral("一\t二\n三\r\n四\\n五") },
                { QStringLiteral("Title"), QStringLiteral(" 前后空格 ") },
                { QStringLiteral("Salary"), 1e21 } });
        seed.employee(b, QStringLiteral("E06"), QStringLiteral("赵敏"),
            { { QStringLiteral("State"), 6 }, { QStringLiteral("Salary"), -2.5 } });
        // No department has this id. A query without criteria leaves the employee out, hence the 6
        // rows expected of seven employees.
        seed.employee(Seed::id(99), QStringLiteral("E07"), QStringLiteral("无部门"));
    }
    void cleanup() { gui.cleanup(); }

    void outputIsTheWindowsResult_data()
    {
        // A flat list of option, value, option, value. The tool gets it unchanged and the window
        // pair by pair, so its length must be even.
        QTest::addColumn<QStringList>("criteria");
        QTest::newRow("no criteria") << QStringList();
        // The blanks around the name go to both sides, which must treat them alike.
        QTest::newRow("name and state")
            << QStringList { QStringLiteral("--name"), QStringLiteral(" 伟 "),
                   QStringLiteral("--state"), QStringLiteral("1") };
        QTest::newRow("badge begins with, sex")
            << QStringList { QStringLiteral("--badge"), QStringLiteral("E0"),
                   QStringLiteral("--sex"), QStringLiteral("女") };
        QTest::newRow("department directly, education")
            << QStringList { QStringLiteral("--department"), QStringLiteral("总部"),
                   QStringLiteral("--culture"), QStringLiteral("本科") };
        QTest::newRow("date bounds inclusive")
            << QStringList { QStringLiteral("--born-to"), QStringLiteral("1980-12-31"),
                   QStringLiteral("--hired-from"), QStringLiteral("2001-05-01") };
        // With no employee found, the grid gives just its captions, and the tool must still write
        // its header line.
        QTest::newRow("bounds crossed: no rows")
            << QStringList { QStringLiteral("--hired-from"), QStringLiteral("2001-05-02"),
                   QStringLiteral("--hired-to"), QStringLiteral("2001-05-01") };
    }

    void outputIsTheWindowsResult()
    {
        // The expected rows are not spelled out: what the window shows is the measure. A mistake
        // that both sides share would show up just in the row without criteria, where the count is
        // checked.
        QFETCH(QStringList, criteria);
        auto *w = gui.show(new FrmEmpQuery(gui.session(), gui.dir()));
        for (int i = 0; i < criteria.size(); i += 2)
            setCriterion(w, criteria.at(i), criteria.at(i + 1));
        QVERIFY(TESS_CLICK(w, "Cmd_Query"));
        const Table shown = gridTable(w->grid());
        QVERIFY(shown.size() >= 1);
        if (criteria.isEmpty())
            QCOMPARE(shown.size(), 1 + 6); // all but the one without a department

        QByteArray tsv, csv;
        QString err;
        QCOMPARE(tool(QStringList { QStringLiteral("query") } + criteria, &tsv, &err), 0);
        // Status 0 alone is not enough: the error output must hold neither a message under the
        // tool's name nor the word for "failed".
        QVERIFY2(!err.contains(QStringLiteral("tessaline-db")) && !err.contains(QStringLiteral("失败")),
            qPrintable(err));
        QCOMPARE(parseTsv(tsv), shown);
        // The CSV run is compared with the grid read earlier; no data changes in between.
        QCOMPARE(tool(QStringList { QStringLiteral("query"), QStringLiteral("--format"),
                          QStringLiteral("csv") }
                         + criteria,
                     &csv),
            0);
        QCOMPARE(parseCsv(csv), shown);
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
    }

    void escapesAreWrittenAsTheFormatsSay()
    {
        // The raw bytes of one awkward row, so that a parser as lenient as the tool cannot
        // hide a fault.
        QByteArray tsv, csv;
        const QStringList one = { QStringLiteral("query"), QStringLiteral("--badge"),
            QStringLiteral("E05") };
        QCOMPARE(tool(one, &tsv), 0);
        QCOMPARE(tool(one + QStringList { QStringLiteral("--format"), QStringLiteral("csv") }, &csv),
            0);
        // Three pieces come out only if the line feeds inside Memo1 are written as escapes; a raw
        // one would split the row further.
        const QList<QByteArray> tsvLines = tsv.split('\n');
        QCOMPARE(tsvLines.size(), 3); // header, row, nothing after the last line feed
        QVERIFY(tsvLines.at(0).startsWith("工号\t姓名\t性别\t出生日期\t民族\t"));
        QVERIFY2(tsvLines.at(1).contains("\t逗,号\"引\"号\t"), tsvLines.at(1).constData());
        // Memo1 holds a real line feed and also a typed backslash with an n. The first becomes \n
        // and the second \\n, so a reader can tell them apart.
        QVERIFY2(tsvLines.at(1).contains("\t一\\t二\\n三\\r\\n四\\\\n五\t"), tsvLines.at(1).constData());
        QVERIFY(tsvLines.at(1).contains("\t 前后空格 \t1e+21\t"));
        QVERIFY(csv.startsWith("工号,姓名,性别,出生日期,民族,"));
        QVERIFY2(csv.contains("\r\nE05,\"逗,号\"\"引\"\"号\","), csv.constData());
        // CSV has no backslash escapes: tab and line ends stand raw within the quotes, and the
        // typed backslash stays single.
        QVERIFY(csv.contains(",\"一\t二\n三\r\n四\\n五\","));
        QVERIFY(csv.endsWith("在职人员\r\n"));
    }

    void outputFileIsWrittenWholeAndNeverOverAnotherUnasked()
    {
        // The output on standard output serves as the reference: a file must hold the very same
        // bytes.
        QByteArray piped;
        QCOMPARE(tool({ QStringLiteral("query") }, &piped), 0);
        const QString file = QDir(gui.db().programDir()).filePath(QStringLiteral("结果.tsv"));
        QByteArray out;
        QCOMPARE(tool({ QStringLiteral("query"), QStringLiteral("--output"), file }, &out), 0);
        // With --output the rows go to the file, and standard output carries a summary with the
        // count of employees.
        QVERIFY(QString::fromUtf8(out).contains(QStringLiteral("6 名员工")));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), piped);
        f.close();

        // An existing file is replaced only with --force.
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("mine");
        f.close();
        QString err;
        // A refusal to overwrite has status 1, not the 2 of a malformed option.
        QCOMPARE(tool({ QStringLiteral("query"), QStringLiteral("--output"), file }, nullptr, &err),
            1);
        QVERIFY2(err.contains(QStringLiteral("--force")), qPrintable(err));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("mine"));
        f.close();
        QCOMPARE(tool({ QStringLiteral("query"), QStringLiteral("--output"), file,
                     QStringLiteral("--force") }),
            0);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), piped);
        f.close();

        // Never the program's own files, even with --force.
        const QString config = QDir(gui.db().programDir()).filePath(QStringLiteral("tessaline.ini"));
        QFile ini(config);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray settings = ini.readAll();
        ini.close();
        QCOMPARE(tool({ QStringLiteral("query"), QStringLiteral("--output"), config,
                     QStringLiteral("--force") }),
            1);
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QCOMPARE(ini.readAll(), settings);
        // A failed query leaves no file behind.
        const QString none = QDir(gui.db().programDir()).filePath(QStringLiteral("none.tsv"));
        // The department's name is well formed and fails only when it is looked up, so this covers
        // a query that fails after its options were accepted.
        QCOMPARE(tool({ QStringLiteral("query"), QStringLiteral("--department"),
                     QStringLiteral("没有这个部门"), QStringLiteral("--output"), none }),
            1);
        QVERIFY(!QFile::exists(none));
    }

    void badOptionsAreRefused_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("says");
        const auto l = [](std::initializer_list<const char *> words) {
            QStringList out;
            for (const char *w : words)
                out << QString::fromUtf8(w);
            return out;
        };
        // Status 2 is for values that are wrong in themselves, status 1 for a department that the
        // database cannot settle. The last column is a piece of the expected error text.
        QTest::newRow("sex") << l({ "--sex", "x" }) << 2 << "--sex";
        QTest::newRow("state 0") << l({ "--state", "0" }) << 2 << "--state";
        QTest::newRow("state 7") << l({ "--state", "7" }) << 2 << "--state";
        // The state's full name is 在职人员; a shortened one is refused.
        QTest::newRow("state name unknown") << l({ "--state", "在职" }) << 2 << "--state";
        QTest::newRow("day that does not exist")
            << l({ "--born-from", "2006-2-30" }) << 2 << "--born-from";
        QTest::newRow("no date") << l({ "--hired-to", "yesterday" }) << 2 << "--hired-to";
        QTest::newRow("format") << l({ "--format", "xml" }) << 2 << "--format";
        QTest::newRow("empty output") << l({ "--output", "" }) << 2 << "--output";
        QTest::newRow("empty department") << l({ "--department", " " }) << 2 << "--department";
        QTest::newRow("extra argument") << l({ "more" }) << 2 << "tessaline-db";
        QTest::newRow("unknown department")
            << l({ "--department", "没有这个部门" }) << 1 << "没有名称或编号为“没有这个部门”的部门";
        // Both seeded departments of this name are found, and the tool reports the number instead
        // of choosing one.
        QTest::newRow("department name of two")
            << l({ "--department", "分部" }) << 1 << "有 2 个部门名为“分部”";
    }

    void badOptionsAreRefused()
    {
        QFETCH(QStringList, options);
        QFETCH(int, status);
        QFETCH(QString, says);
        QByteArray out;
        QString err;
        QCOMPARE(tool(QStringList { QStringLiteral("query") } + options, &out, &err), status);
        QVERIFY2(err.contains(says), qPrintable(err));
        QCOMPARE(out, QByteArray()); // no half result
    }

    void stateByNameAndDepartmentByIdentifier()
    {
        QByteArray byName, byCode, byId, byTheName;
        QCOMPARE(tool({ QStringLiteral("query"), QStringLiteral("--state"),
                     QStringLiteral("离职人员") },
                     &byName),
            0);
        QCOMPARE(tool({ QStringLiteral("query"), QStringLiteral("--state"), QStringLiteral("4") },
                     &byCode),
            0);
        QCOMPARE(byName, byCode);
        // The header and E04, the one employee seeded with state 4.
        QCOMPARE(parseTsv(byName).size(), 2);
        QVERIFY(byName.contains("\t周杰\t"));
        QCOMPARE(tool({ QStringLiteral("query"), QStringLiteral("--department"),
                     depIds.value(QStringLiteral("财务部")) },
                     &byId),
            0);
        QCOMPARE(tool({ QStringLiteral("query"), QStringLiteral("--department"),
                     QStringLiteral("财务部") },
                     &byTheName),
            0);
        QCOMPARE(byId, byTheName);
        // The header and E03, who alone sits in 财务部.
        QCOMPARE(parseTsv(byId).size(), 2);
    }
};

// The query window needs a full QApplication, which this macro creates.
QTEST_MAIN(TestQueryTool)
#include "tst_querytool.moc"
