/*
 * Shows one tab for each figure that Statistics::figures() lists, with a chart beside a grid, and
 * lets the user print or export them. The constructor builds the tabs and records each one in
 * m_pages; scope() turns the controls into a StatsScope, and refresh() reads the figures with it.
 * The results are copied into the row sets of m_pages, which the grids, charts, exports and
 * printed pages share. Choosing or clearing criteria recounts nothing: the tables keep their last
 * results until refresh() runs again.
 */
#include "FrmStats.h"
#include "ui_FrmStats.h"

#include "FigureChart.h"
#include "FigurePages.h"

#include "core/Clock.h"
#include "data/DbConn.h"
#include "data/ExcelExport.h"
#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "data/SafeFile.h"
#include "data/Schema.h"
#include "departments/FrmDepSel.h"
#include "reports/PageOutput.h"
#include "widgets/CodeBox.h"
#include "widgets/GridBinding.h"
#include "widgets/Guard.h"
#include "widgets/ListWindow.h"
#include "widgets/MsgBox.h"
#include "widgets/TargetFile.h"

#include <QBuffer>
#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QHeaderView>
#include <QSplitter>
#include <QTableView>

namespace tess {

namespace {

// The key of each figure in the names of its controls (chartDepartments, dg_Departments).
const char *keyOf(Figure f)
{
    // The key is joined to a prefix to form object names, so EventsByMonth, whose key is shorter
    // than its enumerator, gives splitEvents, chartEvents and dg_Events. Changing a key renames
    // those three objects.
    switch (f) {
    case Figure::Departments:
        return "Departments";
    case Figure::States:
        return "States";
    case Figure::Sexes:
        return "Sexes";
    case Figure::Education:
        return "Education";
    case Figure::Ages:
        return "Ages";
    case Figure::Service:
        return "Service";
    case Figure::Salaries:
        return "Salaries";
    case Figure::EventsByMonth:
        return "Events";
    case Figure::Scores:
        return "Scores";
    }
    return "";
}

// The tab's caption, short enough for every tab to show at once; the title is its tool tip.
const char *tabCaption(Figure f)
{
    // QT_TRANSLATE_NOOP only marks the text and returns it unchanged. The constructor looks it up
    // later, in the same "FrmStats" context; with another context the translation would not be
    // found.
    switch (f) {
    case Figure::Departments:
        return QT_TRANSLATE_NOOP("FrmStats", "部门人数");
    case Figure::States:
        return QT_TRANSLATE_NOOP("FrmStats", "状态");
    case Figure::Sexes:
        return QT_TRANSLATE_NOOP("FrmStats", "性别");
    case Figure::Education:
        return QT_TRANSLATE_NOOP("FrmStats", "文化程度");
    case Figure::Ages:
        return QT_TRANSLATE_NOOP("FrmStats", "年龄段");
    case Figure::Service:
        return QT_TRANSLATE_NOOP("FrmStats", "工龄");
    case Figure::Salaries:
        return QT_TRANSLATE_NOOP("FrmStats", "部门工资");
    case Figure::EventsByMonth:
        return QT_TRANSLATE_NOOP("FrmStats", "每月变动");
    case Figure::Scores:
        return QT_TRANSLATE_NOOP("FrmStats", "考评分数");
    }
    return "";
}

// The figures whose scope text names the year as well.
bool byYear(Figure f)
{
    return f == Figure::EventsByMonth || f == Figure::Scores;
}

// One table may go to either workbook format; ";;" separates the entries of the dialog's filter
// list.
const char *const kWorkbookFilter = QT_TRANSLATE_NOOP(
    "FrmStats", "Microsoft Excel文件(*.xls);;Microsoft Excel 2007文件(*.xlsx);;所有文件(*.*)");
// The workbook of all figures is offered as .xlsx only.
const char *const kAllWorkbookFilter
    = QT_TRANSLATE_NOOP("FrmStats", "Microsoft Excel 2007文件(*.xlsx)");
const char *const kImageFilter = QT_TRANSLATE_NOOP("FrmStats", "PNG图片(*.png);;所有文件(*.*)");
// A saved chart: large enough to print or to put into a document.
const QSize kImageSize(1600, 1000);

// The clock gives UTC, so the date is taken after the change to local time. At UTC+8, 20:00 UTC on
// 31 December is already 1 January here, which changes the year preset in SpinYear too.
QDate today()
{
    return Clock::nowUtc().toLocalTime().date();
}

} // namespace

// The order matters: refresh() walks m_pages, so the tabs must exist first, and the criteria must
// be cleared before the first count.
FrmStats::FrmStats(const Session &session, const QString &programDir, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmStats>())
    , m_programDir(programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir)
{
    m_ui->setupUi(this);
    CodeBox::add(m_ui->ComboState, Schema::employeeStates());
    m_ui->SpinYear->setValue(today().year());
    m_ui->SpinYear->setToolTip(tr("每月人事变动和平均考评分数按此年份统计"));

    // Tabs and m_pages grow together in this loop, because currentFigure() and showFigure() use a
    // tab's index as the index into m_pages.
    for (Figure f : Statistics::figures()) {
        const QString key = QLatin1String(keyOf(f));
        auto *split = new QSplitter(Qt::Horizontal, m_ui->tabFigures);
        split->setObjectName(QStringLiteral("split") + key);
        auto *view = new QChartView(split);
        view->setObjectName(QStringLiteral("chart") + key);
        view->setRenderHint(QPainter::Antialiasing);
        view->setAccessibleName(tr("%1图").arg(Statistics::title(f)));
        auto *grid = new QTableView(split);
        grid->setObjectName(QStringLiteral("dg_") + key);
        grid->setAccessibleName(tr("%1表").arg(Statistics::title(f)));
        // Made once for each tab and refilled by refresh(), so the model bound to the grid below
        // stays valid.
        auto *rows = new RowSet(this);
        QVector<GridColumn> columns;
        for (const QString &c : Statistics::columns(f))
            columns << GridColumn { c, c };
        rows->setColumns(Statistics::columns(f));
        bindGrid(grid, new RowSetModel(rows, columns, this));
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        split->addWidget(view);
        split->addWidget(grid);
        split->setStretchFactor(0, 2);
        split->setStretchFactor(1, 1);
        split->setSizes({ 600, 320 });
        const int at = m_ui->tabFigures->addTab(split, QCoreApplication::translate("FrmStats", tabCaption(f)));
        m_ui->tabFigures->setTabToolTip(at, Statistics::title(f));
        m_pages << Page { f, rows, view, grid };
    }

    // A combo box can select its first entry when it is filled; clearing sets the index to -1, so
    // the first count covers every state.
    clearCriteria();
    refresh();

    // Connected after the first refresh(), so an error in that one leaves the constructor and
    // reaches the caller instead of a slot.
    connect(m_ui->Cmd_Dep, &QPushButton::clicked, this,
        guardedSlot(this, [this] { chooseDepartment(); }));
    connect(m_ui->Cmd_Clear, &QPushButton::clicked, this,
        guardedSlot(this, [this] { clearCriteria(); }));
    connect(m_ui->Cmd_Stat, &QPushButton::clicked, this, guardedSlot(this, [this] { refresh(); }));
    connect(m_ui->Cmd_Export, &QPushButton::clicked, this,
        guardedSlot(this, [this] { exportTable(); }));
    connect(m_ui->Cmd_ExportAll, &QPushButton::clicked, this,
        guardedSlot(this, [this] { exportAll(); }));
    connect(m_ui->Cmd_SaveImage, &QPushButton::clicked, this,
        guardedSlot(this, [this] { saveImage(); }));
    connect(
        m_ui->Cmd_Print, &QPushButton::clicked, this, guardedSlot(this, [this] { printChart(); }));
    connect(m_ui->Cmd_Pdf, &QPushButton::clicked, this, guardedSlot(this, [this] { exportPdf(); }));
    connect(m_ui->Cmd_Back, &QPushButton::clicked, this,
        guardedSlot(this, [this] { closeListWindow(this); }));
    bindDefaultKey(this, m_ui->Cmd_Stat);
    bindCancelKey(this, m_ui->Cmd_Back);
    // Fits the frame of a 1024 × 768 screen, below its menu, toolbar and status bar.
    setMinimumSize(960, 590);
    resize(960, 590);
}

// Defined here, where Ui::FrmStats is complete, as unique_ptr needs the full type to delete it.
FrmStats::~FrmStats() = default;

// A figure without a tab falls back to the first page, so m_pages must not be empty.
const FrmStats::Page &FrmStats::page(Figure figure) const
{
    for (const Page &p : m_pages) {
        if (p.figure == figure)
            return p;
    }
    return m_pages.first();
}

// Refers to the live row set: the next refresh() changes what the caller sees through it.
const RowSet &FrmStats::table(Figure figure) const
{
    return *page(figure).rows;
}

// The view stays the same, but its chart is replaced and deleted by each refresh(), so a pointer
// to the chart must not be kept across one.
QChartView *FrmStats::chartView(Figure figure) const
{
    return page(figure).view;
}

QTableView *FrmStats::grid(Figure figure) const
{
    return page(figure).grid;
}

// currentIndex() is -1 when no tab is current; qMax then picks the first page.
Figure FrmStats::currentFigure() const
{
    return m_pages.at(qMax(0, m_ui->tabFigures->currentIndex())).figure;
}

// A figure without a tab leaves the current tab as it is.
void FrmStats::showFigure(Figure figure)
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (m_pages.at(i).figure == figure)
            m_ui->tabFigures->setCurrentIndex(i);
    }
}

