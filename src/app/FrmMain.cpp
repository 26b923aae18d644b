#include "FrmMain.h"
#include "ui_FrmMain.h"

#include "FrmAbout.h"

#include "KeyStates.h"
#include "core/AppExit.h"
#include "core/Settings.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "data/TextValue.h"
#include "data/Users.h"
#include "widgets/DialogRun.h"
#include "widgets/Guard.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace tess {

namespace {

// The window each menu item opens.
struct MenuWindow
{
    const char *item;
    WindowId window;
};
const MenuWindow kMenuWindows[] = {
    { "mnu_1_1", WindowId::DepMan },
    { "mnu_1_2", WindowId::EmpMan },
    { "mnu_2_1", WindowId::DepTransMan },
    { "mnu_2_2", WindowId::EvaMan },
    { "mnu_2_3", WindowId::PrizeMan },
    { "mnu_3", WindowId::EmpQuery },
    { "mnu_3_stats", WindowId::Stats },
    { "mnu_4_1", WindowId::UserMan },
    { "mnu_4_2", WindowId::PwdEdit },
    { "mnu_4_backup", WindowId::Backup },
    { "mnu_4_3", WindowId::ChangeLog },
};
const char kQuitItem[] = "mnu_5";
const char kAboutItem[] = "mnu_about";
// The windows only the user "Admin" (in any letter case) may open, from the menu or from
// another window: the accounts, the backup and restore, and the record of every change.
const WindowId kAdminWindows[] = { WindowId::UserMan, WindowId::Backup, WindowId::ChangeLog };

bool adminOnly(WindowId id)
{
    return std::find(std::begin(kAdminWindows), std::end(kAdminWindows), id)
        != std::end(kAdminWindows);
}

// Toolbar buttons, left to right, and the menu item each one does.
struct Button
{
    const char *key;
    const char *caption;
    const char *image;
    const char *item;
};
const Button kButtons[] = {
    { "Department", "部门管理", "imgDepart", "mnu_1_1" },
    { "Employee", "员工管理", "imgEmp", "mnu_1_2" },
    { "General", "综合管理", "imgGeneral", "mnu_2_1" },
    { "Query", "综合查询", "imgQuery", "mnu_3" },
    { "Exit", "退出系统", "imgClose", "mnu_5" },
};
// The entries of the drop-down buttons' menus, by button: the three lists under "综合管理";
// the query and the statistics under "综合查询", whose face opens the query.
struct ButtonMenuEntry
{
    const char *button;
    const char *key;
    const char *caption;
    const char *item;
};
const ButtonMenuEntry kButtonMenu[] = {
    { "General", "DepTrans", "部门调转管理", "mnu_2_1" },
    { "General", "Evaluation", "员工考评管理", "mnu_2_2" },
    { "General", "Prize", "员工奖罚管理", "mnu_2_3" },
    { "Query", "EmpQuery", QT_TRANSLATE_NOOP("FrmMain", "员工信息查询"), "mnu_3" },
    { "Query", "Statistics", QT_TRANSLATE_NOOP("FrmMain", "统计分析"), "mnu_3_stats" },
};

bool hasMenu(const QString &button)
{
    for (const ButtonMenuEntry &e : kButtonMenu) {
        if (button == QLatin1String(e.button))
            return true;
    }
    return false;
}

const MenuWindow *menuWindow(const QString &item)
{
    for (const MenuWindow &m : kMenuWindows) {
        if (item == QLatin1String(m.item))
            return &m;
    }
    return nullptr;
}

const char *const kKeyPanels[] = { "pnlCaps", "pnlNum", "pnlIns", "pnlScrl" };
const char *const kKeyTexts[] = { "CAPS", "NUM", "INS", "SCRL" };

} // namespace

