#include "FrmChangeLog.h"
#include "ui_FrmChangeLog.h"

#include "core/FileLocations.h"
#include "data/Backup.h"
#include "data/ChangeLog.h"
#include "data/DbConn.h"
#include "data/Dialect.h"
#include "data/Error.h"
#include "data/ExcelExport.h"
#include "data/Fields.h"
#include "data/LogCheckpoints.h"
#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "data/Schema.h"
#include "widgets/GridBinding.h"
#include "widgets/Guard.h"
#include "widgets/ListWindow.h"
#include "widgets/MsgBox.h"
#include "widgets/TargetFile.h"

#include <QDateTime>
#include <QHash>
#include <QHeaderView>

namespace tess {

namespace {
// The widest the line of the chain's state may be, in pixels.
constexpr int kChainWidth = 420;
} // namespace

namespace {

// The register's tables as the office calls them, in the order of the filter box.
struct TableName
{
    const char *table;
    const char *caption;
};
const TableName kTables[] = {
    { "Departments", "部门" },
    { "Employees", "员工" },
    { "Family", "家庭成员" },
    { "DepTrans", "部门调转" },
    { "Evaluation", "员工考评" },
    { "Prize", "员工奖罚" },
    { "Users", "系统用户" },
};

// What the log stored of an entry's field, beside what the grid shows of it.
const char *const kStoredColumns[] = { "列名", "存储的原值", "存储的新值" };

const char *const kColumns[]
    = { "时间", "用户", "数据表", "记录", "工号", "姓名", "操作", "字段", "原值", "新值" };

QString tableCaption(const QString &table)
{
    for (const TableName &t : kTables) {
        if (table == QLatin1String(t.table))
            return QString::fromUtf8(t.caption);
    }
    return table;
}

// An entry's UTC time as the clerk's clock showed it.
QString localTime(const QVariant &utc)
{
    QDateTime at = QDateTime::fromString(utc.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (!at.isValid())
        return utc.toString();
    at.setTimeSpec(Qt::UTC);
    return at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

FrmChangeLog::FrmChangeLog(const Session &session, QString programDir, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmChangeLog>())
    , m_programDir(std::move(programDir))
    , m_rows(new RowSet(this))
{
    m_ui->setupUi(this);
    m_ui->cboTable->addItem(QStringLiteral("（全部）"), QString());
    for (const TableName &t : kTables)
        m_ui->cboTable->addItem(QString::fromUtf8(t.caption), QLatin1String(t.table));
    const QDate today = QDate::currentDate();
    m_ui->dtpFrom->setDate(today.addMonths(-1));
    m_ui->dtpTo->setDate(today);
    connect(m_ui->chkFrom, &QCheckBox::toggled, m_ui->dtpFrom, &QWidget::setEnabled);
    connect(m_ui->chkTo, &QCheckBox::toggled, m_ui->dtpTo, &QWidget::setEnabled);
    connect(m_ui->txtEmp, &QLineEdit::textEdited, this, [this] { m_empId.clear(); });

    QVector<GridColumn> columns;
    for (const char *c : kColumns)
        columns.append({ QString::fromUtf8(c), QString::fromUtf8(c) });
    m_rows->setColumns(QStringList());
    bindGrid(m_ui->grdLog, new RowSetModel(m_rows, columns, this));

    connect(m_ui->Cmd_Query, &QPushButton::clicked, this, guardedSlot(this, [this] { query(); }));
    connect(
        m_ui->Cmd_Export, &QPushButton::clicked, this, guardedSlot(this, [this] { exportRows(); }));
    connect(m_ui->Cmd_Back, &QPushButton::clicked, this,
        guardedSlot(this, [this] { closeListWindow(this); }));
    bindDefaultKey(this, m_ui->Cmd_Query);
    bindCancelKey(this, m_ui->Cmd_Back);

    query();
    showChain();
    setFixedSize(sizeHint());
}

FrmChangeLog::~FrmChangeLog() = default;

const RowSet &FrmChangeLog::rows() const
{
    return *m_rows;
}

void FrmChangeLog::showChain()
{
    // Whether every entry still matches its hash and the one before it, and the log still
    // holds what the checkpoints known here saw (this user's file, the daily copies beside an
    // embedded database): "记录完整", or the first place where it breaks (an entry changed,
    // removed or added outside the program, a tail cut off).
    DbConn &conn = m_session.db();
    const Backup::Location where = Backup::locationOf(conn);
    QStringList notes;
    QVector<LogCheckpoints::Checkpoint> checkpoints = LogCheckpoints::read(
        LogCheckpoints::file(FileLocations::forProgram(m_programDir).dataDir),
        LogCheckpoints::databaseKey(where.backend, where.settings), &notes);
    if (conn.dialect().usesFile())
        checkpoints += LogCheckpoints::dailyCopies(where.settings.database, &notes);
    const LogCheckpoints::Result r = LogCheckpoints::verify(conn, checkpoints);
    notes << r.notes;
    QStringList tip;
    if (r.whole)
        tip << tr("共 %1 条，每一条都与校验链相符；与 %2 个检查点相符")
                   .arg(QString::number(r.entries), QString::number(r.matched));
    else
        tip << r.problems;
    tip << notes;
    const QString text = notes.isEmpty()
        ? r.brief
        : tr("%1（另有 %2 条提示，见说明）").arg(r.brief, QString::number(notes.size()));
    // A long finding (a checkpoint named with its file) is cut to the line's room; the whole
    // of it is in the tooltip.
    m_ui->lblChain->setText(
        m_ui->lblChain->fontMetrics().elidedText(text, Qt::ElideRight, kChainWidth));
    m_ui->lblChain->setToolTip(tip.join(QLatin1Char('\n')));
}

void FrmChangeLog::showEmployee(const QString &empId, const QString &badge)
{
    m_ui->txtEmp->setText(badge);
    m_empId = empId;
    query();
}

void FrmChangeLog::query()
{
    ChangeLog::Filter filter;
    if (m_empId.isEmpty())
        filter.employee = m_ui->txtEmp->text();
    else
        filter.empId = m_empId;
    filter.user = m_ui->txtUser->text();
    filter.table = m_ui->cboTable->currentData().toString();
    if (m_ui->chkFrom->isChecked())
        filter.from = m_ui->dtpFrom->date();
    if (m_ui->chkTo->isChecked())
        filter.to = m_ui->dtpTo->date();
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to) {
        MsgBox::warning(this, QStringLiteral("起始日期不能晚于截止日期"));
        m_ui->dtpFrom->setFocus();
        return;
    }
    RowSet listed;
    ChangeLog::list(m_session.db(), filter, listed, kMaxListed + 1);
    const bool cut = listed.count() > kMaxListed;
    showEntries(listed, cut ? kMaxListed : listed.count());
    m_ui->grdLog->resizeColumnsToContents();
    m_ui->lblCount->setText(cut
            ? QStringLiteral("只列出最新的 %1 条，请缩小查询范围").arg(kMaxListed)
            : QStringLiteral("共 %1 条").arg(m_rows->count()));
}

void FrmChangeLog::showEntries(const RowSet &listed, int count)
{
    // Every column as listed, then the field's name and its values as stored, which the grid
    // does not show and the export keeps for an auditor.
    QStringList columns = listed.columns();
    for (const char *raw : kStoredColumns)
        columns << QString::fromUtf8(raw);
    m_rows->setColumns(columns);
    const QString field = QStringLiteral("字段");
    const QString oldValue = QStringLiteral("原值");
    const QString newValue = QStringLiteral("新值");
    // A reference is read once per value, however many entries name it.
    QHash<QString, QString> readable;
    const auto readableOf = [&](const QString &table, const QString &column, const QVariant &v) {
        const QString key = table + u'\x1F' + column + u'\x1F' + v.toString();
        auto it = readable.constFind(key);
        if (it == readable.constEnd()) {
            QString text = Fields::readable(table, column, v, &m_session.db());
            // An employee the register no longer holds, by what the log kept of them.
            const ColumnDef *c = Schema::table(table) ? Schema::column(*Schema::table(table), column)
                                                      : nullptr;
            if (c && c->refersTo && qstrcmp(c->refersTo, "Employees") == 0 && !text.isEmpty()
                && text == v.toString()) {
                const QString logged = ChangeLog::loggedEmployee(m_session.db(), text);
                if (!logged.isEmpty())
                    text = logged;
            }
            it = readable.insert(key, text);
        }
        return it.value();
    };
    for (int row = 0; row < count; ++row) {
        const int r = m_rows->addRow();
        for (int c = 0; c < listed.columnCount(); ++c)
            m_rows->setValue(r, listed.columns().at(c), listed.value(row, c));
        const QString table = listed.value(row, QStringLiteral("数据表")).toString();
        const QString column = listed.value(row, field).toString();
        m_rows->setValue(r, QStringLiteral("时间"), localTime(listed.value(row, 0)));
        m_rows->setValue(r, QStringLiteral("数据表"), tableCaption(table));
        m_rows->setValue(r, field, Fields::caption(table, column));
        m_rows->setValue(r, oldValue, readableOf(table, column, listed.value(row, oldValue)));
        m_rows->setValue(r, newValue, readableOf(table, column, listed.value(row, newValue)));
        m_rows->setValue(r, QString::fromUtf8(kStoredColumns[0]), column);
        m_rows->setValue(r, QString::fromUtf8(kStoredColumns[1]), listed.value(row, oldValue));
        m_rows->setValue(r, QString::fromUtf8(kStoredColumns[2]), listed.value(row, newValue));
    }
    m_rows->moveFirst();
}

void FrmChangeLog::exportRows()
{
    if (m_rows->count() == 0) {
        MsgBox::warning(this, QStringLiteral("没有可导出的修改记录"));
        return;
    }
    const QString file = chooseTargetFile(this, QStringLiteral("导出修改记录"),
        QStringLiteral("Excel 97-2003 工作簿 (*.xls);;Excel 工作簿 (*.xlsx)"),
        QStringLiteral("xls"), m_programDir, m_session.db());
    if (file.isEmpty())
        return;
    ExportToExcel(*m_rows, file);
    MsgBox::information(this, QStringLiteral("已导出 %1 条修改记录").arg(m_rows->count()));
}

} // namespace tess