StatsScope FrmStats::scope() const
{
    StatsScope s;
    s.depId = m_depId;
    // No selection (-1) becomes 0, which scopeText() words as all states; the first entry becomes
    // 1, the third 3. The order of the entries therefore decides the code.
    s.state = m_ui->ComboState->currentIndex() + 1;
    s.today = today();
    s.year = m_ui->SpinYear->value();
    return s;
}

QString FrmStats::scopeText(Figure figure) const
{
    const QString where = m_depId.isEmpty() ? tr("全部部门") : tr("%1及下属部门").arg(m_depName);
    const QString state
        = m_ui->ComboState->currentIndex() < 0 ? tr("全部状态") : m_ui->ComboState->currentText();
    if (byYear(figure))
        return tr("%1，%2，%3年").arg(where, state).arg(m_ui->SpinYear->value());
    return tr("%1，%2").arg(where, state);
}

void FrmStats::refresh()
{
    // Taken once, so all figures are counted for the same criteria and the same day, even when
    // midnight passes during the reads.
    const StatsScope s = scope();
    DbConn &conn = m_session.db();
    // Every figure read first, so that a failure leaves the tables and charts shown whole.
    QVector<std::shared_ptr<RowSet>> read;
    // QVector needs elements it can copy, hence shared_ptr; the fresh sets are freed when
    // refresh() returns or throws.
    for (const Page &p : m_pages) {
        auto rows = std::make_shared<RowSet>();
        Statistics::read(conn, p.figure, s, *rows);
        read << rows;
    }
    // read holds its sets in the order of m_pages, so one index serves both. The values are copied
    // into the existing row set, since the grid's model and callers of table() refer to that
    // object.
    for (int i = 0; i < m_pages.size(); ++i) {
        const Page &p = m_pages.at(i);
        const RowSet &from = *read.at(i);
        p.rows->setColumns(from.columns());
        for (int r = 0; r < from.count(); ++r) {
            const int row = p.rows->addRow();
            for (int c = 0; c < from.columnCount(); ++c)
                p.rows->setValue(row, from.columns().at(c), from.value(r, c));
        }
        p.rows->moveFirst();
        const QString title = Statistics::title(p.figure) + QLatin1Char('\n') + scopeText(p.figure);
        // setChart() hands the previous chart back to the caller, so it is deleted here, after the
        // view has let go of it. Without this each refresh would leak one chart; on the first call
        // it is the view's own empty chart.
        QChart *old = p.view->chart();
        p.view->setChart(makeFigureChart(p.figure, *p.rows, title));
        delete old;
    }
}