FrmMain::FrmMain(
    const Session &session, const AppSettings &settings, WindowRegistry windows, QWidget *parent)
    : QMainWindow(parent)
    , m_session(session)
    , m_ui(std::make_unique<Ui::FrmMain>())
    , m_settings(settings)
    , m_windows(std::move(windows))
{
    m_ui->setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);

    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("mdiArea"));
    // Qt's palette has no workspace role of its own; QMdiArea's default, the palette's dark
    // shade, is the platform's workspace colour.
    m_mdi->setBackground(palette().brush(QPalette::Dark));
    // A list window larger than the area (a small frame, a small screen) is reached through
    // the area's scroll bars, never cut off.
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdi);

    for (const MenuWindow &m : kMenuWindows) {
        auto *action = findChild<QAction *>(QLatin1String(m.item));
        const QString item = QLatin1String(m.item);
        connect(action, &QAction::triggered, this, [this, item] { menuCommand(item); });
    }
    connect(
        m_ui->mnu_5, &QAction::triggered, this, [this] { menuCommand(QLatin1String(kQuitItem)); });
    // "关于" stands on the menu bar before "退出系统", a command of its own like it.
    auto *about = new QAction(QStringLiteral("关于"), this);
    about->setObjectName(QLatin1String(kAboutItem));
    menuBar()->insertAction(m_ui->mnu_5, about);
    connect(about, &QAction::triggered, this, [this] { guarded(this, [this] { showAbout(); }); });

    buildToolbar();
    buildStatusBar();
    enableCommands();

    m_panels.value(QStringLiteral("project"))->setText(settings.makerLine);
    // Set once: later changes to accounts do not alter it.
    m_panels.value(QStringLiteral("user"))
        ->setText(QStringLiteral("登录用户：")
            + (m_session.empName().isEmpty() ? QStringLiteral("Admin") : m_session.empName()));
}

FrmMain::~FrmMain() = default;

