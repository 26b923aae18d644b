#pragma once

#include "WindowRegistry.h"
#include "core/Session.h"
#include "core/Settings.h"
#include "widgets/WindowHost.h"

#include <QHash>
#include <QIcon>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QToolButton;

namespace Ui {
class FrmMain;
}

namespace tess {

class KeyStates;

// The main window of one session: a frame for the list windows, with the menu, the toolbar
// and the status bar. It opens the windows of the registry it is given for its session, each
// as its kind says, applies the rights rule (only Admin manages users), opens every window at
// most once, and asks before the program ends. It is the one place windows are opened: its
// menu, its toolbar and the windows in it (through WindowHost) all open them by id.
class FrmMain : public QMainWindow, public WindowHost
{
    Q_OBJECT

public:
    FrmMain(const Session &session, const AppSettings &settings, WindowRegistry windows,
        QWidget *parent = nullptr);
    ~FrmMain() override;

    const Session &session() const { return m_session; }
    QMdiArea *mdiArea() const { return m_mdi; }
    // The open window for `id` (a frame child or a window of its own), or null.
    QWidget *openWindow(WindowId id) const;

    QWidget *showWindow(WindowId id) override;

    // A menu item's command, by item name ("mnu_1_1" …). Unknown names do nothing.
    void menuCommand(const QString &item);
    // "关于", modal.
    void showAbout();
    // A toolbar button clicked, or an entry of the drop-down button chosen, by key (exact
    // comparison). Unknown keys do nothing.
    void ButtonClick(const QString &key);
    void ButtonMenuClick(const QString &key);

    // Tells the user something that went wrong in the background (the daily safety copy) in
    // a panel of its own at the end of the status bar ("pnlNotice"), shown from then on.
    void showNotice(const QString &text);

Q_SIGNALS:
    // A dialog closed the connection under the session (a restore): every window has gone
    // and this one is being deleted; the login is to be shown again.
    void connectionClosed();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolbar();
    void buildStatusBar();
    void updateKeyPanels();
    void updateDate();
    void enableCommands();
    bool commandAvailable(const QString &item) const;
    QWidget *open(WindowId id);
    QWidget *openChild(WindowId id);
    QWidget *openOwnWindow(WindowId id);
    void openModal(WindowId id);
    // Where a window of its own opens: at the top-left corner of the frame's client area, below
    // the menu and the toolbar, kept on the screen.
    void placeOwnWindow(QWidget *w) const;
    void returnToLogin();

    Session m_session;
    std::unique_ptr<Ui::FrmMain> m_ui;
    AppSettings m_settings;
    WindowRegistry m_windows;
    QMdiArea *m_mdi = nullptr;
    QHash<QString, QIcon> ImageList1;
    QHash<QString, QLabel *> m_panels;
    KeyStates *m_keys = nullptr;
    QTimer *m_midnight = nullptr;
    // The sub-window of each open frame child, and each open window of its own.
    QHash<int, QPointer<QWidget>> m_open;
};

} // namespace tess