// The year stays as set.
void FrmStats::clearCriteria()
{
    m_depId.clear();
    m_depName.clear();
    m_ui->txtDep->clear();
    m_ui->ComboState->setCurrentIndex(-1);
}

// Cancelling keeps the earlier choice. The id and the name change together, as scope() counts by
// the one and scopeText() shows the other.
void FrmStats::chooseDepartment()
{
    const std::optional<PickedDepartment> picked = FrmDepSel::pick(m_session, this);
    if (!picked)
        return;
    m_depId = picked->depId;
    m_depName = picked->depName;
    m_ui->txtDep->setText(picked->depName);
}

void FrmStats::exportTable()
{
    const RowSet &rows = table(currentFigure());
    if (rows.count() == 0) {
        MsgBox::warning(this, tr("没有可导出的数据"));
        return;
    }
    // The check gets the chosen name because the format sets the limit: a sheet holds 65,536 rows
    // in .xls and 1,048,576 in .xlsx.
    const QString file = chooseTargetFile(this, tr("导出到Excel"),
        QCoreApplication::translate("FrmStats", kWorkbookFilter), QStringLiteral("xls"),
        m_programDir, m_session.db(),
        [&rows](const QString &name) { return exportLimitProblem(rows, name); });
    if (file.isEmpty())
        return;
    if (ExportToExcel(rows, file))
        MsgBox::information(this, tr("导出成功！"));
}

