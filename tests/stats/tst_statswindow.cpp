#include "data/SheetCheck.h"

#include "Windows.h"
#include "app/FrmMain.h"
#include "data/DbConn.h"
#include "data/RowSet.h"
#include "departments/FrmDepSel.h"
#include "stats/FigureChart.h"
#include "stats/FrmStats.h"
#include "support/Gui.h"
#include "support/Seed.h"
#include "widgets/DepTree.h"
#include "widgets/FileDialogs.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QAbstractBarSeries>
#include <QAction>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGraphicsSimpleTextItem>
#include <QImage>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

using namespace tess;
using tess::test::Seed;

namespace {

// The text of a PDF file as a reader finds it (poppler's pdftotext), pages split by form
// feeds.
QString pdfText(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), { QStringLiteral("-layout"), file, QStringLiteral("-") });
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext failed: %1>")
            .arg(QString::fromLocal8Bit(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The values each chart draws: the bars of its sets, or the points of its lines, by name.
QMap<QString, QVector<double>> drawn(QChart *chart)
{
    QMap<QString, QVector<double>> out;
    for (QAbstractSeries *s : chart->series()) {
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(s)) {
            for (QBarSet *set : bars->barSets()) {
                QVector<double> v;
                for (int i = 0; i < set->count(); ++i)
                    v << set->at(i);
                out.insert(set->label(), v);
            }
        } else if (auto *line = qobject_cast<QLineSeries *>(s)) {
            QVector<double> v;
            for (const QPointF &p : line->points())
                v << p.y();
            out.insert(line->name(), v);
        }
    }
    return out;
}

} // namespace

