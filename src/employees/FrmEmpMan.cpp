#include "FrmEmpMan.h"
#include "ui_FrmEmpMan.h"

#include "EmpImport.h"
#include "EmpList.h"
#include "FrmEmpEdit.h"
#include "FrmFamilyEdit.h"
#include "changelog/FrmChangeLog.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Photo.h"
#include "data/RowSet.h"
#include "data/RowSetModel.h"
#include "data/TableRecord.h"
#include "data/Users.h"
#include "widgets/DepTree.h"
#include "widgets/FileDialogs.h"
#include "widgets/GridBinding.h"
#include "widgets/Guard.h"
#include "widgets/ListWindow.h"
#include "widgets/MsgBox.h"
#include "widgets/PhotoView.h"
#include "widgets/Refresh.h"
#include "widgets/WindowHost.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>

namespace tess {

namespace {

const QString kEmployees = QStringLiteral("Employees");
const QString kPhoto = QStringLiteral("Photo");

// Family grid widths: about 60, 30, 40, 60 and 140 points.
const int kFamilyWidths[] = { 80, 40, 54, 80, 187 };

void setBold(QLabel *label, bool bold)
{
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
}

} // namespace

FrmEmpMan::FrmEmpMan(const Session &session, QWidget *parent)
    : QWidget(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmEmpMan>())
{
    m_ui->setupUi(this);
    DepTree::start(m_ui->TreeView1, m_session.db());
    EmpList::setup(m_ui->ListView1);
    EmpList::setupStates(m_ui->ComboState);

    m_detail = FieldTable({
        { m_ui->Lbl_BadgeID, QStringLiteral("BadgeID") },
        { m_ui->Lbl_EmpName, QStringLiteral("EmpName") },
        { m_ui->Lbl_Sex, QStringLiteral("Sex") },
        { m_ui->Lbl_Birth, QStringLiteral("Birth") },
        { m_ui->Lbl_Nationality, QStringLiteral("Nationality") },
        { m_ui->Lbl_Political_Party, QStringLiteral("Political_Party") },
        { m_ui->Lbl_Family_Place, QStringLiteral("Family_Place") },
        { m_ui->Lbl_Culture_Level, QStringLiteral("Culture_Level") },
        { m_ui->Lbl_OfficePhone, QStringLiteral("Office_phone") },
        { m_ui->Lbl_Mobile, QStringLiteral("Mobile") },
        { m_ui->Lbl_Files_Keep_Org, QStringLiteral("Files_Keep_Org") },
        { m_ui->Lbl_Graduate_Academy, QStringLiteral("Graduate_Academy") },
        { m_ui->Lbl_Marital_Condition, QStringLiteral("Marital_Condition") },
        { m_ui->Lbl_Id_Card, QStringLiteral("Id_Card") },
        { m_ui->Lbl_Upper, QStringLiteral("UpperEmpName") },
        { m_ui->Lbl_Hukou, QStringLiteral("Hukou") },
        { m_ui->Lbl_HireDate, QStringLiteral("HireDate") },
        { m_ui->Lbl_Position, QStringLiteral("Position1") },
        { m_ui->Lbl_Title, QStringLiteral("Title") },
        { m_ui->Lbl_Bank, QStringLiteral("BankName") },
        { m_ui->Lbl_Salary, QStringLiteral("Salary") },
        { m_ui->Lbl_Account, QStringLiteral("AccountNo") },
    });

    m_familyModel = new RowSetModel(&m_family,
        { { QStringLiteral("姓名"), QStringLiteral("Name") },
            { QStringLiteral("性别"), QStringLiteral("Sex") },
            { QStringLiteral("年龄"), QStringLiteral("Age") },
            { QStringLiteral("与本人关系"), QStringLiteral("Relationship") },
            { QStringLiteral("工作单位"), QStringLiteral("WorkingOrg") } },
        this);
    bindGrid(m_ui->DataGrid1, m_familyModel);
    for (int i = 0; i < int(std::size(kFamilyWidths)); ++i)
        m_ui->DataGrid1->horizontalHeader()->resizeSection(i, kFamilyWidths[i]);

    EmpList::whenItemChosen(m_ui->TreeView1, guardedSlot(this, [this] { loadList(); }));
    connect(m_ui->ComboState, &QComboBox::currentIndexChanged, this,
        guardedSlot(this, [this] { loadList(); }));
    EmpList::whenItemChosen(m_ui->ListView1, guardedSlot(this, [this] {
        if (m_ui->ListView1->topLevelItemCount() > 0)
            showCurrent();
    }));

    connect(
        m_ui->Cmd_Add, &QPushButton::clicked, this, guardedSlot(this, [this] { addEmployee(); }));
    connect(m_ui->Cmd_Modi, &QPushButton::clicked, this,
        guardedSlot(this, [this] { modifyEmployee(); }));
    connect(m_ui->Cmd_Del, &QPushButton::clicked, this,
        guardedSlot(this, [this] { deleteEmployee(); }));
    connect(m_ui->Cmd_Import, &QPushButton::clicked, this, guardedSlot(this, [this] {
        if (!EmpImport::run(m_session, this))
            return;
        // The import may have created departments: the tree is read again, the selected
        // department stays selected.
        QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
        const QString key = node ? DepTree::keyOf(node) : QString();
        m_ui->TreeView1->clear();
        DepTree::start(m_ui->TreeView1, m_session.db());
        if (QTreeWidgetItem *again = DepTree::find(m_ui->TreeView1, key))
            m_ui->TreeView1->setCurrentItem(again);
        loadList();
    }));
    connect(
        m_ui->Cmd_FamAdd, &QPushButton::clicked, this, guardedSlot(this, [this] { addFamily(); }));
    connect(m_ui->Cmd_FamModi, &QPushButton::clicked, this,
        guardedSlot(this, [this] { modifyFamily(); }));
    connect(m_ui->Cmd_FamDel, &QPushButton::clicked, this,
        guardedSlot(this, [this] { deleteFamily(); }));
    connect(m_ui->Cmd_Back, &QPushButton::clicked, this,
        guardedSlot(this, [this] { closeListWindow(this); }));
    bindCancelKey(this, m_ui->Cmd_Back);
    // "刷 新" at the left end of the employee buttons, where it moves none of them.
    auto *refresh = new QPushButton(QStringLiteral("刷 新"), m_ui->tabBasic);
    refresh->setObjectName(QStringLiteral("Cmd_Refresh"));
    m_ui->empButtons->insertWidget(0, refresh);
    bindRefresh(this, refresh, [this] { reload(); });

    // The photo's own menu: a small panel over the tab, its entries bold under the mouse.
    connect(
        m_ui->Image1, &PhotoView::pressed, this, [this](Qt::MouseButton button, const QPoint &pos) {
            guarded(this, [&] { photoPressed(button, pos); });
        });
    for (QLabel *entry : { m_ui->Lbl_SetPhoto, m_ui->Lbl_DelPhoto }) {
        entry->setMouseTracking(true);
        entry->installEventFilter(this);
    }
    m_ui->Pic_Menu->setBackgroundRole(QPalette::Window);
    m_ui->Pic_Menu->hide();
    setBold(m_ui->Lbl_SetPhoto, true);
    setBold(m_ui->Lbl_DelPhoto, false);

    // The detail panel's own menu. Its value boxes defer to it (they would offer copying).
    m_detailMenu = new QMenu(this);
    QAction *changeLog = m_detailMenu->addAction(QStringLiteral("查看修改记录"));
    changeLog->setObjectName(QStringLiteral("mnuChangeLog"));
    connect(changeLog, &QAction::triggered, this, guardedSlot(this, [this] { showChangeLog(); }));
    m_ui->Frame1->setContextMenuPolicy(Qt::CustomContextMenu);
    for (QLabel *box : m_ui->Frame1->findChildren<QLabel *>())
        box->setContextMenuPolicy(Qt::NoContextMenu);
    connect(m_ui->Frame1, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        m_detailMenu->actions().first()->setEnabled(!selectedEmpId().isEmpty());
        m_detailMenu->popup(m_ui->Frame1->mapToGlobal(pos));
    });

