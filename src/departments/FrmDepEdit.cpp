#include "FrmDepEdit.h"
#include "ui_FrmDepEdit.h"

#include "data/DbConn.h"
#include "data/Departments.h"
#include "data/Error.h"
#include "data/TextValue.h"
#include "widgets/DialogFrame.h"
#include "widgets/DialogKeys.h"
#include "widgets/EditConflict.h"
#include "widgets/Guard.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"
#include "widgets/TextLimit.h"

namespace tess {

FrmDepEdit::FrmDepEdit(const Session &session, DepartmentList &list, EditMode mode, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmDepEdit>())
    , m_list(list)
    , m_mode(mode)
{
    m_ui->setupUi(this);
    setupFixedDialog(this);
    setTextLimit(m_ui->txtDep, 20);
    setTextLimit(m_ui->txtDescribe, NoTextLimit);
    // "确 定" is no default button here: Enter in the name box does not save.
    bindDialogKeys(this, nullptr, m_ui->Cmd_Cancel);
    m_fields = FieldTable({
        { m_ui->txtDep, QStringLiteral("DepName") },
        { m_ui->txtDescribe, QStringLiteral("Describes") },
    });
    connect(m_ui->Cmd_Ok, &QPushButton::clicked, this, guardedSlot(this, [this] { save(); }));
    connect(m_ui->Cmd_Cancel, &QPushButton::clicked, this, guardedSlot(this, [this] { reject(); }));
}

FrmDepEdit::~FrmDepEdit() = default;

bool FrmDepEdit::edit(const Session &session, QWidget *parent, DepartmentList &list, EditMode mode)
{
    FrmDepEdit editor(session, list, mode, parent);
    editor.load();
    return Modal::exec(&editor) == QDialog::Accepted;
}

void FrmDepEdit::load()
{
    const std::optional<DepNode> node = m_list.selectedDepartment();
    if (!node)
        throw Error(tr("没有选中的部门"));
    m_node = *node;
    if (m_mode == EditMode::Add) {
        m_ui->lblUpper->setText(m_node.name);
        m_fields.clear();
        return;
    }
    m_ui->lblUpper->setText(m_node.parentName);
    // The name as the tree shows it; the description as stored. The save checks the name
    // against what the user was shown, which may be older than the row read now.
    m_record = Departments::row(m_session.db(), m_node.depId);
    m_record->expect(QStringLiteral("DepName"), m_node.name);
    const QString describes = textOf(m_record->value(QStringLiteral("Describes")));
    m_fields.load([&](const QString &column) -> QVariant {
        return column == QLatin1String("DepName") ? m_node.name : describes;
    });
}

void FrmDepEdit::refuse(const QString &text)
{
    MsgBox::warning(this, text);
    m_ui->txtDep->setFocus();
}

void FrmDepEdit::save()
{
    const QString name = m_ui->txtDep->text();
    if (name.trimmed().isEmpty()) {
        refuse(tr("请输入部门名称"));
        return;
    }
    if (m_mode == EditMode::Modify) {
        saveChecked(this, *m_record, m_fields, [&] { saveChange(name); });
        return;
    }
    const QString exists = tr("%1 已经存在").arg(name);
    DbConn &conn = m_session.db();
    if (Departments::nameTaken(conn, name, m_node.depId)) {
        refuse(exists);
        return;
    }
    QString depId;
    switch (Departments::add(conn, m_fields.values(), m_node.depId, &depId)) {
    case Departments::Saved::Written:
        break;
    case Departments::Saved::NameTaken:
        refuse(exists);
        return;
    case Departments::Saved::Missing:
        MsgBox::warning(this, tr("上级部门已被其他用户删除，没有添加。请刷新部门列表。"));
        reject();
        return;
    }
    m_list.departmentAdded(m_node.depId, depId, name);
    accept();
}

void FrmDepEdit::saveChange(const QString &name)
{
    const QString exists = tr("%1 已经存在").arg(name);
    // Renaming to the same name in another letter case is no clash with itself.
    const QString shownName = m_record->loadedValue(QStringLiteral("DepName")).toString();
    if (name.compare(shownName, Qt::CaseInsensitive) != 0
        && Departments::nameTaken(m_session.db(), name, m_node.parentId)) {
        refuse(exists);
        return;
    }
    // A department deleted meanwhile by another desk writes nothing; the tree still shows
    // the new name until it is next built.
    if (Departments::change(*m_record, m_fields.values()) == Departments::Saved::NameTaken) {
        refuse(exists);
        return;
    }
    m_list.departmentChanged(m_node.depId, name);
    accept();
}

} // namespace tess
