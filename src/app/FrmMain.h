#pragma once

#include "WindowRegistry.h"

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

// The main window: a frame for the list windows, with the menu, the toolbar and the status
// bar. It applies the rights rule (only Admin manages users), opens every window at most
// once, and asks before the program ends.
class FrmMain : public QMainWindow
{
    Q_OBJECT

public:
    explicit FrmMain(const QString &programDir, QWidget *parent = nullptr);
    ~FrmMain() override;

    QMdiArea *mdiArea() const { return m_mdi; }
    // The open window for `id` (the list window, the user manager), or null.
    QWidget *openWindow(WindowId id) const;

    // A menu item's command, by item name ("mnu_1_1" …). Unknown names do nothing.
    void menuCommand(const QString &item);
    // A toolbar button clicked, or an entry of the drop-down button chosen, by key (exact
    // comparison). Unknown keys do nothing.
    void ButtonClick(const QString &key);
    void ButtonMenuClick(const QString &key);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildToolbar();
    void buildStatusBar();
    void updateKeyPanels();
    void updateDate();
    void enableCommands();
    bool commandAvailable(const QString &item) const;
    void open(WindowId id);
    void openChild(WindowId id);
    void openUserMan();
    void openModal(WindowId id);

    std::unique_ptr<Ui::FrmMain> ui;
    QMdiArea *m_mdi = nullptr;
    QHash<QString, QIcon> ImageList1;
    QToolButton *m_general = nullptr;
    QHash<QString, QLabel *> m_panels;
    KeyStates *m_keys = nullptr;
    QTimer *m_midnight = nullptr;
    // The sub-window of each open list window, and the user manager.
    QHash<int, QPointer<QWidget>> m_open;
};

} // namespace tess