class TestStatsWindow : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;
    std::unique_ptr<Seed> seed;
    QString hq, sales, east;

    DbConn &conn() { return DbConn::shared(); }
    FrmStats *open() { return gui.show(new FrmStats(gui.session(), gui.dir())); }

    // 总部 with 销售部 below it and 华东组 below that; six employees, one on probation.
    void addSample()
    {
        hq = seed->department(QStringLiteral("总部"));
        sales = seed->department(QStringLiteral("销售部"), hq);
        east = seed->department(QStringLiteral("华东组"), sales);
        const int year = QDate::currentDate().year();
        int n = 0;
        for (const auto &[dep, state, salary] :
            { std::tuple { hq, 1, 9000.0 }, std::tuple { hq, 1, 7000.0 },
                std::tuple { sales, 1, 5000.0 }, std::tuple { sales, 3, 3000.0 },
                std::tuple { east, 1, 4000.0 }, std::tuple { east, 1, 4500.0 } }) {
            ++n;
            const QString emp
                = seed->employee(dep, QStringLiteral("E%1").arg(n), QStringLiteral("员工%1").arg(n),
                    { { QStringLiteral("State"), state }, { QStringLiteral("Salary"), salary },
                        { QStringLiteral("Birth"), QStringLiteral("1990-05-0%1").arg(n) },
                        { QStringLiteral("HireDate"), QStringLiteral("2015-03-01") },
                        { QStringLiteral("Culture_Level"),
                            n % 2 ? QStringLiteral("本科") : QStringLiteral("硕士") } });
            seed->evaluation(emp, QDate(year, n, 10), QStringLiteral("考评"), 60 + n * 5, emp);
        }
    }

    void chooseDepartment(FrmStats *w, const QString &depId)
    {
        Modal::queueHandler([=](QDialog *d) {
            QTreeWidget *tree = static_cast<FrmDepSel *>(d)->tree();
            tree->setCurrentItem(DepTree::find(tree, QLatin1Char('a') + depId));
            TESS_CLICK(d, "Cmd_OK");
        });
        QVERIFY(TESS_CLICK(w, "Cmd_Dep"));
    }

    static QStringList firstColumn(const RowSet &t)
    {
        QStringList out;
        for (int r = 0; r < t.count(); ++r)
            out << t.value(r, 0).toString() + QLatin1Char('=') + t.value(r, 1).toString();
        return out;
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
        seed.reset();
        gui.cleanup();
    }

    // On opening every figure of the whole register is computed: each table holds what the
    // data layer computes for the scope shown, and each chart draws the table's numbers.
    void opensWithEveryFigureFilled()
    {
        FrmStats *w = open();
        QCOMPARE(w->windowTitle(), QStringLiteral("统计分析"));
        QVERIFY(w->width() <= 1024 && w->height() <= 700);
        auto *tabs = TESS_CONTROL(QTabWidget, w, "tabFigures");
        QCOMPARE(tabs->count(), Statistics::figures().size());
        for (Figure f : Statistics::figures()) {
            RowSet expected;
            Statistics::read(conn(), f, w->scope(), expected);
            const RowSet &shown = w->table(f);
            QCOMPARE(shown.columns(), expected.columns());
            QCOMPARE(shown.count(), expected.count());
            for (int r = 0; r < shown.count(); ++r) {
                for (int c = 0; c < shown.columnCount(); ++c)
                    QCOMPARE(shown.value(r, c), expected.value(r, c));
            }
            QCOMPARE(w->grid(f)->model()->rowCount(), shown.count());
            QVERIFY(!w->chartView(f)->chart()->series().isEmpty());
        }
        QStringList deps = firstColumn(w->table(Figure::Departments));
        deps.sort();
        QCOMPARE(deps,
            QStringList({ QStringLiteral("华东组=2"), QStringLiteral("总部=2"),
                QStringLiteral("销售部=2") }));
        // Bars sorted with the largest on top (a horizontal chart draws from the bottom).
        const auto salaries = drawn(w->chartView(Figure::Salaries)->chart());
        QCOMPARE(
            salaries.value(QStringLiteral("平均工资")), (QVector<double> { 4000, 4250, 8000 }));
        QCOMPARE(
            salaries.value(QStringLiteral("工资中位数")), (QVector<double> { 4000, 4250, 8000 }));
        const auto events = drawn(w->chartView(Figure::EventsByMonth)->chart());
        QCOMPARE(events.value(QStringLiteral("员工考评")),
            (QVector<double> { 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0 }));
        QCOMPARE(events.value(QStringLiteral("部门调转")), QVector<double>(12, 0));
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
    }

    // A department counts with the departments below it; the state box narrows as in the
    // query; "清除" goes back to the whole register.
    void departmentAndStateNarrowTheFigures()
    {
        FrmStats *w = open();
        chooseDepartment(w, sales);
        QCOMPARE(TESS_CONTROL(QLineEdit, w, "txtDep")->text(), QStringLiteral("销售部"));
        QVERIFY(TESS_CLICK(w, "Cmd_Stat"));
        QStringList deps = firstColumn(w->table(Figure::Departments));
        deps.sort();
        QCOMPARE(deps, QStringList({ QStringLiteral("华东组=2"), QStringLiteral("销售部=2") }));
        TESS_CONTROL(QComboBox, w, "ComboState")->setCurrentIndex(0);
        QVERIFY(TESS_CLICK(w, "Cmd_Stat"));
        deps = firstColumn(w->table(Figure::Departments));
        QCOMPARE(deps, QStringList({ QStringLiteral("华东组=2"), QStringLiteral("销售部=1") }));
        QVERIFY(w->chartView(Figure::Departments)
                    ->chart()
                    ->title()
                    .contains(QStringLiteral("销售部及下属部门，在职人员")));
        // The year of the events: none of them in the year before.
        TESS_CONTROL(QSpinBox, w, "SpinYear")->setValue(QDate::currentDate().year() - 1);
        QVERIFY(TESS_CLICK(w, "Cmd_Stat"));
        QCOMPARE(w->table(Figure::Scores).count(), 0);
        QVERIFY(TESS_CLICK(w, "Cmd_Clear"));
        QVERIFY(TESS_CLICK(w, "Cmd_Stat"));
        QCOMPARE(w->table(Figure::Departments).count(), 3);
        QCOMPARE(TESS_CONTROL(QComboBox, w, "ComboState")->currentIndex(), -1);
        QCOMPARE(Modal::unexpected(), QStringList());
    }

    // A figure with nothing to count (a state nobody of the sample is in) shows "没有数据"
    // in the middle of its chart, no empty axes; a figure with numbers shows no such text.
    void emptyFiguresSayNoData()
    {
        auto noDataText = [](QChart *chart) -> QGraphicsSimpleTextItem * {
            for (QGraphicsItem *item : chart->childItems()) {
                if (auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item))
                    return text;
            }
            return nullptr;
        };
        FrmStats *w = open();
        for (Figure f : Statistics::figures())
            QVERIFY(!noDataText(w->chartView(f)->chart()));
        TESS_CONTROL(QComboBox, w, "ComboState")->setCurrentIndex(5); // 退休人员: nobody
        QVERIFY(TESS_CLICK(w, "Cmd_Stat"));
        auto *tabs = TESS_CONTROL(QTabWidget, w, "tabFigures");
        for (int i = 0; i < Statistics::figures().size(); ++i) {
            const Figure f = Statistics::figures().at(i);
            tabs->setCurrentIndex(i);
            QChartView *view = w->chartView(f);
            QVERIFY(QTest::qWaitForWindowExposed(view->window()));
            QChart *chart = view->chart();
            QVERIFY2(chart->series().isEmpty(), qPrintable(Statistics::title(f)));
            QVERIFY(chart->axes().isEmpty());
            QGraphicsSimpleTextItem *text = noDataText(chart);
            QVERIFY2(text, qPrintable(Statistics::title(f)));
            QCOMPARE(text->text(), QStringLiteral("没有数据"));
            QVERIFY(text->isVisible());
            // In the middle of the chart's plot area, whole inside the view.
            const QPointF middle = text->sceneBoundingRect().center();
            QVERIFY2(QLineF(middle, chart->plotArea().center()).length() < 2,
                qPrintable(QStringLiteral("%1: %2,%3 against %4,%5")
                               .arg(Statistics::title(f))
                               .arg(middle.x())
                               .arg(middle.y())
                               .arg(chart->plotArea().center().x())
                               .arg(chart->plotArea().center().y())));
            QVERIFY(view->sceneRect().contains(text->sceneBoundingRect()));
        }
        // The saved picture has the text in its middle: dark pixels there, white around.
        const Figure f = Figure::Departments;
        const QImage image = figureImage(f, w->table(f), Statistics::title(f), QSize(800, 500));
        int dark = 0;
        for (int y = 230; y < 270; ++y) {
            for (int x = 340; x < 460; ++x)
                dark += qGray(image.pixel(x, y)) < 128;
        }
        QVERIFY2(dark > 50, qPrintable(QString::number(dark)));
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
    }

    // Each table goes to a workbook through the export engine, read back by independent
    // readers; all of them to one workbook of one sheet each.
    void tablesExportToWorkbooks()
    {
        FrmStats *w = open();
        for (Figure f : { Figure::Departments, Figure::Salaries, Figure::EventsByMonth }) {
            w->showFigure(f);
            const QString file
                = QDir(gui.dir()).filePath(QStringLiteral("figure%1.xls").arg(int(f)));
            FileDialogs::queueFileName(file);
            QVERIFY(TESS_CLICK(w, "Cmd_Export"));
            QCOMPARE(MsgBox::recordedTexts().value(0), QStringLiteral("导出成功！"));
            MsgBox::clearRecorded();
            const QString problems
                = test::sheetProblems(test::checkSheet(file, &w->table(f)), w->table(f));
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
        }
        const QString all = QDir(gui.dir()).filePath(QStringLiteral("all.xlsx"));
        FileDialogs::queueFileName(all);
        QVERIFY(TESS_CLICK(w, "Cmd_ExportAll"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("导出成功！") });
        const QJsonObject summary = test::checkSheet(all);
        QVERIFY2(!summary.contains(QStringLiteral("error")),
            qPrintable(summary.value(QStringLiteral("error")).toString()));
        QVERIFY(QFile(all).size() > 0);
    }

    // The chart of the tab showing is saved as a PNG picture of its own size, not blank.
    void chartSavesAsPicture()
    {
        FrmStats *w = open();
        w->showFigure(Figure::Ages);
        const QString file = QDir(gui.dir()).filePath(QStringLiteral("ages"));
        // Typed without its suffix, which the chosen filter gives it.
        FileDialogs::queueSaveAnswer(file, QStringLiteral("PNG图片(*.png)"));
        QVERIFY(TESS_CLICK(w, "Cmd_SaveImage"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("图片已保存。") });
        QImage image;
        QVERIFY(image.load(file + QStringLiteral(".png"), "PNG"));
        QCOMPARE(image.size(), QSize(1600, 1000));
        // Bars and text: a good share of the picture is not white.
        int inked = 0;
        for (int y = 0; y < image.height(); y += 4) {
            for (int x = 0; x < image.width(); x += 4)
                inked += image.pixel(x, y) != qRgb(255, 255, 255);
        }
        QVERIFY2(inked > 2000, qPrintable(QString::number(inked)));
    }

    // The PDF holds real text: the title and scope, the table's captions and rows and the
    // page numbers. A table longer than a page goes on to further pages, its header again
    // on each, no row lost.
    void chartAndTableGoToPdf()
    {
        FrmStats *w = open();
        w->showFigure(Figure::Salaries);
        const QString file = QDir(gui.dir()).filePath(QStringLiteral("salaries.pdf"));
        FileDialogs::queueFileName(file);
        QVERIFY(TESS_CLICK(w, "Cmd_Pdf"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("导出成功！") });
        QString text = pdfText(file);
        // Copied text reads as typed: no radical stands in for a character of the same shape
        // (门 as ⻔, 工 as ⼯).
        for (QChar c : text)
            QVERIFY2(c.unicode() < 0x2E80 || c.unicode() > 0x2FDF, qPrintable(text));
        for (const char *want : { "各部门基本工资", "全部部门，全部状态", "工资中位数", "华东组",
                 "4250", "第 1 页，共 1 页" })
            QVERIFY2(text.contains(QString::fromUtf8(want)),
                qPrintable(QString::fromUtf8(want) + QStringLiteral(" not in:\n") + text));

        // Sixty more departments, one employee each: the department table runs over pages.
        for (int i = 0; i < 60; ++i)
            seed->employee(
                seed->department(QStringLiteral("分部%1").arg(i, 2, 10, QLatin1Char('0'))),
                QStringLiteral("F%1").arg(i), QStringLiteral("分员%1").arg(i));
        QVERIFY(TESS_CLICK(w, "Cmd_Stat"));
        w->showFigure(Figure::Departments);
        MsgBox::clearRecorded();
        const QString long_ = QDir(gui.dir()).filePath(QStringLiteral("departments.pdf"));
        FileDialogs::queueFileName(long_);
        QVERIFY(TESS_CLICK(w, "Cmd_Pdf"));
        text = pdfText(long_);
        const QStringList pages = text.split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QVERIFY2(pages.size() >= 2, qPrintable(text.left(400)));
        const int total = int(pages.size());
        for (int p = 0; p < total; ++p) {
            QVERIFY2(
                pages.at(p).contains(QStringLiteral("第 %1 页，共 %2 页").arg(p + 1).arg(total)),
                qPrintable(QString::number(p)));
            QVERIFY(pages.at(p).contains(QStringLiteral("各部门人数")));
            QVERIFY(pages.at(p).contains(QStringLiteral("人数")));
        }
        for (int i = 0; i < 60; ++i)
            QVERIFY(text.contains(QStringLiteral("分部%1").arg(i, 2, 10, QLatin1Char('0'))));
    }

    // Printing opens the print preview through the dialog seam.
    void printOpensThePreview()
    {
        FrmStats *w = open();
        QString seen;
        int pages = 0;
        Modal::queueHandler([&](QDialog *d) {
            seen = d->objectName();
            if (auto *preview = d->findChild<QPrintPreviewWidget *>()) {
                preview->updatePreview();
                pages = preview->pageCount();
            }
        });
        QVERIFY(TESS_CLICK(w, "Cmd_Print"));
        QCOMPARE(seen, QStringLiteral("PrintPreview"));
        QCOMPARE(pages, 1);
    }

    // The main window opens it from its menu bar and from the query button's drop-down, once.
    void mainWindowOpensItOnce()
    {
        auto *main = gui.show(new FrmMain(gui.session(), gui.settings(), programWindows()));
        main->findChild<QAction *>(QStringLiteral("mnu_3_stats"))->trigger();
        auto *query = main->findChild<QToolButton *>(QStringLiteral("Query"));
        QAction *entry = nullptr;
        for (QAction *a : query->menu()->actions()) {
            if (a->data().toString() == QLatin1String("Statistics"))
                entry = a;
        }
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("统计分析"));
        entry->trigger();
        QCOMPARE(main->findChildren<FrmStats *>().size(), 1);
        // The face of the button still opens the query.
        query->click();
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
    }
};

QTEST_MAIN(TestStatsWindow)
#include "tst_statswindow.moc"
