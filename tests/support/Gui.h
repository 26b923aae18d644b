#pragma once

#include "core/Session.h"
#include "core/Settings.h"
#include "support/TestDb.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QVector>
#include <QWidget>

#include <memory>

namespace tess {

class SessionController;

namespace test {

// Installs the interface's language `name` ("en", "zh_CN"): the program's and Qt's texts and
// the default locale of the windows made after it (make the window after the call).
// GuiCase::cleanup() puts Chinese back.
void useLanguage(const QString &name);

// The fixture of every window test: call init() from the test's init() and cleanup() from
// its cleanup().
//
// init() puts every seam (MsgBox, Modal, FileDialogs, AppExit) in test mode and empties the
// shared variables; with a database it also opens a fresh one on the shared connection,
// whose program folder holds a tessaline.ini naming the backend under test and the
// single-copy guard's lock.
//
// cleanup() first looks at what the case left: every visible top-level window the test did
// not take on (show(), adopt(), shownWindow()) and every unexpected message box, modal
// dialog or file dialog fails the case, each named. Then, failed or not, it deletes every
// top-level window, resets the seams and drops the database.
class GuiCase
{
public:
    enum Database { NoDatabase, WithDatabase };

    GuiCase();
    ~GuiCase();

    void init(Database database = WithDatabase);
    void cleanup();

    // Shows `w` and takes it on: it may still be open at cleanup.
    template <class W> W *show(W *w)
    {
        adopt(w);
        w->show();
        return w;
    }
    void adopt(QWidget *w);

    // The visible top-level window of class T, taken on; null when there is none.
    template <class T> T *shownWindow()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *t = qobject_cast<T *>(w); t && t->isVisible()) {
                adopt(t);
                return t;
            }
        }
        return nullptr;
    }

    TestDatabase &db() const { return *m_db; }
    QString dir() const;
    QString configPath() const;
    // config.txt's bytes, or "<absent>".
    QByteArray configBytes() const;
    // What start-up would read from the case's tessaline.ini.
    AppSettings settings() const;
    // The session of `userName` (whose account names the employee `empId`, `empName`) on
    // the case's database, as a login makes it: the connection names that user in the change
    // log from now on.
    Session session(const QString &userName = QString(), const QString &empId = QString(),
        const QString &empName = QString()) const;
    // The session controller of the case's program (its settings(), the program's windows,
    // the shared connection), made when first asked for. It outlives every window of the
    // case: the login and the connection settings dialog hand on to it.
    SessionController &controller();
    // The program's start-up, as main() runs it; its controller becomes controller().
    void startProgram();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<SessionController> m_controller;
    QVector<QPointer<QWidget>> m_adopted;
};

// Visible top-level windows, now.
int visibleTopLevels();

// The named control of kind T under `root`. When there is none the case fails at the
// caller's line, naming the control, and a hidden stand-in is returned so that the test
// function runs on to its end instead of crashing the binary. Use through TESS_CONTROL.
QWidget *missingControl(const QMetaObject &kind, QWidget *root, const char *name, const char *file,
    int line, QWidget *(*make)());

template <class T> T *findControl(QWidget *root, const char *name, const char *file, int line)
{
    if (root) {
        if (T *w = root->findChild<T *>(QString::fromLatin1(name)))
            return w;
    }
    return static_cast<T *>(missingControl(
        T::staticMetaObject, root, name, file, line, []() -> QWidget * { return new T; }));
}

// Replaces the text of a named text box as a user typing would (MaxLength applies).
void typeIntoAt(QWidget *root, const char *name, const QString &text, const char *file, int line);
// Clicks a named button; false when it is disabled (a missing one fails the case).
bool clickAt(QWidget *root, const char *name, const char *file, int line);

// A list window's refresh as the user asks for it: F5 with `focus` focused in the active
// `window` (byKey), or a click on its "Cmd_Refresh". False when the window could not be
// made active or has no such button.
bool refreshWindow(QWidget *window, QWidget *focus, bool byKey);

// The row of `view` whose first column shows `text`, or -1.
int rowShowing(const QAbstractItemView *view, const QString &text);
// Clicks a row of a list view (its first column) as the user does.
void clickRow(QAbstractItemView *view, int row);

} // namespace test
} // namespace tess

#define TESS_CONTROL(T, root, name)                                                                \
    (::tess::test::findControl<T>((root), (name), __FILE__, __LINE__))
#define TESS_TYPE(root, name, text)                                                                \
    (::tess::test::typeIntoAt((root), (name), (text), __FILE__, __LINE__))
#define TESS_CLICK(root, name) (::tess::test::clickAt((root), (name), __FILE__, __LINE__))
