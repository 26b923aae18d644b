#include "Demo.h"
#include "data/DbConn.h"
#include "data/Fields.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "employees/FrmEmpMan.h"
#include "query/FrmEmpQuery.h"
#include "reports/DossierReport.h"
#include "reports/PageOutput.h"
#include "support/Gui.h"
#include "support/Seed.h"
#include "widgets/DepTree.h"
#include "widgets/FileDialogs.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"
#include "widgets/Progress.h"

#include <QAction>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

using namespace tess;
using tess::test::Seed;

namespace {

// What a PDF reader finds in the file: the text of each page, by poppler's pdftotext.
QStringList pdfPages(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), file, QStringLiteral("-") });
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return { QStringLiteral("<pdftotext failed: %1>")
                     .arg(QString::fromUtf8(p.readAllStandardError())) };
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// The lines of a poppler tool's listing after its two header lines.
QStringList popplerList(const QString &tool, const QString &file)
{
    QProcess p;
    const QStringList args = tool == QLatin1String("pdffonts")
        ? QStringList { file }
        : QStringList { QStringLiteral("-list"), file };
    p.start(tool, args);
    p.waitForFinished(60000);
    QStringList lines
        = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.mid(2);
}

// pdftotext -layout keeps the columns of a row on one line with blanks between; a caption and
// its value may stand anywhere on the page.
QString flat(const QString &page)
{
    QString s = page;
    return s.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
}

QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An entry of the "打印全部..." button's menu; a missing one fails the case at once.
QAction *menuEntry(QWidget *w, const char *name)
{
    auto *button = w->findChild<QPushButton *>(QStringLiteral("Cmd_PrintAll"));
    QAction *entry = button && button->menu()
        ? button->menu()->findChild<QAction *>(QLatin1String(name))
        : nullptr;
    if (!entry) {
        QTest::qFail(name, __FILE__, __LINE__);
        static QAction none;
        return &none;
    }
    return entry;
}

// Clicks Cancel on the progress dialog as soon as it shows.
void cancelProgressWhenShown()
{
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *d = qobject_cast<QProgressDialog *>(top); d && d->isVisible()) {
                QTest::mouseClick(d->findChild<QPushButton *>(), Qt::LeftButton);
                timer->deleteLater();
                return;
            }
        }
    });
    timer->start(0);
}

} // namespace

