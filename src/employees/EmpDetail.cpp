#include "EmpDetail.h"

#include "PhotoLoader.h"

#include "data/DbConn.h"
#include "data/Employees.h"
#include "data/Error.h"
#include "data/Photo.h"
#include "data/RowSet.h"
#include "data/TableRecord.h"
#include "widgets/FileDialogs.h"
#include "widgets/Guard.h"
#include "widgets/MsgBox.h"
#include "widgets/PhotoView.h"

#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScopeGuard>

namespace tess {

namespace {

const QString kEmployees = QStringLiteral("Employees");
const QString kPhoto = QStringLiteral("Photo");

void setBold(QLabel *label, bool bold)
{
    QFont f = label->font();
    f.setBold(bold);
    label->setFont(f);
}

template <class W> W *part(QWidget *panel, const char *name)
{
    auto *w = panel->findChild<W *>(QLatin1String(name));
    if (!w)
        throw Error(EmpDetail::tr("详细信息面板缺少控件 %1").arg(QLatin1String(name)));
    return w;
}

} // namespace

EmpDetail::EmpDetail(QWidget *parent)
    : QFrame(parent)
{
}

void EmpDetail::attach(const Session &session, std::function<QString()> selectedEmpId)
{
    m_session = session;
    m_selectedEmpId = std::move(selectedEmpId);
    m_photo = part<PhotoView>(this, "Image1");
    m_menu = part<QWidget>(this, "Pic_Menu");
    m_setPhoto = part<QLabel>(this, "Lbl_SetPhoto");
    m_delPhoto = part<QLabel>(this, "Lbl_DelPhoto");
    m_badge = part<QLabel>(this, "Lbl_BadgeID");
    // The value labels name their columns in the form.
    m_fields = FieldTable::fromForm(this, kEmployees);
    m_loader = new PhotoLoader(m_session->db(), this);
    connect(m_loader, &PhotoLoader::loaded, this, &EmpDetail::photoLoaded);

    // The photo's own menu: a small panel over the details, its entries bold under the mouse.
    connect(m_photo, &PhotoView::pressed, this, [this](Qt::MouseButton button, const QPoint &pos) {
        guarded(this, [&] { photoPressed(button, pos); });
    });
    for (QLabel *entry : { m_setPhoto, m_delPhoto }) {
        entry->setMouseTracking(true);
        entry->installEventFilter(this);
    }
    // The photo and its menu take their own right click: the panel's menu below stays shut.
    m_photo->setContextMenuPolicy(Qt::PreventContextMenu);
    m_menu->setContextMenuPolicy(Qt::PreventContextMenu);
    // The menu stands over the page that holds the panel, so that it may reach past the
    // panel's edge beside the photo.
    if (parentWidget())
        m_menu->setParent(parentWidget());
    m_menu->setBackgroundRole(QPalette::Window);
    m_menu->hide();
    setBold(m_setPhoto, true);
    setBold(m_delPhoto, false);

    // The panel's own menu. Its value labels defer to it (they would offer copying).
    m_detailMenu = new QMenu(this);
    QAction *changeLog = m_detailMenu->addAction(tr("查看修改记录"));
    changeLog->setObjectName(QStringLiteral("mnuChangeLog"));
    connect(changeLog, &QAction::triggered, this, [this] {
        if (!m_selectedEmpId().isEmpty())
            Q_EMIT changeLogRequested();
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    for (QLabel *box : findChildren<QLabel *>()) {
        if (box->parentWidget() != m_menu)
            box->setContextMenuPolicy(Qt::NoContextMenu);
    }
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        m_detailMenu->actions().first()->setEnabled(!m_selectedEmpId().isEmpty());
        m_detailMenu->popup(mapToGlobal(pos));
    });
}

QString EmpDetail::shownBadge() const
{
    return m_badge->text();
}

void EmpDetail::ShowEmpDetail(const QString &empId)
{
    DbConn &db = m_session->db();
    forgetPhotoRequest();
    // The photo is read and decoded on a connection and threads of their own, started first,
    // while the fields are read and shown here; the box shows it when it has come and stays
    // empty until then. Inside a transaction what this connection sees counts: read here.
    const bool apart = !db.inTransaction();
    if (apart) {
        m_photo->clear();
        m_photo->setToolTip({});
        m_photoRequest = m_loader->request(empId, m_photo->contentsRect().size());
    }
    RowSet rows;
    {
        // A detail that cannot be read shows no photo either.
        auto forget = qScopeGuard([this] { forgetPhotoRequest(); });
        Employees::openDetailWithoutPhoto(rows, db, empId);
        forget.dismiss();
    }
    if (rows.count() == 0) {
        ClearEmpDetail();
        return;
    }
    m_fields.load(rows, 0);
    if (apart)
        return;
    // A photo that is no readable picture leaves the box empty; the box says why when the
    // mouse rests on it.
    if (m_photo->setPhoto(Employees::photo(db, empId)))
        m_photo->setToolTip({});
    else
        showPhotoProblem(m_photo->errorText());
}

bool EmpDetail::photoPending() const
{
    return m_photoRequest != 0;
}

void EmpDetail::forgetPhotoRequest()
{
    if (m_photoRequest == 0)
        return;
    m_photoRequest = 0;
    m_loader->cancel();
}

void EmpDetail::photoLoaded(quint64 request, const QByteArray &bytes, const QImage &image,
    const QSize &size, const QString &error, bool fetchFailed)
{
    if (request != m_photoRequest)
        return;
    m_photoRequest = 0;
    if (fetchFailed) {
        // What the box says of a photo it cannot show: here, why it could not be read.
        m_photo->clear();
        showPhotoProblem(error);
        return;
    }
    // A photo that is no readable picture leaves the box empty; the box says why when the
    // mouse rests on it.
    if (m_photo->showDecoded(bytes, image, size, error))
        m_photo->setToolTip({});
    else
        showPhotoProblem(m_photo->errorText());
}

void EmpDetail::ClearEmpDetail()
{
    forgetPhotoRequest();
    m_fields.clear();
    m_photo->clear();
    m_photo->setToolTip({});
}

void EmpDetail::showPhotoProblem(const QString &why)
{
    m_photo->setToolTip(tr("照片不能显示：%1").arg(why));
}

void EmpDetail::photoPressed(Qt::MouseButton button, const QPoint &pos)
{
    if (m_selectedEmpId().isEmpty())
        return;
    if (button != Qt::RightButton) {
        m_menu->hide();
        return;
    }
    // At the mouse, moved in only as far as it takes to show it whole.
    QWidget *page = m_menu->parentWidget();
    QPoint at = m_photo->mapTo(page, pos);
    at.setX(qMax(0, qMin(at.x(), page->width() - m_menu->width())));
    at.setY(qMax(0, qMin(at.y(), page->height() - m_menu->height())));
    m_menu->move(at);
    m_menu->raise();
    m_menu->show();
}

void EmpDetail::highlightMenuEntry(QLabel *entry)
{
    setBold(m_setPhoto, entry == m_setPhoto);
    setBold(m_delPhoto, entry == m_delPhoto);
}

bool EmpDetail::eventFilter(QObject *watched, QEvent *event)
{
    auto *entry = qobject_cast<QLabel *>(watched);
    if (entry && (entry == m_setPhoto || entry == m_delPhoto)) {
        switch (event->type()) {
        case QEvent::Enter:
        case QEvent::MouseMove:
            highlightMenuEntry(entry);
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
                if (entry == m_setPhoto)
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
    return QFrame::eventFilter(watched, event);
}

void EmpDetail::setPhoto()
{
    m_menu->hide();
    // The menu can outlive the list it was opened for (a click in the tree reloads the
    // list): with no employee selected there is nothing to set.
    const QString empId = m_selectedEmpId();
    if (empId.isEmpty())
        return;
    const QString file = FileDialogs::getOpenFileName(
        this, tr("设置照片"), tr("BMP文件(*.bmp);;JPEG文件(*.jpg);;GIF文件(*.gif)"));
    if (file.isEmpty())
        return;
    // A picture too large to be a photo is refused before it is stored: its header tells.
    {
        QFile picture(file);
        if (picture.open(QIODevice::ReadOnly)) {
            const QString why = PhotoView::sizeProblem(&picture);
            if (!why.isEmpty()) {
                MsgBox::warning(this, tr("%1 不能作为照片：%2").arg(file, why));
                return;
            }
        }
    }
    TableRecord row
        = TableRecord::byKey(m_session->db(), kEmployees, QStringLiteral("EmpId"), empId);
    if (!row.exists()) {
        MsgBox::warning(this, Employees::goneText());
        return;
    }
    switch (LoadFileToField(file, row, kPhoto)) {
    case FileLoad::Empty:
        MsgBox::warning(this, tr("%1无内容或不存在!").arg(file));
        return;
    case FileLoad::Gone:
        MsgBox::warning(this, Employees::goneText());
        return;
    case FileLoad::Stored:
        break;
    }
    // Stored as it is; a file that is no readable picture is said so now, and the box stays
    // empty. The photo stored before, if still on its way, is not shown after it.
    forgetPhotoRequest();
    if (!m_photo->setPhoto(row.value(kPhoto).toByteArray())) {
        const QString why = m_photo->errorText();
        showPhotoProblem(why);
        MsgBox::warning(this, tr("%1 不能作为图片显示：%2").arg(file, why));
    } else {
        m_photo->setToolTip({});
    }
}

void EmpDetail::deletePhoto()
{
    m_menu->hide();
    const QString empId = m_selectedEmpId();
    if (empId.isEmpty())
        return;
    TableRecord row
        = TableRecord::byKey(m_session->db(), kEmployees, QStringLiteral("EmpId"), empId);
    bool written = false;
    if (row.exists()) {
        row.setValue(kPhoto, QVariant(QMetaType(QMetaType::QByteArray)));
        written = row.save();
    }
    if (!written) {
        MsgBox::warning(this, Employees::goneText());
        return;
    }
    forgetPhotoRequest();
    m_photo->clear();
    m_photo->setToolTip({});
}

} // namespace tess