    // The first state; its (empty) list of the root is read here, so that a failure stops
    // the opening.
    {
        const QSignalBlocker quiet(m_ui->ComboState);
        m_ui->ComboState->setCurrentIndex(0);
    }
    m_loaded = true;
    loadList();
    // The detail panel never shrinks below what its 22 pairs and the photo need.
    ensurePolished();
    m_ui->Frame1->setMinimumSize(m_ui->Frame1->layout()->minimumSize());
    m_ui->SSTab1->setMinimumSize(
        m_ui->SSTab1->minimumSizeHint().expandedTo(m_ui->SSTab1->sizeHint()));
    setFixedSize(sizeHint());
}

FrmEmpMan::~FrmEmpMan() = default;

QTreeWidget *FrmEmpMan::tree() const
{
    return m_ui->TreeView1;
}

QComboBox *FrmEmpMan::states() const
{
    return m_ui->ComboState;
}

QTreeWidget *FrmEmpMan::list() const
{
    return m_ui->ListView1;
}

QTableView *FrmEmpMan::familyGrid() const
{
    return m_ui->DataGrid1;
}

PhotoView *FrmEmpMan::photo() const
{
    return m_ui->Image1;
}

QWidget *FrmEmpMan::photoMenu() const
{
    return m_ui->Pic_Menu;
}