// 总部(hq)     E01 张伟
//   财务部(fin) E03 王伟: superior 张伟, photo, two transfers (from a department since deleted),
//               an evaluation by 李娜, a reward and a punishment, a family member
//              E02 李娜
class TestDossier : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;
    std::unique_ptr<Seed> seed;
    QString hq, fin, zhang, li, wang;

    DbConn &conn() { return DbConn::shared(); }
    QString pdfPath(const char *name) const
    {
        return QDir(gui.dir()).filePath(QLatin1String(name));
    }

    void addSample()
    {
        hq = seed->department(QStringLiteral("总部"));
        fin = seed->department(QStringLiteral("财务部"), hq);
        const QString gone = seed->department(QStringLiteral("已撤销部"));
        zhang = seed->employee(hq, QStringLiteral("E01"), QStringLiteral("张伟"));
        li = seed->employee(hq, QStringLiteral("E02"), QStringLiteral("李娜"),
            { { QStringLiteral("Sex"), QStringLiteral("女") } });
        wang = seed->employee(fin, QStringLiteral("E03"), QStringLiteral("王伟"),
            { { QStringLiteral("Salary"), 5000.5 }, { QStringLiteral("UpperId"), zhang },
                { QStringLiteral("Nationality"), QStringLiteral("汉族") },
                { QStringLiteral("Birth"), QStringLiteral("1985-03-07") },
                { QStringLiteral("Title"), QStringLiteral("主办会计") },
                { QStringLiteral("Memo1"), QStringLiteral("备注文字") },
                { QStringLiteral("Fillin_Person"), QStringLiteral("填表员甲") },
                { QStringLiteral("State"), 3 }, { QStringLiteral("Photo"), pngBytes(60, 80) } });
        seed->transfer(wang, gone, hq, QDate(2019, 1, 1),
            { { QStringLiteral("Reason"), QStringLiteral("首次调转") } });
        seed->transfer(wang, hq, fin, QDate(2021, 6, 1),
            { { QStringLiteral("Reason"), QStringLiteral("再次调转") } });
        conn().exec(QStringLiteral("DELETE FROM Departments WHERE DepId = ?"), { gone });
        seed->evaluation(wang, QDate(2022, 1, 1), QStringLiteral("年终考评"), 95, li);
        seed->reward(wang, QDate(2022, 2, 1), 0, QStringLiteral("先进个人"));
        seed->reward(wang, QDate(2022, 3, 1), 1, QStringLiteral("迟到三次"));
        seed->family(wang, QStringLiteral("王父"),
            { { QStringLiteral("Relationship"), QStringLiteral("父亲") } });
    }

    FrmEmpQuery *queried()
    {
        auto *w = gui.show(new FrmEmpQuery(gui.session(), gui.dir()));
        [&] { QVERIFY(TESS_CLICK(w, "Cmd_Query")); }();
        return w;
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        gui.init();
        seed = std::make_unique<Seed>(conn());
        addSample();
    }
    void cleanup()
    {
        Progress::setShowDelay(-1);
        seed.reset();
        gui.cleanup();
    }

    // The PDF of one dossier from the query window: every field of the register with its
    // caption and value, the photo, the event tables in the dossier's orders, the header and
    // the page number, all as text a reader finds.
    void pdfOfTheDossierHoldsEveryFieldThePhotoAndTheTables()
    {
        FrmEmpQuery *w = queried();
        w->grid()->selectRow(2); // E03 王伟
        const QString file = pdfPath("wang.pdf");
        FileDialogs::queueFileName(file);
        QVERIFY(TESS_CLICK(w, "Cmd_Pdf"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("导出成功！") });
        QCOMPARE(FileDialogs::recorded().size(), 1);
        QCOMPARE(FileDialogs::recorded().at(0).defaultSuffix, QStringLiteral("pdf"));

        const QStringList pages = pdfPages(file);
        QCOMPARE(pages.size(), 1);
        const QString text = flat(pages.at(0));
        // Every field the catalogue gives a caption, but the record identifier and the photo.
        for (const ColumnDef &c : Schema::requireTable(QStringLiteral("Employees")).columns) {
            if (c.key || !c.caption || c.meaning == ColumnDef::Picture)
                continue;
            QVERIFY2(text.contains(c.shownCaption()), qPrintable(c.shownCaption()));
        }
        for (const char *value : { "E03", "王伟", "汉族", "1985-03-07", "财务部", "张伟",
                 "试用人员", "5000.5", "主办会计", "备注文字", "填表员甲" })
            QVERIFY2(text.contains(QString::fromUtf8(value)), value);
        QVERIFY(!text.contains(wang)); // identifiers are never printed
        for (const char *heading :
            { "员工档案", "社会关系记录", "部门调转记录", "考评记录", "奖罚记录" })
            QVERIFY2(text.contains(QString::fromUtf8(heading)), heading);
        for (const char *value : { "王父", "父亲", "年终考评", "95", "李娜", "奖励", "先进个人",
                 "惩罚", "迟到三次", "首次调转", "再次调转" })
            QVERIFY2(text.contains(QString::fromUtf8(value)), value);
        // Newest first, as the dossier shows them.
        QVERIFY(
            text.indexOf(QStringLiteral("再次调转")) < text.indexOf(QStringLiteral("首次调转")));
        QVERIFY(
            text.indexOf(QStringLiteral("迟到三次")) < text.indexOf(QStringLiteral("先进个人")));
        // The header: the maker line and the print date; the foot: the page number.
        QVERIFY(text.contains(programPageHeader(gui.dir()).makerLine));
        const QDate today = QDate::currentDate();
        QVERIFY(text.contains(QStringLiteral("打印日期：%1年%2月%3日")
                                  .arg(today.year())
                                  .arg(today.month())
                                  .arg(today.day())));
        QVERIFY(text.contains(QStringLiteral("第 1 页，共 1 页")));

        // The photo is in the file; the text is text in an embedded face.
        QCOMPARE(popplerList(QStringLiteral("pdfimages"), file).size(), 1);
        const QStringList fonts = popplerList(QStringLiteral("pdffonts"), file);
        QVERIFY(!fonts.isEmpty());
        for (const QString &font : fonts)
            QVERIFY2(
                font.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+yes\\b"))),
                qPrintable(font)); // embedded, with its map back to the characters
    }

    // An employee without photo, superior or events: empty fields stay empty and the tables
    // say they have no rows.
    void dossierOfAnEmployeeWithoutEvents()
    {
        DossierReport report(conn(), { li });
        const QString file = pdfPath("li.pdf");
        QVERIFY(writeReportPdf(report, PageHeader { QStringLiteral("测试单位") }, file));
        const QStringList pages = pdfPages(file);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(flat(pages.at(0)).count(QStringLiteral("（无记录）")), 4);
        QCOMPARE(popplerList(QStringLiteral("pdfimages"), file).size(), 0);
        QVERIFY(flat(pages.at(0)).contains(QStringLiteral("测试单位")));
    }

    // On the printer's paper: the same dossier on A5, Letter and A4 landscape has every caption
    // and value on pages of that size, no word past the paper's edge.
    void laysOutOnThePrintersPaper_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("landscape");
        QTest::addColumn<QSizeF>("points");
        QTest::newRow("A5") << int(QPageSize::A5) << false << QSizeF(420, 595);
        QTest::newRow("Letter") << int(QPageSize::Letter) << false << QSizeF(612, 792);
        QTest::newRow("A4 landscape") << int(QPageSize::A4) << true << QSizeF(842, 595);
    }
    void laysOutOnThePrintersPaper()
    {
        QFETCH(int, size);
        QFETCH(bool, landscape);
        QFETCH(QSizeF, points);
        const QString file = pdfPath("paper.pdf");
        {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(file);
            printer.setPageSize(QPageSize(QPageSize::PageSizeId(size)));
            printer.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
            DossierReport report(conn(), { wang });
            QVERIFY(renderReport(report, printer, PageHeader { QStringLiteral("测试单位") }) >= 1);
        }
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), { file });
        QVERIFY(info.waitForFinished(60000));
        const QString pageSize = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(pageSize.contains(
                     QStringLiteral("%1 x %2 pts").arg(points.width()).arg(points.height())),
            qPrintable(pageSize));
        QString all;
        for (const QString &page : pdfPages(file))
            all += flat(page);
        for (const char *text : { "工号", "填表时间", "E03", "王伟", "5000.5", "年终考评",
                 "再次调转", "迟到三次", "王父", "测试单位" })
            QVERIFY2(all.contains(QString::fromUtf8(text)), text);
        // Every word inside the paper (poppler's boxes, in points).
        QProcess boxes;
        boxes.start(
            QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), file, QStringLiteral("-") });
        QVERIFY(boxes.waitForFinished(60000));
        const QRegularExpression word(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\""));
        int words = 0;
        for (auto m = word.globalMatch(QString::fromUtf8(boxes.readAllStandardOutput()));
             m.hasNext();) {
            const QRegularExpressionMatch w = m.next();
            ++words;
            QVERIFY(w.captured(1).toDouble() >= 2 && w.captured(2).toDouble() >= 2);
            QVERIFY2(w.captured(3).toDouble() <= points.width() - 2
                    && w.captured(4).toDouble() <= points.height() - 2,
                qPrintable(w.captured(0)));
        }
        QVERIFY(words > 50);
    }

    // Bytes that are no picture leave the photo's box empty and the rest of the dossier whole.
    void aPhotoThatIsNoPictureLeavesTheBoxEmpty()
    {
        conn().exec(QStringLiteral("UPDATE Employees SET Photo = ? WHERE EmpId = ?"),
            { QByteArray("no picture at all"), wang });
        DossierReport report(conn(), { wang });
        const QString file = pdfPath("nophoto.pdf");
        QVERIFY(writeReportPdf(report, PageHeader {}, file));
        QCOMPARE(popplerList(QStringLiteral("pdfimages"), file).size(), 0);
        QVERIFY(flat(pdfPages(file).value(0)).contains(QStringLiteral("年终考评")));
    }

    // A table longer than a page goes on over the next pages with its header again, and no
    // row is cut: the first and the last word of every row stand on the same page.
    void aLongTableBreaksWithItsHeaderAndCutsNoRow()
    {
        const QString longResult = QStringLiteral("评语").repeated(40);
        for (int i = 1; i <= 70; ++i)
            seed->evaluation(li, QDate(2000, 1, 1).addDays(i),
                QStringLiteral("S%1开始").arg(i, 3, 10, QLatin1Char('0')), i, zhang,
                { { QStringLiteral("Result"),
                    (i % 3 == 0 ? longResult : QStringLiteral("一般"))
                        + QStringLiteral("R%1结束").arg(i, 3, 10, QLatin1Char('0')) } });
        DossierReport report(conn(), { li });
        const QString file = pdfPath("long.pdf");
        QVERIFY(writeReportPdf(report, PageHeader {}, file));
        const QStringList pages = pdfPages(file);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        // Each page is numbered and names whose dossier it belongs to.
        for (int p = 0; p < pages.size(); ++p) {
            QVERIFY(pages.at(p).contains(
                QStringLiteral("第 %1 页，共 %2 页").arg(p + 1).arg(pages.size())));
            QVERIFY(pages.at(p).contains(QStringLiteral("李娜（工号 E02）")));
        }
        const QString header
            = Fields::caption(QStringLiteral("Evaluation"), QStringLiteral("Subject"));
        for (int i = 1; i <= 70; ++i) {
            const QString first = QStringLiteral("S%1开始").arg(i, 3, 10, QLatin1Char('0'));
            const QString last = QStringLiteral("R%1结束").arg(i, 3, 10, QLatin1Char('0'));
            int firstPage = -1, lastPage = -1;
            for (int p = 0; p < pages.size(); ++p) {
                if (flat(pages.at(p)).contains(first))
                    firstPage = firstPage < 0 ? p : -2;
                if (flat(pages.at(p)).remove(QLatin1Char(' ')).contains(last))
                    lastPage = lastPage < 0 ? p : -2;
            }
            QVERIFY2(firstPage >= 0 && firstPage == lastPage, qPrintable(first));
            // Every page a row stands on has the table's header above it.
            QVERIFY2(pages.at(firstPage).contains(header), qPrintable(first));
        }
    }

    // A row taller than a page starts right under its table's title and header and goes on
    // line by line over the next pages; no line is lost or doubled at a break.
    void aRowTallerThanAPageGoesOnOverThePages()
    {
        const QString reason = QStringLiteral("开头")
            + QStringLiteral("甲乙丙丁戊己庚辛壬癸").repeated(400) + QStringLiteral("结尾");
        seed->transfer(li, hq, fin, QDate(2020, 1, 1), { { QStringLiteral("Reason"), reason } });
        DossierReport report(conn(), { li });
        const QString file = pdfPath("tall.pdf");
        QVERIFY(writeReportPdf(report, PageHeader {}, file));
        const QStringList pages = pdfPages(file);
        QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
        int start = -1, end = -1, cells = 0;
        for (int p = 0; p < pages.size(); ++p) {
            const QString text = flat(pages.at(p)).remove(QLatin1Char(' '));
            if (text.contains(QStringLiteral("开头")))
                start = p;
            if (text.contains(QStringLiteral("结尾")))
                end = p;
            cells += text.count(QStringLiteral("甲"));
            if (p > start && start >= 0 && p <= end)
                QVERIFY(pages.at(p).contains(
                    Fields::caption(QStringLiteral("DepTrans"), QStringLiteral("Reason"))));
        }
        QCOMPARE(cells, 400);
        QVERIFY(start >= 0 && end > start);
        QVERIFY(flat(pages.at(start)).contains(QStringLiteral("部门调转记录")));
    }

    // "打印全部..." into one PDF: every employee of the result from a page of its own, the
    // pages numbered through; the demo register as a clerk has it.
    void pdfOfAllEmployeesOfTheDemoRegister()
    {
        seed.reset();
        gui.cleanup();
        gui.init();
        fillDemo(conn(), QDate(2026, 12, 1), QStringLiteral("demo-pass"));
        FrmEmpQuery *w = queried();
        const RowSet &result = w->rsQuery();
        QVERIFY(result.count() >= 20);
        const QString file = pdfPath("all.pdf");
        FileDialogs::queueFileName(file);
        menuEntry(w, "act_PdfAll")->trigger();
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("导出成功！") });

        const QStringList pages = pdfPages(file);
        QVERIFY(pages.size() >= result.count());
        int starts = 0;
        int photos = 0;
        for (int p = 0; p < pages.size(); ++p) {
            QVERIFY(pages.at(p).contains(
                QStringLiteral("第 %1 页，共 %2 页").arg(p + 1).arg(pages.size())));
            // A dossier's title opens its first page and stands nowhere else.
            const QString top = pages.at(p).section(QLatin1Char('\n'), 0, 3);
            if (top.contains(DossierReport::title()))
                ++starts;
            QCOMPARE(pages.at(p).count(DossierReport::title()), top.count(DossierReport::title()));
        }
        QCOMPARE(starts, result.count());
        for (int r = 0; r < result.count(); ++r) {
            const QString badge = result.value(r, QStringLiteral("工号")).toString();
            const QString name = result.value(r, QStringLiteral("姓名")).toString();
            bool found = false;
            for (const QString &page : pages)
                found = found
                    || (page.contains(DossierReport::title()) && flat(page).contains(badge)
                        && flat(page).contains(name));
            QVERIFY2(found, qPrintable(badge));
            if (!conn()
                     .scalar(
                         QStringLiteral("SELECT Photo FROM Employees WHERE BadgeID = ?"), { badge })
                     .toByteArray()
                     .isEmpty())
                ++photos;
        }
        QVERIFY(photos > 0);
        QCOMPARE(popplerList(QStringLiteral("pdfimages"), file).size(), photos);
    }

    // Cancel in the progress of "打印全部..." leaves no file, and an earlier file of that name
    // as it was.
    void cancelledPdfLeavesNoFile()
    {
        for (int i = 0; i < 30; ++i)
            seed->employee(fin, QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')),
                QStringLiteral("员工%1").arg(i));
        FrmEmpQuery *w = queried();
        Progress::setShowDelay(0);
        const QString fresh = pdfPath("fresh.pdf");
        FileDialogs::queueFileName(fresh);
        cancelProgressWhenShown();
        menuEntry(w, "act_PdfAll")->trigger();
        QVERIFY(!QFile::exists(fresh));
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        QCOMPARE(
            QDir(gui.dir()).entryList({ QStringLiteral("*.pdf*") }, QDir::Files | QDir::Hidden),
            QStringList());

        const QString earlier = pdfPath("earlier.pdf");
        {
            QFile f(earlier);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        FileDialogs::queueFileName(earlier);
        MsgBox::queueAnswer(true); // replace it
        cancelProgressWhenShown();
        menuEntry(w, "act_PdfAll")->trigger();
        QFile f(earlier);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("earlier"));
        QCOMPARE(MsgBox::recorded().size(), 1); // the replace question only
    }

    // Cancel while "打印全部..." prints to a file through the print dialog: the job is
    // abandoned and its file removed.
    void cancelledPrintLeavesNoFile()
    {
        for (int i = 0; i < 30; ++i)
            seed->employee(fin, QStringLiteral("F%1").arg(i, 2, 10, QLatin1Char('0')),
                QStringLiteral("员工%1").arg(i));
        FrmEmpQuery *w = queried();
        Progress::setShowDelay(0);
        const QString file = pdfPath("job.pdf");
        Modal::queueHandler([&](QDialog *d) {
            d->accept();
            auto *dialog = qobject_cast<QPrintDialog *>(d);
            QVERIFY(dialog);
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(file);
        });
        cancelProgressWhenShown();
        menuEntry(w, "act_PrintAll")->trigger();
        QCOMPARE(Modal::recorded().size(), 1);
        QVERIFY(!QFile::exists(file));
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
    }

    // The target chooser of the exports: a cancelled dialog, a program file, a file the user
    // will not replace, and a result with nothing to print.
    void refusalsWriteNothing()
    {
        auto *w = gui.show(new FrmEmpQuery(gui.session(), gui.dir()));
        QVERIFY(TESS_CLICK(w, "Cmd_Pdf"));
        menuEntry(w, "act_PdfAll")->trigger();
        menuEntry(w, "act_PrintAll")->trigger();
        QVERIFY(TESS_CLICK(w, "Cmd_Print"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList(4, QStringLiteral("没有可打印的数据")));
        QCOMPARE(FileDialogs::recorded().size(), 0);
        QCOMPARE(Modal::recorded(), QStringList());
        MsgBox::clearRecorded();

        QVERIFY(TESS_CLICK(w, "Cmd_Query"));
        FileDialogs::queueFileName(QString()); // cancelled
        QVERIFY(TESS_CLICK(w, "Cmd_Pdf"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList());

        FileDialogs::queueFileName(gui.configPath());
        const QByteArray config = gui.configBytes();
        QVERIFY(TESS_CLICK(w, "Cmd_Pdf"));
        QCOMPARE(MsgBox::recorded().size(), 1);
        QCOMPARE(MsgBox::recorded().at(0).kind, MsgBox::Kind::Warning);
        QCOMPARE(gui.configBytes(), config);
        MsgBox::clearRecorded();

        // The employee deleted at another desk since the query: nothing to print.
        conn().exec(QStringLiteral("DELETE FROM Employees WHERE EmpId = ?"), { zhang });
        QVERIFY(TESS_CLICK(w, "Cmd_Print"));
        QVERIFY(TESS_CLICK(w, "Cmd_Pdf"));
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList(2, QStringLiteral("该员工的记录已不存在，无法打印")));
        QCOMPARE(FileDialogs::recorded().size(), 2); // the two above, none since
        QCOMPARE(Modal::recorded(), QStringList());
        MsgBox::clearRecorded();
        w->grid()->selectRow(1);

        const QString mine = pdfPath("mine.pdf");
        {
            QFile f(mine);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("mine");
        }
        FileDialogs::queueFileName(mine);
        MsgBox::queueAnswer(false);
        QVERIFY(TESS_CLICK(w, "Cmd_Pdf"));
        QCOMPARE(MsgBox::recorded().size(), 1);
        QCOMPARE(MsgBox::recorded().at(0).kind, MsgBox::Kind::Question);
        QFile f(mine);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("mine"));
    }

    // "打印..." opens the print dialog with its preview of the selected employee's pages;
    // "打印全部..." the print dialog, then prints every dossier to the printer chosen.
    void printCommandsOfTheQuery()
    {
        FrmEmpQuery *w = queried();
        w->grid()->selectRow(2);
        int previewPages = -1;
        Modal::queueHandler([&](QDialog *d) {
            QVERIFY(qobject_cast<QPrintPreviewDialog *>(d));
            auto *preview = d->findChild<QPrintPreviewWidget *>();
            QVERIFY(preview);
            previewPages = preview->pageCount();
            d->reject();
        });
        QVERIFY(TESS_CLICK(w, "Cmd_Print"));
        QCOMPARE(previewPages, 1);
        QCOMPARE(MsgBox::recordedTexts(), QStringList());

        const QString file = pdfPath("printed.pdf");
        Modal::queueHandler([&](QDialog *d) {
            auto *dialog = qobject_cast<QPrintDialog *>(d);
            QVERIFY(dialog);
            // The dialog hands its choices to the printer as it closes; then the printer is
            // pointed at a file instead of a real printer.
            dialog->accept();
            dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
            dialog->printer()->setOutputFileName(file);
        });
        menuEntry(w, "act_PrintAll")->trigger();
        QCOMPARE(Modal::recorded().size(), 2);
        const QStringList pages = pdfPages(file);
        QCOMPARE(pages.size(), 3);
        for (const char *badge : { "E01", "E02", "E03" }) {
            int with = 0;
            for (const QString &page : pages)
                with += flat(page).contains(QString::fromUtf8(badge)) ? 1 : 0;
            QVERIFY2(with >= 1, badge);
        }
        QVERIFY(pages.at(2).contains(QStringLiteral("第 3 页，共 3 页")));
    }

    // The employee manager's detail panel prints and exports the employee shown.
    void printCommandsOfTheEmployeeManager()
    {
        auto *man = gui.show(new FrmEmpMan(gui.session()));
        QVERIFY(TESS_CLICK(man, "Cmd_Pdf"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("没有可打印的记录") });
        MsgBox::clearRecorded();

        QTreeWidgetItem *node = DepTree::find(man->tree(), QLatin1Char('a') + hq);
        QVERIFY(node);
        man->tree()->setCurrentItem(node);
        QCOMPARE(man->list()->model()->rowCount(), 2); // 张伟 selected, 李娜
        const QString file = pdfPath("man.pdf");
        FileDialogs::queueFileName(file);
        QVERIFY(TESS_CLICK(man, "Cmd_Pdf"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("导出成功！") });
        const QStringList pages = pdfPages(file);
        QCOMPARE(pages.size(), 1);
        QVERIFY(flat(pages.at(0)).contains(QStringLiteral("张伟")));
        QVERIFY(!flat(pages.at(0)).contains(QStringLiteral("李娜")));

        int previewPages = -1;
        Modal::queueHandler([&](QDialog *d) {
            if (auto *preview = d->findChild<QPrintPreviewWidget *>())
                previewPages = preview->pageCount();
            d->reject();
        });
        QVERIFY(TESS_CLICK(man, "Cmd_Print"));
        QCOMPARE(previewPages, 1);
    }
};

QTEST_MAIN(TestDossier)
#include "tst_dossier.moc"
