/*
 * Takes a window test from a known state and back to it. The locale is installed as the
 * application starts; init() then puts the seams in test mode and opens a database if asked, and
 * cleanup() collects what was left, tears everything down and only then reports. The seams, shared
 * connection, clock and lock file path are process-wide, so a case needs its cleanup() before the
 * next init(). The free functions find and drive widgets, and a missing named control fails the
 * case at the line handed to them.
 */
#include "Gui.h"

#include "Windows.h"
#include "app/SessionController.h"
#include "core/AppExit.h"
#include "core/Clock.h"
#include "core/ConfigFile.h"
#include "core/Const.h"
#include "core/Language.h"
#include "core/SingleInstance.h"
#include "data/DbConn.h"
#include "widgets/FileDialogs.h"
#include "widgets/InterfaceLocale.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>

namespace tess {
namespace test {

namespace {

// Window tests see the interface as a user does, in Chinese on a system set to another
// language (the tests run in the C locale): prepared before the test's application is made,
// installed as it starts.
[[maybe_unused]] const bool kLocalePrepared = (InterfaceLocale::prepare(), true);

void installLocale()
{
    InterfaceLocale::install();
}

void startSeams()
{
    MsgBox::startTest();
    Modal::startTest();
    FileDialogs::startTest();
    AppExit::startTest();
    Const::reset();
}

void resetSeams()
{
    // A case that switched the interface's language leaves the next one in Chinese.
    if (Language::current() != Language::defaultName())
        Language::install(Language::defaultName());
    MsgBox::reset();
    Modal::reset();
    FileDialogs::reset();
    AppExit::reset();
    Const::reset();
    Clock::setForTests({});
}

// Names a window in failure texts: a QDialog with object name Login and title Hello gives
// QDialog/Login "Hello", and empty parts are left out.
QString describe(const QWidget *w)
{
    QString text = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        text += QLatin1Char('/') + w->objectName();
    if (!w->windowTitle().isEmpty())
        text += QStringLiteral(" \"%1\"").arg(w->windowTitle());
    return text;
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installLocale)

void useLanguage(const QString &name)
{
    Language::install(name);
}

// Defined here because the header only forward-declares SessionController, and destroying the
// unique_ptr to it needs the complete type.
GuiCase::GuiCase() = default;
GuiCase::~GuiCase() = default;

void GuiCase::init(Database database)
{
    m_adopted.clear();
    startSeams();
    // Without a database m_db stays null: dir() then returns an empty string, and db() must not be
    // called, since it dereferences the pointer.
    if (database == NoDatabase)
        return;
    DbConn::shared().setActingUser(QString());
    m_db = std::make_unique<TestDatabase>(DbConn::shared());
    SingleInstance::setLockFilePath(dir() + QStringLiteral("/instance.lock"));
    Settings(dir()).setValue(Settings::DatabaseBackend, backendName(m_db->backend()));
}

void GuiCase::adopt(QWidget *w)
{
    if (w && !m_adopted.contains(w))
        m_adopted << w;
}

void GuiCase::cleanup()
{
    // What the case left, counted before anything is cleaned up.
    QStringList faults;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !m_adopted.contains(w))
            faults << QStringLiteral("window left open: ") + describe(w);
    }
    for (const QString &s : MsgBox::unexpected())
        faults << QStringLiteral("unexpected message box: ") + s;
    for (const QString &s : Modal::unexpected())
        faults << QStringLiteral("unexpected modal dialog: ") + s;
    for (const QString &s : FileDialogs::unexpected())
        faults << QStringLiteral("unexpected file dialog: ") + s;

    // Deleting one window may delete others (its menus, windows it owns), so each is
    // watched. Windows are deleted, not closed: closing would run their closing questions.
    QVector<QPointer<QWidget>> tops;
    for (QWidget *w : QApplication::topLevelWidgets())
        tops << w;
    for (const QPointer<QWidget> &w : tops) {
        // Owned windows are skipped here because they go with their owner; the null check covers
        // those that an earlier deletion already took.
        if (w && w->isWindow() && !w->parentWidget())
            delete w.data();
    }
    // Objects given to deleteLater() need this explicit call, as processEvents() alone does not
    // promise to delete them outside a running event loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    m_adopted.clear();
    // The controller goes only after the windows, which may still call it while they are
    // destroyed, and before the database it works on.
    m_controller.reset();
    resetSeams();
    SingleInstance::setLockFilePath(QString());
    m_db.reset();
    DbConn::shared().setActingUser(QString());