void FrmStats::exportAll()
{
    const QString file = chooseTargetFile(this, tr("全部导出到Excel"),
        QCoreApplication::translate("FrmStats", kAllWorkbookFilter), QStringLiteral("xlsx"),
        m_programDir, m_session.db());
    if (file.isEmpty())
        return;
    // One worksheet a figure, named by its title.
    QVector<ExportSheet> sheets;
    // A figure without rows is passed on too, unlike in exportTable().
    for (const Page &p : m_pages)
        sheets << ExportSheet { Statistics::title(p.figure), p.rows };
    if (ExportWorkbook(sheets, file))
        MsgBox::information(this, tr("导出成功！"));
}

void FrmStats::saveImage()
{
    const Figure f = currentFigure();
    const QString file = chooseTargetFile(this, tr("保存图片"),
        QCoreApplication::translate("FrmStats", kImageFilter), QStringLiteral("png"), m_programDir,
        m_session.db());
    if (file.isEmpty())
        return;
    // Drawn anew from the table at kImageSize, so the window's size does not affect the picture.
    const QImage image = figureImage(
        f, table(f), Statistics::title(f) + QLatin1Char('\n') + scopeText(f), kImageSize);
    // The PNG is encoded in memory first: if that fails, the error is thrown before the target
    // file is opened.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        throw Error(tr("图片“%1”无法生成。").arg(file));
    SafeFile out(file);
    out.open();
    out.write(bytes);
    out.commit();
    MsgBox::information(this, tr("图片已保存。"));
}

void FrmStats::printChart()
{
    // Read once, so the title, scope text and table belong to the same figure. FigurePages keeps
    // only a reference to the table, which m_pages holds for longer than this call.
    const Figure f = currentFigure();
    FigurePages pages(f, Statistics::title(f), scopeText(f), table(f));
    printReport(this, pages, programPageHeader(m_programDir), Statistics::title(f));
}

void FrmStats::exportPdf()
{
    const Figure f = currentFigure();
    // The same pages as printChart() lays out, sent to a PDF file instead of a printer.
    FigurePages pages(f, Statistics::title(f), scopeText(f), table(f));
    exportReportPdf(
        this, pages, programPageHeader(m_programDir), tr("导出PDF"), m_programDir, m_session.db());
}

} // namespace tess
