/*
 * Drives the employee window's import and register export from the button press down to the stored
 * rows, with file dialogs, message boxes and modal dialogs answered from queues. Before each test
 * one department and one employee are seeded and the window is opened on that department. A test
 * queues the file names, answers and dialog handlers the command will ask for, clicks the button
 * and then checks what was recorded. The queues must be filled before the click, because the
 * command runs to its end inside it. Messages are held against the list and the tables, so a
 * claimed success also has to be a stored one.
 */
#include "EmpFixture.h"

#include "core/Const.h"
#include "data/DbConn.h"
#include "data/SheetReader.h"
#include "data/TableRecord.h"
#include "employees/EmpImport.h"
#include "employees/FrmEmpMan.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "widgets/FileDialogs.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStringEncoder>
#include <QTableView>
#include <QTest>

using namespace tess;
using namespace emptest;

// Sales(1) with "10" 甲.
class TestEmpImport : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;
    // Turns null by itself when the window is destroyed, which is what cleanup() checks after each
    // test.
    QPointer<FrmEmpMan> man;

    DbConn &conn() { return DbConn::shared(); }
    int employees()
    {
        // Counts all employees whatever their department, so the baseline after init() is 1 and a
        // refused import must leave it there.
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Employees")).toInt();
    }
    QString writeCsv(const char *name, const QString &text)
    {
        // The text goes out as UTF-8. The file is closed when f leaves scope, so its bytes are on
        // disk before the import opens the returned path. A failed write only warns here and shows
        // up later as a failed import.
        QFile f(QDir(gui.dir()).filePath(QLatin1String(name)));
        if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0)
            qWarning("cannot write %s", name);
        return f.fileName();
    }
    // The grid of the report dialog as "row|column|action|reason" lines.
    static QStringList gridLines(QDialog *d)
    {
        auto *grid = d->findChild<QTableView *>(QStringLiteral("DataGrid1"));
        QStringList lines;
        // A missing grid ends the loop at once and gives an empty list, so the caller's comparison
        // fails instead of a null pointer being followed.
        for (int r = 0; grid && r < grid->model()->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->model()->columnCount(); ++c)
                cells << grid->model()->index(r, c).data().toString();
            // Empty cells keep their place between the bars: a remark on row 1 without a column
            // name reads "1||提醒|...".
            lines << cells.join(u'|');
        }
        return lines;
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        gui.init();
        // The rows must be there before the window is built, since the click below needs the Sales
        // node in the tree.
        tess::test::Seed seed(conn());
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, id(1));
        seed.employee(id(1), QStringLiteral("10"), QStringLiteral("甲"), {}, id(10));
        // The session's name is what an imported row must carry in Fillin_Person, so it is checked
        // again after an import.
        man = gui.show(new FrmEmpMan(gui.session(QStringLiteral("Clerk"))));
        clickItem(man->tree(), depNode(man->tree(), id(1)));
    }
    void cleanup()
    {
        gui.cleanup();
        QVERIFY(!man);
    }

    // A file naming a department that does not exist: the question, then the import, the
    // success notice, and the list shows the new employee of the selected department.
    void importsAfterCreatingDepartments()
    {
        // Row 11 names the existing department and row 12 one that is missing, so a single file
        // covers both ways of finding a department.
        const QString file = writeCsv("ok.csv",
            QStringLiteral("工号,姓名,性别,所在部门,状态\n11,乙,女,Sales,在职人员\n12,丙,男,新部门,"
                           "在职人员\n"));
        FileDialogs::queueFileName(file);
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Import"));
        // The order counts: the question has to come before anything is created, and the notice
        // after it names the department made by the yes.
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList({ QStringLiteral("文件中有 1 个部门不存在：新部门。\n要创建这些部门吗？"),
                QStringLiteral("已导入 2 名员工，新建部门：新部门") }));
        QCOMPARE(FileDialogs::recorded().first().caption, QStringLiteral("导入员工"));
        QCOMPARE(employees(), 3);
        // 丙 went to the new department, so the Sales list gains 乙 alone while 甲 stays selected.
        // The table count above shows all 3: one seeded and two imported.
        QCOMPARE(listLines(man->list()),
            QStringList({ QStringLiteral("10 甲 *"), QStringLiteral("11 乙") }));
        // The new department is in the tree.
        const QString newDep
            = conn()
                  .scalar(QStringLiteral("SELECT DepId FROM Departments WHERE DepName = ?"),
                      { QStringLiteral("新部门") })
                  .toString();
        QVERIFY(depNode(man->tree(), newDep));
        QCOMPARE(depNode(man->tree(), newDep)->text(0), QStringLiteral("新部门"));
        // The tree gained a node during the import, yet the department the user had selected must
        // still be the current one.
        QCOMPARE(man->tree()->currentItem(), depNode(man->tree(), id(1)));
        const TableRecord row = TableRecord::byKey(
            conn(), QStringLiteral("Employees"), QStringLiteral("BadgeID"), QStringLiteral("12"));
        QCOMPARE(row.value(QStringLiteral("Fillin_Person")).toString(), QStringLiteral("Clerk"));
    }

    // A text file that is not UTF-8: the encoding is chosen in a dialog whose preview shows the
    // file's first lines in the encoding chosen; cancelling it imports nothing.
    void encodingIsChosenWithAPreview()
    {
        QStringEncoder gb("GB18030");
        QFile f(QDir(gui.dir()).filePath(QStringLiteral("gb.csv")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(gb.encode(
            QStringLiteral("工号,姓名,性别,所在部门,状态\n20,欧阳娜,女,Sales,在职人员\n")));
        f.close();
        QStringList shown;
        // One name for each of the two clicks on the import button below. The two handlers are
        // used up in the same order: the first accepts an encoding, the second cancels.
        FileDialogs::queueFileNames({ f.fileName(), f.fileName() });
        Modal::queueHandler([&](QDialog *d) {
            QCOMPARE(d->objectName(), QStringLiteral("FrmEncoding"));
            auto *box = TESS_CONTROL(QComboBox, d, "cboEncoding");
            auto *preview = TESS_CONTROL(QPlainTextEdit, d, "txtPreview");
            QCOMPARE(box->accessibleName(), QStringLiteral("编码"));
            box->setCurrentIndex(box->findText(QStringLiteral("Big5")));
            shown << preview->toPlainText().split(u'\n').value(1);
            box->setCurrentIndex(box->findText(QStringLiteral("GB18030")));
            shown << preview->toPlainText().split(u'\n').value(1);
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        });
        Modal::queueHandler([&](QDialog *d) { QVERIFY(TESS_CLICK(d, "Cmd_Cancel")); });
        QVERIFY(TESS_CLICK(man, "Cmd_Import"));
        QCOMPARE(shown.value(1), QStringLiteral("20,欧阳娜,女,Sales,在职人员"));
        QVERIFY(shown.value(0) != shown.value(1));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("已导入 1 名员工") });
        // The preview being right is not enough: the stored name proves that the import itself
        // decoded the file with the encoding chosen.
        QCOMPARE(TableRecord::byKey(conn(), QStringLiteral("Employees"), QStringLiteral("BadgeID"),
                     QStringLiteral("20"))
                     .value(QStringLiteral("EmpName"))
                     .toString(),
            QStringLiteral("欧阳娜"));
        // Cancelled: nothing more.
        MsgBox::clearRecorded();
        QVERIFY(TESS_CLICK(man, "Cmd_Import"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList {});
        QCOMPARE(employees(), 2);
    }

    // A workbook that crashes the reader: the window says so and carries on; the next file
    // imports.
    void readerCrashLeavesTheWindowRunning()
    {
        FileDialogs::queueFileName(QStringLiteral(TESS_DATA_FIXTURES "/freexl-crash.xls"));
        QVERIFY(TESS_CLICK(man, "Cmd_Import"));
        QCOMPARE(MsgBox::recordedTexts().size(), 1);
        // Two outcomes are accepted: the reading process dies, or it reports an error of its own.
        // Either way there must be exactly one message.
        QVERIFY2(MsgBox::recordedTexts().first()
                    == QStringLiteral("这个文件无法读取（读取程序异常退出）")
                || MsgBox::recordedTexts().first().startsWith(QStringLiteral("无法读取文件")),
            qPrintable(MsgBox::recordedTexts().first()));
        QVERIFY(man && man->isVisible());
        MsgBox::clearRecorded();
        FileDialogs::queueFileName(writeCsv("after.csv",
            QStringLiteral("工号,姓名,性别,所在部门,状态\n30,丁,男,Sales,在职人员\n")));
        QVERIFY(TESS_CLICK(man, "Cmd_Import"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("已导入 1 名员工") });
    }

    // Refused rows: no question is answered yes, nothing is written, and the report lists
    // every refusal in a table that "保存报告..." saves as a workbook.
    void refusalsShowTheReport()
    {
        // Two headings are missing, which gives two remarks. Row 2 repeats badge 10 of the seeded
        // 甲, and row 3 has no name and an unknown department, which gives three refusals.
        const QString file
            = writeCsv("bad.csv", QStringLiteral("工号,姓名,所在部门\n10,乙,Sales\n13,,没有\n"));
        const QString saved = QDir(gui.dir()).filePath(QStringLiteral("report.xlsx"));
        // The first name answers the import's file dialog, the second the save dialog opened from
        // the report.
        FileDialogs::queueFileNames({ file, saved });
        // Declining to create the department leaves it missing, so it becomes a refusal of row 3.
        MsgBox::queueAnswer(false);
        QStringList lines;
        QString summary;
        // Summary and grid are copied out while the dialog is open, because the checks run after
        // it has closed.
        Modal::queueHandler([&](QDialog *d) {
            summary = d->findChild<QLabel *>(QStringLiteral("Lbl_Summary"))->text();
            lines = gridLines(d);
            QVERIFY(TESS_CLICK(d, "Cmd_Save"));
            QVERIFY(TESS_CLICK(d, "Cmd_Close"));
        });
        QVERIFY(TESS_CLICK(man, "Cmd_Import"));
        QCOMPARE(
            summary, QStringLiteral("2 名员工中有 2 行被拒绝，没有保存任何员工；请改正后重新导入"));
        // Row numbers are those of the file, with the headings as row 1. Five lines here stand for
        // 2 refused rows, since row 3 is refused for two reasons and the remarks refuse nothing.
        QCOMPARE(lines,
            QStringList({ QStringLiteral("1||提醒|没有“性别”列：每名员工都按“男”保存"),
                QStringLiteral("1||提醒|没有“状态”列：每名员工都按“在职人员”保存"),
                QStringLiteral("2|工号|拒绝此行|工号 10 已经存在"),
                QStringLiteral("3|姓名|拒绝此行|请输入姓名"),
                QStringLiteral("3|所在部门|拒绝此行|部门“没有”不存在") }));
        QCOMPARE(MsgBox::recordedTexts().last(), QStringLiteral("导出成功！"));
        QCOMPARE(employees(), 1);
        const ReadSheet sheet = readSpreadsheet(saved);
        // One heading row and the five report lines make 6, so the last line is at index 5 and its
        // reason in column 3.
        QCOMPARE(sheet.rows.size(), 6);
        QCOMPARE(sheet.rows.at(0).at(3).text, QStringLiteral("说明"));
        QCOMPARE(sheet.rows.at(5).at(3).text, QStringLiteral("部门“没有”不存在"));
        QCOMPARE(listLines(man->list()), QStringList { QStringLiteral("10 甲 *") });
    }

    // A file that is no spreadsheet is reported in the warning box; nothing changes.
    void unreadableFileIsReported()
    {
        const QString file = writeCsv("x.png", QStringLiteral("not a picture either"));
        FileDialogs::queueFileName(file);
        QVERIFY(TESS_CLICK(man, "Cmd_Import"));
        QCOMPARE(MsgBox::recorded().size(), 1);
        QVERIFY2(MsgBox::recordedTexts().first().contains(
                     QStringLiteral("这不是电子表格文件（只能导入 .xlsx、.xls 或 .csv 文件）")),
            qPrintable(MsgBox::recordedTexts().first()));
        QCOMPARE(employees(), 1);
    }

    void cancelledFileDialogDoesNothing()
    {
        // An empty name stands for a dialog the user cancelled.
        FileDialogs::queueFileName(QString());
        QVERIFY(TESS_CLICK(man, "Cmd_Import"));
        QVERIFY(MsgBox::recorded().isEmpty());
    }

    // "导出档案..." writes the register workbook (the import knows it) and the photo beside
    // it; a name that is no .xlsx is refused, and an existing photo folder is asked about.
    void registerExportGoesThroughTheTargetChooser()
    {
        // The space after the last hex escape ends it, so the letters that follow are not read as
        // more digits. The bytes need not decode, as the export is expected to copy them
        // unchanged.
        const QByteArray jpeg("\xFF\xD8\xFF\xE0 not much of a picture");
        TableRecord row = TableRecord::forKey(conn(), QStringLiteral("Employees"), id(10));
        row.setValues({ { QStringLiteral("Photo"), jpeg } });
        QVERIFY(row.save());
        const QString dir = gui.dir();

        FileDialogs::queueFileName(QDir(dir).filePath(QStringLiteral("档案.xls")));
        QVERIFY(TESS_CLICK(man, "Cmd_ExportRegister"));
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList { QStringLiteral("完整档案是 Excel 工作簿，文件名应以 .xlsx 结尾") });
        QVERIFY(!QFile::exists(QDir(dir).filePath(QStringLiteral("档案.xls"))));

        const QString file = QDir(dir).filePath(QStringLiteral("档案.xlsx"));
        const QString photos = QDir(dir).filePath(QStringLiteral("档案_照片"));
        // The folder has to exist before the export for the question about replacing photos to be
        // asked at all.
        QVERIFY(QDir().mkpath(photos));
        FileDialogs::queueFileName(file);
        MsgBox::queueAnswer(false);
        QVERIFY(TESS_CLICK(man, "Cmd_ExportRegister"));
        QCOMPARE(MsgBox::recordedTexts().last(),
            QStringLiteral("照片文件夹 %1 已经存在，其中同名的照片将被替换，要继续吗？").arg(photos));
        // Answering no must stop the export before the workbook is written, not just leave the
        // photos out.
        QVERIFY(!QFile::exists(file));

        FileDialogs::queueFileName(file);
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_ExportRegister"));
        // Both paths go into one arg() call, so a percent sign followed by a digit in the first
        // path is not taken for a place marker.
        QCOMPARE(MsgBox::recordedTexts().last(),
            QStringLiteral("已导出 1 名员工、1 个部门、0 名家庭成员、0 条调转记录、0 条考评记录、"
                           "0 条奖罚记录到 %1，1 张照片在 %2")
                .arg(file, photos));
        QCOMPARE(sheetNames(file).first(), QStringLiteral("员工"));
        // The photo file is named after the badge, "10", not after the employee's key or name.
        QFile photo(QDir(photos).filePath(QStringLiteral("10.jpg")));
        QVERIFY(photo.open(QIODevice::ReadOnly));
        QCOMPARE(photo.readAll(), jpeg);
    }
};

// Supplies main() with an application object for the widgets. The moc output is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestEmpImport)
#include "tst_empimport.moc"