    // Reported last and as one joined text, so that a failing case is still cleaned up in full for
    // the next one.
    if (!faults.isEmpty())
        QTest::qFail(qPrintable(faults.join(QStringLiteral("; "))), __FILE__, __LINE__);
}

QString GuiCase::dir() const
{
    return m_db ? m_db->programDir() : QString();
}

QString GuiCase::configPath() const
{
    return ConfigFile::path(dir());
}

QByteArray GuiCase::configBytes() const
{
    // A file that exists but is empty gives empty bytes, so a test can tell it from one that
    // cannot be opened.
    QFile f(configPath());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<absent>");
}

AppSettings GuiCase::settings() const
{
    return Settings(dir()).values();
}

SessionController &GuiCase::controller()
{
    // The settings are read at this first call; a test that wants different ones must write them
    // to the ini before it.
    if (!m_controller)
        m_controller
            = std::make_unique<SessionController>(settings(), programWindows(), DbConn::shared());
    return *m_controller;
}

void GuiCase::startProgram()
{
    // Main() finishes before the assignment destroys any earlier controller, so a reference taken
    // from controller() before this call is no longer valid.
    m_controller = tess::Main(dir(), programWindows(), DbConn::shared());
}

Session GuiCase::session(
    const QString &userName, const QString &empId, const QString &empName) const
{
    DbConn &conn = DbConn::shared();
    // This changes the shared connection, not just the returned session: making a second session
    // switches the acting user for the first one too.
    conn.setActingUser(userName);
    return Session(conn, userName, empId, empName);
}

int visibleTopLevels()
{
    int n = 0;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w->isVisible())
            ++n;
    }
    return n;
}

QWidget *missingControl(const QMetaObject &kind, QWidget *root, const char *name, const char *file,
    int line, QWidget *(*make)())
{
    const QString what = root
        ? QStringLiteral("no control \"%1\" of kind %2 in %3")
              .arg(QLatin1String(name), QLatin1String(kind.className()), describe(root))
        : QStringLiteral("no control \"%1\": the window to look in is missing")
              .arg(QLatin1String(name));
    // qFail() records the failure and returns, so execution goes on and the caller needs a real
    // widget back.
    QTest::qFail(qPrintable(what), file, line);
    // Top-level and hidden: the fixture's cleanup deletes it with the case's windows.
    QWidget *standIn = make();
    standIn->setObjectName(QStringLiteral("missing %1").arg(QLatin1String(name)));
    return standIn;
}

void typeIntoAt(QWidget *root, const char *name, const QString &text, const char *file, int line)
{
    auto *box = findControl<QLineEdit>(root, name, file, line);
    box->setFocus();
    box->selectAll();
    box->del();
    box->insert(text);
}

bool clickAt(QWidget *root, const char *name, const char *file, int line)
{
    QAbstractButton *b = nullptr;
    if (root)
        b = root->findChild<QAbstractButton *>(QString::fromLatin1(name));
    if (!b)
        b = findControl<QPushButton>(root, name, file, line);
    if (!b->isEnabled())
        return false;
    b->click();
    return true;
}

bool refreshWindow(QWidget *window, QWidget *focus, bool byKey)
{
    if (!byKey)
        return clickAt(window, "Cmd_Refresh", __FILE__, __LINE__);
    QApplication::setActiveWindow(window);
    // Activation may arrive later through the window system, so the key is sent only once the
    // window really is active.
    if (!QTest::qWaitFor([&] { return window->isActiveWindow(); }))
        return false;
    focus->setFocus();
    QTest::keyClick(focus, Qt::Key_F5);
    return true;
}

int rowShowing(const QAbstractItemView *view, const QString &text)
{
    const QAbstractItemModel *model = view->model();
    for (int i = 0; i < model->rowCount(); ++i) {
        if (model->index(i, 0).data().toString() == text)
            return i;
    }
    return -1;
}

void clickRow(QAbstractItemView *view, int row)
{
    const QModelIndex index = view->model()->index(row, 0);
    // QVERIFY2 returns from this function only; the calling test carries on after the recorded
    // failure.
    QVERIFY2(index.isValid(), qPrintable(QStringLiteral("no row %1").arg(row)));
    // Scrolling comes first because visualRect() gives viewport coordinates, and a row out of view
    // has no point there to click.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
}

} // namespace test
} // namespace tess