void FrmMain::buildToolbar()
{
    QStyle *st = style();
    ImageList1 = {
        { QStringLiteral("imgDepart"), st->standardIcon(QStyle::SP_DirHomeIcon) },
        { QStringLiteral("imgEmp"), st->standardIcon(QStyle::SP_FileDialogDetailedView) },
        { QStringLiteral("imgGeneral"), st->standardIcon(QStyle::SP_FileDialogListView) },
        { QStringLiteral("imgQuery"), st->standardIcon(QStyle::SP_FileDialogContentsView) },
        { QStringLiteral("imgClose"), st->standardIcon(QStyle::SP_DialogCloseButton) },
    };
    for (const Button &b : kButtons) {
        const QString key = QLatin1String(b.key);
        auto *button = new QToolButton(m_ui->Toolbar1);
        button->setObjectName(key);
        button->setText(QString::fromUtf8(b.caption));
        button->setIcon(ImageList1.value(QLatin1String(b.image)));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        connect(button, &QToolButton::clicked, this, [this, key] { ButtonClick(key); });
        if (hasMenu(key)) {
            // The face is a command of its own; the arrow opens the entries.
            auto *menu = new QMenu(button);
            for (const ButtonMenuEntry &e : kButtonMenu) {
                if (key != QLatin1String(e.button))
                    continue;
                const QString entryKey = QLatin1String(e.key);
                QAction *entry = menu->addAction(QString::fromUtf8(e.caption));
                entry->setObjectName(entryKey);
                entry->setData(entryKey);
                connect(entry, &QAction::triggered, this,
                    [this, entryKey] { ButtonMenuClick(entryKey); });
            }
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
        m_ui->Toolbar1->addWidget(button);
    }
}

void FrmMain::buildStatusBar()
{
    auto add = [this](const QString &name, const QString &text, int stretch) {
        auto *label = new QLabel(text, m_ui->StatusBar1);
        label->setObjectName(name);
        label->setFrameShape(QFrame::Panel);
        label->setFrameShadow(QFrame::Sunken);
        m_ui->StatusBar1->addWidget(label, stretch);
        m_panels.insert(name, label);
    };
    add(QStringLiteral("project"), QString(), 1);
    add(QStringLiteral("user"), QStringLiteral("登录用户：系统管理员"), 0);
    for (int i = 0; i < 4; ++i)
        add(QLatin1String(kKeyPanels[i]), QLatin1String(kKeyTexts[i]), 0);
    add(QStringLiteral("pnlDate"), QString(), 0);

    m_keys = new KeyStates(this);
    connect(m_keys, &KeyStates::changed, this, &FrmMain::updateKeyPanels);
    updateKeyPanels();

    m_midnight = new QTimer(this);
    m_midnight->setSingleShot(true);
    connect(m_midnight, &QTimer::timeout, this, &FrmMain::updateDate);
    updateDate();
}

void FrmMain::showNotice(const QString &text)
{
    QLabel *notice = m_panels.value(QStringLiteral("pnlNotice"));
    if (!notice) {
        notice = new QLabel(m_ui->StatusBar1);
        notice->setObjectName(QStringLiteral("pnlNotice"));
        notice->setFrameShape(QFrame::Panel);
        notice->setFrameShadow(QFrame::Sunken);
        // A long reason never widens the window: the panel takes a share of the bar and the
        // whole text shows as its tool tip.
        notice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        notice->setMinimumWidth(160);
        m_ui->StatusBar1->addWidget(notice, 1);
        m_panels.insert(QStringLiteral("pnlNotice"), notice);
    }
    notice->setText(text);
    notice->setToolTip(text);
    notice->show();
}

void FrmMain::updateKeyPanels()
{
    // A key that is off shows its name greyed out, as the usual indicator panels do.
    for (int i = 0; i < 4; ++i)
        m_panels.value(QLatin1String(kKeyPanels[i]))->setEnabled(m_keys->isOn(KeyStates::Key(i)));
}

void FrmMain::updateDate()
{
    const QDateTime now = QDateTime::currentDateTime();
    m_panels.value(QStringLiteral("pnlDate"))
        ->setText(textOf(now.date())); // as every date of the program is written
    // Again just after the next midnight.
    const QDateTime next(now.date().addDays(1), QTime(0, 0, 1));
    m_midnight->start(int(qBound(qint64(1000), now.msecsTo(next), qint64(24 * 3600 * 1000))));
}

bool FrmMain::commandAvailable(const QString &item) const
{
    if (item == QLatin1String(kQuitItem))
        return true;
    const MenuWindow *m = menuWindow(item);
    return m && m_windows.has(m->window);
}

void FrmMain::enableCommands()
{
    // A window that does not exist yet has its commands disabled.
    for (const MenuWindow &m : kMenuWindows)
        findChild<QAction *>(QLatin1String(m.item))
            ->setEnabled(commandAvailable(QLatin1String(m.item)));
    for (const Button &b : kButtons) {
        auto *button = m_ui->Toolbar1->findChild<QToolButton *>(QLatin1String(b.key));
        button->setEnabled(commandAvailable(QLatin1String(b.item)));
    }
    for (const Button &b : kButtons) {
        auto *button = m_ui->Toolbar1->findChild<QToolButton *>(QLatin1String(b.key));
        if (!button->menu())
            continue;
        bool anyEntry = false;
        for (QAction *entry : button->menu()->actions()) {
            for (const ButtonMenuEntry &e : kButtonMenu) {
                if (entry->data().toString() == QLatin1String(e.key)) {
                    entry->setEnabled(commandAvailable(QLatin1String(e.item)));
                    anyEntry = anyEntry || entry->isEnabled();
                }
            }
        }
        // A drop-down button stays usable while one of its entries is; its face then does
        // nothing until its own window exists.
        button->setEnabled(button->isEnabled() || anyEntry);
    }
}

void FrmMain::showAbout()
{
    FrmAbout about(m_settings, m_session.db(), this);
    Modal::exec(&about);
}

void FrmMain::menuCommand(const QString &item)
{
    if (item == QLatin1String(kQuitItem)) {
        close();
        return;
    }
    const MenuWindow *m = menuWindow(item);
    if (!m || !commandAvailable(item))
        return;
    showWindow(m->window);
}

QWidget *FrmMain::showWindow(WindowId id)
{
    QWidget *shown = nullptr;
    if (!m_windows.has(id))
        return nullptr;
    guarded(this, [&] {
        if (adminOnly(id) && !Users::isAdmin(m_session.userName())) {
            MsgBox::warning(this, QStringLiteral("您无权执行该项操作"));
            return;
        }
        shown = open(id);
    });
    return shown;
}

void FrmMain::ButtonClick(const QString &key)
{
    for (const Button &b : kButtons) {
        if (key == QLatin1String(b.key)) {
            menuCommand(QLatin1String(b.item));
            return;
        }
    }
}

void FrmMain::ButtonMenuClick(const QString &key)
{
    for (const ButtonMenuEntry &e : kButtonMenu) {
        if (key == QLatin1String(e.key)) {
            menuCommand(QLatin1String(e.item));
            return;
        }
    }
}

QWidget *FrmMain::openWindow(WindowId id) const
{
    QWidget *w = m_open.value(int(id));
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
        return sub->widget();
    return w;
}

QWidget *FrmMain::open(WindowId id)
{
    switch (m_windows.kind(id)) {
    case WindowKind::FrameChild:
        return openChild(id);
    case WindowKind::OwnWindow:
        return openOwnWindow(id);
    case WindowKind::Modal:
        openModal(id);
        break;
    }
    return nullptr;
}

QWidget *FrmMain::openChild(WindowId id)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(m_open.value(int(id)).data());
    // A window closed a moment ago may not be deleted yet; it counts as closed.
    if (sub && !sub->isHidden()) {
        // Already open: bring it to the front.
        if (sub->isMinimized())
            sub->showNormal();
        m_mdi->setActiveSubWindow(sub);
        sub->raise();
        return sub->widget();
    }
    QWidget *widget = m_windows.create(id, m_session);
    if (!widget)
        return nullptr;
    sub = new QMdiSubWindow;
    sub->setWidget(widget);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // A fixed-size list window with a close box only.
    sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // Not closed while one of its dialogs runs: that would free it under the dialog's caller.
    keepOpenWhileDialogRuns(sub);
    sub->setWindowTitle(widget->windowTitle());
    sub->setWindowIcon(widget->windowIcon());
    m_mdi->addSubWindow(sub);
    sub->adjustSize();
    sub->setFixedSize(sub->size());
    sub->move(0, 0);
    m_open.insert(int(id), sub);
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    return widget;
}

