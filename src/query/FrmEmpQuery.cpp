/*
 * Turns the criteria on the form into a query, shows the matching employees, and exports or prints
 * them. The result in m_query is the shared state: its current row decides whose dossier the other
 * tabs show, and the count, the export and the printing all read it. Each dossier tab is read from
 * the database only when it is shown or when a new result arrives while it is showing. User
 * commands run through guardedSlot or guarded.
 */
#include "FrmEmpQuery.h"
#include "ui_FrmEmpQuery.h"

#include "data/DbConn.h"
#include "data/EmployeeQuery.h"
#include "data/Employees.h"
#include "data/ExcelExport.h"
#include "data/Fields.h"
#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "data/TextValue.h"
#include "departments/FrmDepSel.h"
#include "reports/DossierPrint.h"
#include "widgets/CodeBox.h"
#include "widgets/DateBox.h"
#include "widgets/GridBinding.h"
#include "widgets/Guard.h"
#include "widgets/ListWindow.h"
#include "widgets/MsgBox.h"
#include "widgets/PhotoView.h"
#include "widgets/Progress.h"
#include "widgets/TargetFile.h"
#include "widgets/TextLimit.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QMenu>

namespace tess {

namespace {

// showTab() compares these values with the page index of SSTab1, so their order must be that of
// the pages in the form.
enum Tab { TabEmp, TabDetail, TabFamily, TabDepTrans, TabEva, TabPrize };

const char *const kNothingToExport = QT_TRANSLATE_NOOP("tess::FrmEmpQuery", "没有可导出的数据");
const char *const kExported = QT_TRANSLATE_NOOP("tess::FrmEmpQuery", "导出成功！");
// What the save dialog offers: the Excel 97-2003 format first (and by default), the Excel
// 2007 format the writer also knows, and any name.
const char *const kExportFilter = QT_TRANSLATE_NOOP("tess::FrmEmpQuery",
    "Microsoft Excel文件(*.xls);;Microsoft Excel 2007文件(*.xlsx);;所有文件(*.*)");
const char *const kExportSuffix = "xls";
// An identifier that names no employee: the dossier of an empty result.
const char *const kNobody = "0";

// Pairs of a caption (shown in the interface's language) and the column it heads.
QVector<GridColumn> columns(std::initializer_list<const char *> pairs)
{
    QVector<GridColumn> out;
    // Takes two entries a step, caption then column, so the list must have an even length; an odd
    // one would read past its end.
    for (auto it = pairs.begin(); it != pairs.end(); it += 2) {
        const QString column = QString::fromUtf8(*(it + 1));
        // The names of a code list: the state and the reward type, which the statements make
        // from codes, and the sex.
        const bool codeNames = column == QStringLiteral("状态")
            || column == QStringLiteral("TypeName") || column == QStringLiteral("性别")
            || column == QStringLiteral("Sex");
        // The caption is translated here, when the window is built; QT_TR_NOOP in the constructor
        // merely marks it. The column name is left alone, since it has to match the statement's
        // column.
        out << GridColumn { QCoreApplication::translate("tess::FrmEmpQuery", *it), column,
            codeNames };
    }
    return out;
}

// A grid over its own row set, which keeps its columns until it is first bound.
RowSet *bindOwnRows(QObject *owner, QTableView *view, QVector<GridColumn> grid)
{
    // The row set and its model are both given the owner, which is why the window keeps plain
    // pointers to its row sets and deletes none of them.
    auto *rows = new RowSet(owner);
    bindGrid(view, new RowSetModel(rows, std::move(grid), owner));
    return rows;
}

} // namespace

// Order matters here: the widgets come first, then the row sets with their grids, then the empty
// result, and the signals last, so that no command can run before m_query has been opened.
FrmEmpQuery::FrmEmpQuery(const Session &session, const QString &programDir, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmEmpQuery>())
    , m_programDir(programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir)
{
    m_ui->setupUi(this);
    CodeBox::add(m_ui->ComboSex, Schema::sexes());
    CodeBox::add(m_ui->ComboState, Schema::employeeStates());
    // The export's header row: Chinese as every earlier file and the import know it, or
    // English for a reader who needs it (the import knows both).
    m_ui->ComboHeaderLang->addItem(tr("中文表头"), QStringLiteral("zh_CN"));
    // The item's data, not its text, is what exportResult() reads, so the captions can be
    // translated freely.
    m_ui->ComboHeaderLang->addItem(tr("英文表头"), QStringLiteral("en"));
    m_ui->ComboHeaderLang->setCurrentIndex(0);
    for (const auto &[box, column] :
        { std::pair { m_ui->txtBadgeID, "BadgeID" }, std::pair { m_ui->txtEmpName, "EmpName" },
            std::pair { m_ui->txtCulture_Level, "Culture_Level" } })
        setTextLimit(
            box, Fields::of(QStringLiteral("Employees"), QLatin1String(column)).inputLimit());
    // The date bounds: the tick box and the date keep their own names (DtBirth1Tick,
    // DtBirth1, …), and follow the department button in the tab order.
    QWidget *previous = m_ui->Cmd_Dep;
    // `previous` carries the tab chain along: Cmd_Dep, the first tick box, its date, the second
    // tick box, and so on to the fourth date. A box added to this list joins the chain at its
    // place.
    for (const auto &[box, name] :
        { std::pair { m_ui->DtBirth1Box, "DtBirth1" }, std::pair { m_ui->DtBirth2Box, "DtBirth2" },
            std::pair { m_ui->DtHireDate1Box, "DtHireDate1" },
            std::pair { m_ui->DtHireDate2Box, "DtHireDate2" } }) {
        box->dateEdit()->setObjectName(QLatin1String(name));
        box->checkBox()->setObjectName(QLatin1String(name) + QLatin1String("Tick"));
        box->checkBox()->setToolTip(tr("勾选后按此日期查询"));
        box->dateEdit()->setMinimumWidth(112);
        setTabOrder(previous, box->checkBox());
        setTabOrder(box->checkBox(), box->dateEdit());
        previous = box->dateEdit();
    }
    // Closes the chain, so that Tab leaves the last date for the state box.
    setTabOrder(previous, m_ui->ComboState);

    // In this grid the column names are themselves Chinese, so caption and column look the same.
    // The first of each pair may change with the language; the second must stay as the query
    // statement names it.
    m_query = bindOwnRows(this, m_ui->dg_Emp,
        columns({ QT_TR_NOOP("工号"), "工号", QT_TR_NOOP("姓名"), "姓名", QT_TR_NOOP("性别"),
            "性别", QT_TR_NOOP("出生日期"), "出生日期", QT_TR_NOOP("民族"), "民族",
            QT_TR_NOOP("政治面貌"), "政治面貌", QT_TR_NOOP("文化程度"), "文化程度",
            QT_TR_NOOP("所在部门"), "所在部门", QT_TR_NOOP("到岗日期"), "到岗日期",
            QT_TR_NOOP("工作岗位"), "工作岗位", QT_TR_NOOP("职务"), "职务", QT_TR_NOOP("基本工资"),
            "基本工资", QT_TR_NOOP("备注"), "备注", QT_TR_NOOP("状态"), "状态" }));
    m_family = bindOwnRows(this, m_ui->dg_Family,
        columns({ QT_TR_NOOP("姓名"), "Name", QT_TR_NOOP("性别"), "Sex", QT_TR_NOOP("年龄"), "Age",
            QT_TR_NOOP("与本人关系"), "Relationship", QT_TR_NOOP("工作单位"), "WorkingOrg" }));
    m_depTrans = bindOwnRows(this, m_ui->dg_DepTrans,
        columns({ QT_TR_NOOP("调转日期"), "TransDate", QT_TR_NOOP("原部门名称"), "OrgDepName",
            QT_TR_NOOP("新部门名称"), "NewDepName", QT_TR_NOOP("新职位"), "Title",
            QT_TR_NOOP("调转原因"), "Reason" }));
    m_eva = bindOwnRows(this, m_ui->dg_Eva,
        columns({ QT_TR_NOOP("考评日期"), "EvaDate", QT_TR_NOOP("考评主题"), "Subject",
            QT_TR_NOOP("总体评价"), "Result", QT_TR_NOOP("考评分数"), "Score", QT_TR_NOOP("考评人"),
            "EvaEmpName" }));
    m_prize = bindOwnRows(this, m_ui->dg_Prize,
        columns({ QT_TR_NOOP("奖罚日期"), "PDate", QT_TR_NOOP("奖罚类型"), "TypeName",
            QT_TR_NOOP("奖罚原因"), "PReason", QT_TR_NOOP("详细说明"), "PDetail" }));

    // The dossier's labels name their columns in the form; stored texts show as plain text.
    m_detail = FieldTable::fromForm(m_ui->SSTab1, QStringLiteral("Employees"));

    clearCriteria();
    const Statement empty = employeeQueryEmptyStatement();
    // Gives the grid its columns without rows. Until the first query currentEmpId() is therefore
    // empty, and the export and print commands answer with a warning.
    m_query->open(m_session.db(), empty.sql, empty.params);

    connect(m_ui->Cmd_Clear, &QPushButton::clicked, this,
        guardedSlot(this, [this] { clearCriteria(); }));
    connect(m_ui->Cmd_Dep, &QPushButton::clicked, this,
        guardedSlot(this, [this] { chooseDepartment(); }));
    connect(
        m_ui->Cmd_Query, &QPushButton::clicked, this, guardedSlot(this, [this] { runQuery(); }));
    connect(m_ui->Cmd_Export, &QPushButton::clicked, this,
        guardedSlot(this, [this] { exportResult(); }));
    connect(m_ui->Cmd_Back, &QPushButton::clicked, this,
        guardedSlot(this, [this] { closeListWindow(this); }));
    // Switching tabs is what carries the employee now selected in the result into the dossier;
    // index is the page just shown.
    connect(m_ui->SSTab1, &QTabWidget::currentChanged, this,
        [this](int index) { guarded(this, [&] { showTab(index); }); });
    // The dossier's print commands stand at the right of the tabs: whichever tab shows, they
    // print the selected employee's whole dossier.
    auto *dossierButtons = new QWidget(m_ui->SSTab1);
    auto *dossierRow = new QHBoxLayout(dossierButtons);
    dossierRow->setContentsMargins(0, 0, 0, 2);
    auto *print = new QPushButton(tr("打印..."), dossierButtons);
    print->setObjectName(QStringLiteral("Cmd_Print"));
    print->setToolTip(tr("打印所选员工的档案"));
    auto *pdf = new QPushButton(tr("导出PDF..."), dossierButtons);
    pdf->setObjectName(QStringLiteral("Cmd_Pdf"));
    pdf->setToolTip(tr("把所选员工的档案导出为PDF文件"));
    dossierRow->addWidget(print);
    dossierRow->addWidget(pdf);
    m_ui->SSTab1->setCornerWidget(dossierButtons, Qt::TopRightCorner);
    connect(print, &QPushButton::clicked, this, guardedSlot(this, [this] { printDossier(false); }));
    connect(pdf, &QPushButton::clicked, this, guardedSlot(this, [this] { printDossier(true); }));
    auto *allMenu = new QMenu(m_ui->Cmd_PrintAll);
    QAction *printAll = allMenu->addAction(tr("打印..."));
    printAll->setObjectName(QStringLiteral("act_PrintAll"));
    QAction *pdfAll = allMenu->addAction(tr("导出PDF..."));
    pdfAll->setObjectName(QStringLiteral("act_PdfAll"));
    m_ui->Cmd_PrintAll->setMenu(allMenu);
    connect(printAll, &QAction::triggered, this,
        guardedSlot(this, [this] { printAllDossiers(false); }));
    connect(
        pdfAll, &QAction::triggered, this, guardedSlot(this, [this] { printAllDossiers(true); }));

    bindDefaultKey(this, m_ui->Cmd_Query);
    bindCancelKey(this, m_ui->Cmd_Back);
    // Fixed last, because the size hint depends on the date widths and the corner buttons set
    // above.
    setFixedSize(sizeHint());
}

FrmEmpQuery::~FrmEmpQuery() = default;

const RowSet &FrmEmpQuery::rsQuery() const
{
    return *m_query;
}

QTableView *FrmEmpQuery::grid() const
{
    return m_ui->dg_Emp;
}

// Empties the criteria only; the result, its count and its average stay until the next query.
void FrmEmpQuery::clearCriteria()
{
    m_ui->txtBadgeID->clear();
    m_ui->txtEmpName->clear();
    m_ui->txtCulture_Level->clear();
    // Index -1 means nothing chosen; criteria() turns it into an empty sex and, for the next box,
    // state 0.
    m_ui->ComboSex->setCurrentIndex(-1);
    m_ui->ComboState->setCurrentIndex(-1);
    for (DateBox *box :
        { m_ui->DtBirth1Box, m_ui->DtBirth2Box, m_ui->DtHireDate1Box, m_ui->DtHireDate2Box })
        box->setHasDate(false);
    m_ui->txtDep->clear();
    // The query goes by mDepId and never by the text of txtDep, so the two must be cleared and set
    // together.
    mDepId.clear();
}

void FrmEmpQuery::chooseDepartment()
{
    const std::optional<PickedDepartment> picked = FrmDepSel::pick(m_session, this);
    if (!picked)
        return;
    // Reached only after a choice; a cancelled pick keeps the department chosen before.
    mDepId = picked->depId;
    m_ui->txtDep->setText(picked->depName);
}

EmployeeCriteria FrmEmpQuery::criteria() const
{
    EmployeeCriteria c;
    c.badgeId = m_ui->txtBadgeID->text();
    c.empName = m_ui->txtEmpName->text();
    c.cultureLevel = m_ui->txtCulture_Level->text();
    c.sex = m_ui->ComboSex->currentIndex() >= 0 ? CodeBox::chosen(m_ui->ComboSex) : QString();
    // Shifts the index so that 0 is left for nothing chosen: -1 gives 0, the first state 1, the
    // second 2.
    c.state = m_ui->ComboState->currentIndex() + 1;
    c.depId = mDepId;
    c.birthFrom = m_ui->DtBirth1Box->date();
    c.birthTo = m_ui->DtBirth2Box->date();
    c.hireFrom = m_ui->DtHireDate1Box->date();
    c.hireTo = m_ui->DtHireDate2Box->date();
    return c;
}

void FrmEmpQuery::runQuery()
{
    // Taken once, so that the average and the rows are asked for with the same criteria.
    const EmployeeCriteria c = criteria();
    DbConn &conn = m_session.db();
    // The average first: should either statement fail, the previous result stays whole.
    const Statement avg = employeeAverageSalaryStatement(c);
    const QVariant average = conn.scalar(avg.sql, avg.params);
    const Statement q = employeeQueryStatement(c);
    Progress progress(this, tr("正在查询…"));
    // The total is passed as 0 because the number of rows is not known while they are being
    // fetched.
    if (!m_query->open(
            conn, q.sql, q.params, [&](int fetched) { return progress.step(fetched, 0); }))
        return; // cancelled: the previous result stays
    m_ui->Lab_EmpCount->setText(QString::number(m_query->count()));
    // An average over no rows is NULL in SQL and shows as 0.
    m_ui->Lab_AvgSalary->setText(average.isNull() ? QStringLiteral("0") : textOf(average));
    // The showing tab still holds an employee of the previous result and must be filled again; the
    // others are filled when switched to.
    showTab(m_ui->SSTab1->currentIndex());
}

void FrmEmpQuery::exportResult()
{
    if (m_query->count() == 0) {
        MsgBox::warning(this, tr(kNothingToExport));
        return;
    }
    const QString file = chooseTargetFile(this, tr("导出到Excel"), tr(kExportFilter),
        QString::fromUtf8(kExportSuffix), m_programDir, m_session.db(),
        [this](const QString &name) { return exportLimitProblem(*m_query, name); });
    // Without a file name the command ends before any progress shows.
    if (file.isEmpty())
        return;
    Progress progress(this, tr("正在导出…"));
    const QString headerLanguage = m_ui->ComboHeaderLang->currentData().toString();
    // The result's columns already bear Chinese names, so the Chinese header needs no list of its
    // own; another language brings its headings along.
    const QStringList headings = headerLanguage == QLatin1String("zh_CN")
        ? QStringList()
        : employeeQueryHeadings(headerLanguage);
    // The success message depends on a true return, so an export that returns false ends without
    // it.
    if (ExportToExcel(
            *m_query, file, [&](int done, int total) { return progress.step(done, total); },
            headings))
        MsgBox::information(this, tr(kExported));
}

QString FrmEmpQuery::currentEmpId() const
{
    // With rows but no current one, currentRow() is negative and qMax picks row 0, the first
    // employee. EmpId is not among the grid's columns, yet the query statement must keep returning
    // it for this and for printAllDossiers().
    return m_query->count() > 0
        ? m_query->value(qMax(0, m_query->currentRow()), QStringLiteral("EmpId")).toString()
        : QString();
}

void FrmEmpQuery::printDossier(bool toPdf)
{
    const QString empId = currentEmpId();
    if (empId.isEmpty()) {
        MsgBox::warning(this, tr("没有可打印的数据"));
        return;
    }
    if (toPdf)
        DossierPrint::exportPdf(this, m_session.db(), m_programDir, empId);
    else
        DossierPrint::print(this, m_session.db(), m_programDir, empId);
}

void FrmEmpQuery::printAllDossiers(bool toPdf)
{
    if (m_query->count() == 0) {
        MsgBox::warning(this, tr("没有可打印的数据"));
        return;
    }
    QStringList empIds;
    empIds.reserve(m_query->count());
    // Takes every row in the order of the result, whichever is selected.
    for (int r = 0; r < m_query->count(); ++r)
        empIds << m_query->value(r, QStringLiteral("EmpId")).toString();
    if (toPdf)
        DossierPrint::exportAllPdf(this, m_session.db(), m_programDir, empIds);
    else
        DossierPrint::printAll(this, m_session.db(), m_programDir, empIds);
}

void FrmEmpQuery::showTab(int index)
{
    const QString empId = currentEmpId();
    // With an empty result the four list tabs still run their statements, for an identifier that
    // matches nobody; this removes the former rows and keeps the columns. The personal record is
    // cleared directly instead, and the result's own tab falls to the default.
    const QString who = empId.isEmpty() ? QString::fromUtf8(kNobody) : empId;
    switch (index) {
    case TabDetail:
        if (empId.isEmpty())
            ClearEmpDetail();
        else
            ShowEmpDetail(empId);
        break;
    case TabFamily:
        ShowFamily(who);
        break;
    case TabDepTrans:
        ShowDepTrans(who);
        break;
    case TabEva:
        ShowEvaluations(who);
        break;
    case TabPrize:
        ShowPrizes(who);
        break;
    default:
        break;
    }
}

void FrmEmpQuery::ClearEmpDetail()
{
    m_detail.clear();
    // The photo is no part of m_detail and has to be cleared with it, or the last employee's
    // picture would remain.
    m_ui->Image1->clear();
}

void FrmEmpQuery::ShowEmpDetail(const QString &empId)
{
    RowSet row;
    const Statement s = employeeDetailWithoutPhotoStatement(empId);
    row.open(m_session.db(), s.sql, s.params);
    // The employee may have been deleted since the query ran; the former record must not stay on
    // show under the new selection.
    if (row.count() == 0) {
        ClearEmpDetail();
        return;
    }
    m_detail.load(row, 0);
    // The photo is read apart and decoded in memory; bytes that are no picture leave the box
    // empty and the rest of the record shown.
    m_ui->Image1->setPhoto(Employees::photo(m_session.db(), empId));
}

// Opening m_family again replaces its rows, and the grid bound to it in the constructor shows
// them. The three procedures below work the same way.
void FrmEmpQuery::ShowFamily(const QString &empId)
{
    const Statement s = employeeFamilyStatement(empId);
    m_family->open(m_session.db(), s.sql, s.params);
}

void FrmEmpQuery::ShowDepTrans(const QString &empId)
{
    // DossierReport prints from this same statement, as it does for family, evaluations and
    // prizes, so a change to its columns reaches both the grid and the paper.
    const Statement s = employeeTransfersStatement(empId);
    m_depTrans->open(m_session.db(), s.sql, s.params);
}

void FrmEmpQuery::ShowEvaluations(const QString &empId)
{
    const Statement s = employeeEvaluationsStatement(empId);
    m_eva->open(m_session.db(), s.sql, s.params);
}

void FrmEmpQuery::ShowPrizes(const QString &empId)
{
    // The grid shows TypeName, the wording the statement makes from the type code.
    const Statement s = employeePrizesStatement(empId);
    m_prize->open(m_session.db(), s.sql, s.params);
}

} // namespace tess