QString FrmEmpMan::selectedDepId() const
{
    QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
    return node ? DepTree::depIdOf(node) : QString();
}

QString FrmEmpMan::selectedEmpId() const
{
    return EmpList::empIdOf(EmpList::selected(m_ui->ListView1));
}

QString FrmEmpMan::shownBadge() const
{
    return m_ui->Lbl_BadgeID->text();
}

void FrmEmpMan::loadList()
{
    if (!m_loaded)
        return;
    QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
    const int state = m_ui->ComboState->currentIndex() + 1;
    {
        const QSignalBlocker quiet(m_ui->ListView1);
        m_ui->ListView1->clear();
        if (node && state >= 1)
            EmpList::fill(
                m_ui->ListView1, Employees::list(m_session.db(), DepTree::depIdOf(node), state));
    }
    showCurrent();
}

void FrmEmpMan::reload()
{
    if (!m_loaded)
        return;
    const QString empId = selectedEmpId();
    const QVariant memberId = m_family.atEnd() ? QVariant() : m_family.value(QStringLiteral("ID"));
    QTreeWidgetItem *node = nullptr;
    {
        // The tree keeps what it showed when the read fails, and its department where it is
        // still there; the list is filled below, once.
        const QSignalBlocker quiet(m_ui->TreeView1);
        DepTree::reload(m_ui->TreeView1, m_session.db());
        node = m_ui->TreeView1->currentItem();
    }
    const int state = m_ui->ComboState->currentIndex() + 1;
    QVector<Employees::ListEntry> entries;
    if (node && state >= 1)
        entries = Employees::list(m_session.db(), DepTree::depIdOf(node), state);
    {
        const QSignalBlocker quiet(m_ui->ListView1);
        EmpList::fill(m_ui->ListView1, entries);
        for (int i = 0; i < m_ui->ListView1->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = m_ui->ListView1->topLevelItem(i);
            if (EmpList::empIdOf(item) == empId) {
                m_ui->ListView1->setCurrentItem(item);
                break;
            }
        }
    }
    showCurrent();
    if (!memberId.isNull())
        m_family.find(QStringLiteral("ID"), memberId);
}

void FrmEmpMan::showCurrent()
{
    QTreeWidgetItem *item = m_ui->ListView1->currentItem();
    if (!item) {
        ClearEmpDetail();
        ShowFamily(QStringLiteral("0"));
        return;
    }
    const QString empId = EmpList::empIdOf(item);
    ShowEmpDetail(empId);
    ShowFamily(empId);
}

void FrmEmpMan::ShowEmpDetail(const QString &empId)
{
    RowSet rows;
    Employees::openDetail(rows, m_session.db(), empId);
    if (rows.count() == 0) {
        ClearEmpDetail();
        return;
    }
    m_detail.load(rows, 0);
    // A photo that is no readable picture leaves the box empty; the box says why when the
    // mouse rests on it.
    if (m_ui->Image1->setPhoto(rows.value(0, kPhoto).toByteArray()))
        m_ui->Image1->setToolTip({});
    else
        m_ui->Image1->setToolTip(QStringLiteral("照片不能显示：%1").arg(m_ui->Image1->errorText()));
}