QWidget *FrmMain::openOwnWindow(WindowId id)
{
    const int key = int(id);
    QWidget *open = m_open.value(key);
    if (open && !open->isHidden()) {
        if (open->isMinimized())
            open->showNormal();
        open->raise();
        open->activateWindow();
        return open;
    }
    QWidget *w = m_windows.create(id, m_session);
    if (!w)
        return nullptr;
    // A window of its own, outside the frame; it ends with the main window.
    if (w->parentWidget())
        w->setParent(nullptr);
    w->setWindowFlag(Qt::Window);
    w->setAttribute(Qt::WA_DeleteOnClose);
    keepOpenWhileDialogRuns(w);
    m_open.insert(key, w);
    placeOwnWindow(w);
    w->show();
    return w;
}

void FrmMain::placeOwnWindow(QWidget *w) const
{
    // Below the menu and the toolbar, so that neither is covered and a click meant for them
    // reaches them; on the screen even when the frame is not maximised.
    QPoint at = m_mdi->mapToGlobal(QPoint(0, 0));
    if (const QScreen *screen = this->screen()) {
        const QRect avail = screen->availableGeometry();
        const QSize size = w->sizeHint().expandedTo(w->minimumSize());
        at.setX(qBound(avail.left(), at.x(), qMax(avail.left(), avail.right() - size.width())));
        at.setY(qBound(avail.top(), at.y(), qMax(avail.top(), avail.bottom() - size.height())));
    }
    w->move(at);
}

void FrmMain::openModal(WindowId id)
{
    QPointer<QWidget> w = m_windows.create(id, m_session);
    if (!w)
        return;
    auto *dialog = qobject_cast<QDialog *>(w.data());
    if (!dialog) {
        delete w;
        throw Error(QStringLiteral("该窗口不是对话框，无法打开"));
    }
    Modal::exec(dialog);
    const bool relogin = w && w->property("returnsToLogin").toBool();
    delete w;
    if (relogin)
        returnToLogin();
}

void FrmMain::returnToLogin()
{
    // Every window goes, without the question of quitting; the connection was closed by the
    // dialog and is made again for the login.
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        delete sub;
    for (auto it = m_open.cbegin(); it != m_open.cend(); ++it) {
        if (it.value() && m_windows.kind(WindowId(it.key())) == WindowKind::OwnWindow)
            delete it.value().data();
    }
    m_open.clear();
    hide();
    deleteLater();
    Q_EMIT connectionClosed();
}

void FrmMain::closeEvent(QCloseEvent *event)
{
    // Not while a window's dialog runs: the window cannot close, so neither can the program.
    bool busy = DialogRun::runsOver(this);
    for (auto it = m_open.cbegin(); it != m_open.cend(); ++it)
        busy = busy || DialogRun::runsOver(it.value());
    if (busy) {
        event->ignore();
        return;
    }
    if (!MsgBox::question(this, QStringLiteral("确实要退出“Tessaline”吗？"))) {
        event->ignore();
        return;
    }
    // The list windows close first, each with its own closing steps; one that refuses keeps
    // the program running.
    m_mdi->closeAllSubWindows();
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (sub->isVisible()) {
            event->ignore();
            return;
        }
    }
    // Then the windows of their own.
    for (auto it = m_open.cbegin(); it != m_open.cend(); ++it) {
        if (it.value() && m_windows.kind(WindowId(it.key())) == WindowKind::OwnWindow)
            it.value()->close();
    }
    m_session.db().close();
    AppExit::exit(0);
    event->accept();
}

} // namespace tess