void FrmEmpMan::ClearEmpDetail()
{
    m_detail.clear();
    m_ui->Image1->clear();
    m_ui->Image1->setToolTip({});
}

void FrmEmpMan::ShowFamily(const QString &empId)
{
    m_family.open(m_session.db(), QStringLiteral("Family"), QStringLiteral("EmpId"), empId);
}

void FrmEmpMan::employeeAdded(const Employees::ListEntry &entry)
{
    {
        const QSignalBlocker quiet(m_ui->ListView1);
        m_ui->ListView1->setCurrentItem(EmpList::append(m_ui->ListView1, entry));
    }
    ShowEmpDetail(entry.empId);
    ShowFamily(entry.empId);
}

void FrmEmpMan::employeeChanged(const Employees::ListEntry &entry)
{
    if (QTreeWidgetItem *item = EmpList::selected(m_ui->ListView1)) {
        item->setText(0, entry.badge);
        item->setText(1, entry.name);
    }
    ShowEmpDetail(entry.empId);
}

void FrmEmpMan::addEmployee()
{
    QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
    if (!node || DepTree::isRoot(node)) {
        MsgBox::warning(this, QStringLiteral("请选择所属部门"));
        return;
    }
    Const::EditFlag = qint16(EditMode::Add);
    FrmEmpEdit::edit(m_session, this, *this, EditMode::Add);
}

void FrmEmpMan::modifyEmployee()
{
    if (m_ui->ListView1->topLevelItemCount() == 0) {
        MsgBox::warning(this, QStringLiteral("没有可修改的记录"));
        return;
    }
    if (!EmpList::selected(m_ui->ListView1)) {
        MsgBox::warning(this, QStringLiteral("请选择要修改的员工"));
        return;
    }
    Const::EditFlag = qint16(EditMode::Modify);
    FrmEmpEdit::edit(m_session, this, *this, EditMode::Modify);
}

void FrmEmpMan::deleteEmployee()
{
    QTreeWidget *list = m_ui->ListView1;
    if (list->topLevelItemCount() == 0) {
        MsgBox::warning(this, QStringLiteral("没有可删除的记录"));
        return;
    }
    QTreeWidgetItem *item = EmpList::selected(list);
    if (!item) {
        MsgBox::warning(this, QStringLiteral("请选择要删除的员工"));
        return;
    }
    if (!MsgBox::question(this, QStringLiteral("确实要删除员工 %1 的信息吗？").arg(item->text(1))))
        return;
    // All of the employee's rows go in one transaction; a failure leaves every row and the
    // list as they were. An employee another desk deleted already leaves the list too.
    Employees::remove(m_session.db(), EmpList::empIdOf(item));
    {
        const QSignalBlocker quiet(list);
        const int at = list->indexOfTopLevelItem(item);
        delete list->takeTopLevelItem(at);
        if (list->topLevelItemCount() > 0)
            list->setCurrentItem(list->topLevelItem(qMin(at, list->topLevelItemCount() - 1)));
    }
    showCurrent();
}

void FrmEmpMan::addFamily()
{
    if (m_ui->ListView1->topLevelItemCount() == 0) {
        MsgBox::warning(this, QStringLiteral("没有员工信息"));
        return;
    }
    if (!EmpList::selected(m_ui->ListView1)) {
        MsgBox::warning(this, QStringLiteral("请先选择员工"));
        return;
    }
    Const::EditFlag = qint16(EditMode::Add);
    FrmFamilyEdit::edit(m_session, this, *this, EditMode::Add);
}

void FrmEmpMan::modifyFamily()
{
    if (m_family.count() == 0) {
        MsgBox::warning(this, QStringLiteral("没有可修改的记录"));
        return;
    }
    Const::EditFlag = qint16(EditMode::Modify);
    FrmFamilyEdit::edit(m_session, this, *this, EditMode::Modify);
}

void FrmEmpMan::deleteFamily()
{
    if (m_family.count() == 0) {
        MsgBox::warning(this, QStringLiteral("没有可删除的记录"));
        return;
    }
    if (!MsgBox::question(this, QStringLiteral("确实要删除当前记录吗?")))
        return;
    // The row after it becomes current, or the new last row when it was the last.
    m_family.deleteCurrent();
}

void FrmEmpMan::photoPressed(Qt::MouseButton button, const QPoint &pos)
{
    if (!EmpList::selected(m_ui->ListView1))
        return;
    if (button != Qt::RightButton) {
        m_ui->Pic_Menu->hide();
        return;
    }
    QWidget *page = m_ui->Pic_Menu->parentWidget();
    m_ui->Pic_Menu->move(m_ui->Image1->mapTo(page, pos));
    m_ui->Pic_Menu->raise();
    m_ui->Pic_Menu->show();
}

void FrmEmpMan::highlightMenuEntry(QLabel *entry)
{
    setBold(m_ui->Lbl_SetPhoto, entry == m_ui->Lbl_SetPhoto);
    setBold(m_ui->Lbl_DelPhoto, entry == m_ui->Lbl_DelPhoto);
}

bool FrmEmpMan::eventFilter(QObject *watched, QEvent *event)
{
    auto *entry = qobject_cast<QLabel *>(watched);
    if (entry && (entry == m_ui->Lbl_SetPhoto || entry == m_ui->Lbl_DelPhoto)) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
            highlightMenuEntry(entry);
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                if (entry == m_ui->Lbl_SetPhoto)
                    guarded(this, [this] { setPhoto(); });
                else
                    guarded(this, [this] { deletePhoto(); });
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FrmEmpMan::setPhoto()
{
    m_ui->Pic_Menu->hide();
    // The menu can outlive the list it was opened for (a click in the tree reloads the
    // list): with no employee selected there is nothing to set.
    const QString empId = selectedEmpId();
    if (empId.isEmpty())
        return;
    const QString file = FileDialogs::getOpenFileName(this, QStringLiteral("设置照片"),
        QStringLiteral("BMP文件(*.bmp);;JPEG文件(*.jpg);;GIF文件(*.gif)"));
    if (file.isEmpty())
        return;
    TableRecord row
        = TableRecord::byKey(m_session.db(), kEmployees, QStringLiteral("EmpId"), empId);
    if (!row.exists()) {
        MsgBox::warning(this, Employees::goneText());
        return;
    }
    switch (LoadFileToField(file, row, kPhoto)) {
    case FileLoad::Empty:
        MsgBox::warning(this, file + QStringLiteral("无内容或不存在!"));
        return;
    case FileLoad::Gone:
        MsgBox::warning(this, Employees::goneText());
        return;
    case FileLoad::Stored:
        break;
    }
    // Stored as it is; a file that is no readable picture is said so now, and the box stays
    // empty.
    if (!m_ui->Image1->setPhoto(row.value(kPhoto).toByteArray())) {
        const QString why = m_ui->Image1->errorText();
        m_ui->Image1->setToolTip(QStringLiteral("照片不能显示：%1").arg(why));
        MsgBox::warning(this, QStringLiteral("%1 不能作为图片显示：%2").arg(file, why));
    } else {
        m_ui->Image1->setToolTip({});
    }
}

void FrmEmpMan::deletePhoto()
{
    m_ui->Pic_Menu->hide();
    const QString empId = selectedEmpId();
    if (empId.isEmpty())
        return;
    TableRecord row
        = TableRecord::byKey(m_session.db(), kEmployees, QStringLiteral("EmpId"), empId);
    bool written = false;
    if (row.exists()) {
        row.setValue(kPhoto, QVariant(QMetaType(QMetaType::QByteArray)));
        written = row.save();
    }
    if (!written) {
        MsgBox::warning(this, Employees::goneText());
        return;
    }
    m_ui->Image1->clear();
    m_ui->Image1->setToolTip({});
}

void FrmEmpMan::showChangeLog()
{
    const QString empId = selectedEmpId();
    if (empId.isEmpty())
        return;
    // Opened by the frame, as from its menu (with the rights rule): inside the frame, once.
    WindowHost *host = WindowHost::of(this);
    if (!host)
        return;
    if (auto *log = qobject_cast<FrmChangeLog *>(host->showWindow(WindowId::ChangeLog)))
        log->showEmployee(empId, shownBadge());
}

} // namespace tess
