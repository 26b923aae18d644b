/*
 * Shows the program's dialogs, sends them key presses, clicks and pasted text, and checks what
 * came of it. Outcomes are read from dialog results, recorded message texts, recorded program
 * exits, the bytes of the settings file and rows in the database. Dialogs that block their caller
 * are driven by a handler queued with Modal before the opening call; the others are shown directly
 * and must be active before keys are sent. The key tests are table driven: a row names the control
 * with the focus, the key and the expected outcome. A last group checks that long, pasted and
 * emoji text survives the way to storage.
 */
#include "Windows.h"
#include "core/AppExit.h"
#include "core/ConfigFile.h"
#include "data/DbConn.h"
#include "support/Gui.h"

#include "app/FrmDatabase.h"
#include "app/FrmLogin.h"
#include "app/SessionController.h"
#include "core/Const.h"
#include "core/Passwords.h"
#include "departments/FrmDepEdit.h"
#include "departments/FrmDepMan.h"
#include "departments/FrmDepSel.h"
#include "widgets/DepTree.h"
#include "widgets/DialogKeys.h"
#include "widgets/ListWindow.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

using namespace tess;
using tess::test::GuiCase;

namespace {

// Rows inserted by SQL use this fixed id, so a test can find the tree item under "a" plus the id
// and compare the picked id with it.
const QString kSales = QStringLiteral("20260101000000000001");

// Moves the focus with Tab presses, as a user would, until `target` has it.
bool tabTo(QWidget *dialog, QWidget *target)
{
    // Ten presses bound the search: a control that Tab cannot reach makes the function return
    // false instead of looping forever. Without a focus widget the key goes to the dialog itself.
    for (int i = 0; i < 10 && dialog->focusWidget() != target; ++i)
        QTest::keyClick(dialog->focusWidget() ? dialog->focusWidget() : dialog, Qt::Key_Tab);
    return dialog->focusWidget() == target;
}

// Where the keyboard goes while a popup is open, as it does for a user's keys.
QWidget *popupFocus()
{
    // QTest delivers a key to exactly the widget it is given, so a test has to pick the popup
    // itself while one is open. Sending to the window's focus widget would bypass the popup.
    QWidget *popup = QApplication::activePopupWidget();
    if (!popup)
        return QApplication::focusWidget();
    return popup->focusWidget() ? popup->focusWidget() : popup;
}

// Presses `key` where the focus is.
void press(QWidget *dialog, Qt::Key key)
{
    // Keypad Enter carries the keypad modifier on a real keyboard, while Return carries none, so
    // the event is built the same way here.
    QWidget *to = dialog->focusWidget() ? dialog->focusWidget() : dialog;
    QTest::keyClick(to, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
}

} // namespace

// Enter and Esc in the dialogs that have OK and Cancel, and what their limited boxes keep.
class TestDialogs : public QObject
{
    Q_OBJECT

    GuiCase gui;

    DbConn &conn() { return DbConn::shared(); }

    template <class T> T *showDialog(T *d)
    {
        // Focus works reliably only in an active window, so the window is shown, activated and
        // waited for. A timeout only warns; the test goes on and its own checks decide.
        gui.show(d);
        d->activateWindow();
        if (!QTest::qWaitForWindowActive(d))
            qWarning("the dialog did not become active");
        return d;
    }

    // Opens the department editor from a department manager with `selectedId` selected ("0"
    // for the root) and runs `act` inside it while it is shown and active.
    void inEditor(
        EditMode mode, const QString &selectedId, const std::function<void(QDialog *)> &act)
    {
        FrmDepMan *man = gui.show(new FrmDepMan(gui.session()));
        // The editor takes its department from the manager's tree, so the selection must be set
        // before edit is called. Tree keys are "a" plus the id: "0" is looked up as "a0".
        man->tree()->setCurrentItem(DepTree::find(man->tree(), QLatin1Char('a') + selectedId));
        // Queued before edit, because edit returns only after the dialog is done. That also keeps
        // the captured references valid while the handler runs.
        Modal::queueHandler([&](QDialog *d) {
            showDialog(d);
            act(d);
        });
        FrmDepEdit::edit(gui.session(), man, *man, mode);
        // Nothing pending means the handler was used. Otherwise the dialog never opened, and the
        // checks inside `act` would have been skipped without a failure.
        QCOMPARE(Modal::pending(), 0);
    }

    // Shared by the login and the connection settings dialogs, whose buttons have the same names
    // but whose password boxes do not. "PASSWORD" is therefore a placeholder that each test
    // replaces with its own box name. Two keys on three controls plus two Esc rows give eight
    // rows.
    static void addKeyRows()
    {
        QTest::addColumn<QByteArray>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("pressesOk");
        for (auto [key, keyName] :
            { std::pair { Qt::Key_Return, "Return" }, { Qt::Key_Enter, "keypad Enter" } }) {
            QTest::addRow("%s on the focused Cancel", keyName)
                << QByteArray("Cmd_Cancel") << int(key) << false;
            QTest::addRow("%s on the focused OK", keyName)
                << QByteArray("Cmd_Ok") << int(key) << true;
            QTest::addRow("%s in the password box", keyName)
                << QByteArray("PASSWORD") << int(key) << true;
        }
        QTest::newRow("Esc in the password box")
            << QByteArray("PASSWORD") << int(Qt::Key_Escape) << false;
        // The counterpart to Return on OK: Esc must cancel even when OK has the focus.
        QTest::newRow("Esc on the focused OK")
            << QByteArray("Cmd_Ok") << int(Qt::Key_Escape) << false;
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    // Qt Test runs init and cleanup around each data row, not just each test function, so rows do
    // not build on one another.
    void init() { gui.init(); }
    void cleanup() { gui.cleanup(); }

    void loginKeys_data() { addKeyRows(); }
    void loginKeys()
    {
        QFETCH(QByteArray, focus);
        QFETCH(int, key);
        QFETCH(bool, pressesOk);
        // No account "nobody" exists, so pressing OK gives one counted attempt and one message,
        // and leaves the dialog open to be examined.
        FrmLogin *login = showDialog(new FrmLogin(gui.settings(), gui.controller()));
        TESS_TYPE(login, "txtUser", QStringLiteral("nobody"));
        TESS_TYPE(login, "txtPwd", QStringLiteral("x"));
        // Typing may leave the focus anywhere; starting from the first box gives tabTo a known
        // starting point.
        TESS_CONTROL(QLineEdit, login, "txtUser")->setFocus();
        QVERIFY(tabTo(login, TESS_CONTROL(QWidget, login, focus == "PASSWORD" ? "txtPwd" : focus)));
        press(login, Qt::Key(key));

        if (pressesOk) {
            // One counted attempt, and the dialog stays for the next.
            QCOMPARE(login->loginTries(), 1);
            QCOMPARE(MsgBox::recordedTexts(), QStringList { QStringLiteral("用户名不存在") });
            QCOMPARE(AppExit::recorded().size(), 0);
            QVERIFY(login->isVisible());
        } else {
            // Cancel: the program ends at once, no attempt made.
            QCOMPARE(login->loginTries(), 0);
            QCOMPARE(MsgBox::recordedTexts(), QStringList());
            // Exits are recorded instead of ending the process, which lets the test count them and
            // carry on.
            QCOMPARE(AppExit::recorded().size(), 1);
            QVERIFY(!login->isVisible());
        }
    }

    void settingsKeys_data() { addKeyRows(); }
    void settingsKeys()
    {
        QFETCH(QByteArray, focus);
        QFETCH(int, key);
        QFETCH(bool, pressesOk);
        // Closed first, so that an open connection at the end can only come from the dialog.
        conn().close();
        const QByteArray before = gui.configBytes();
        FrmDatabase *d = showDialog(new FrmDatabase(gui.settings(), gui.controller()));
        // The test database's own working settings are typed in, so OK can really connect.
        const ConnSettings good = gui.db().settings();
        TESS_TYPE(d, "txtServer", good.server);
        TESS_TYPE(d, "txtDb", good.database);
        TESS_TYPE(d, "txtUserID", good.userId);
        TESS_TYPE(d, "txtPassword", good.password);
        TESS_CONTROL(QLineEdit, d, "txtServer")->setFocus();
        QVERIFY(tabTo(d, TESS_CONTROL(QWidget, d, focus == "PASSWORD" ? "txtPassword" : focus)));
        press(d, Qt::Key(key));

        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        // Only OK connects, saves and moves on to the login.
        QCOMPARE(conn().isOpen(), pressesOk);
        // Cancel must leave the settings file byte for byte as it was; OK must have written
        // something different.
        QCOMPARE(gui.configBytes() != before, pressesOk);
        QCOMPARE(bool(gui.shownWindow<FrmLogin>()), pressesOk);
        QCOMPARE(AppExit::recorded().size(), pressesOk ? 0 : 1);
        QVERIFY(!d->isVisible());
    }

    // Return accepts from the tree as well as from OK, but on Cancel it rejects. Esc leaves this
    // dialog open, whereas it rejects the department editor. `chosen` stays empty in the rows that
    // do not accept.
    void pickerKeys_data()
    {
        QTest::addColumn<QByteArray>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result"); // -1: still open
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Return on the focused Cancel")
            << QByteArray("Cmd_Cancel") << int(Qt::Key_Return) << int(QDialog::Rejected)
            << QString();
        QTest::newRow("keypad Enter on the focused Cancel")
            << QByteArray("Cmd_Cancel") << int(Qt::Key_Enter) << int(QDialog::Rejected)
            << QString();
        QTest::newRow("Return in the tree")
            << QByteArray("TreeView1") << int(Qt::Key_Return) << int(QDialog::Accepted) << kSales;
        QTest::newRow("Return on the focused OK")
            << QByteArray("Cmd_OK") << int(Qt::Key_Return) << int(QDialog::Accepted) << kSales;
        QTest::newRow("Esc in the tree")
            << QByteArray("TreeView1") << int(Qt::Key_Escape) << -1 << QString();
        QTest::newRow("Esc on the focused Cancel")
            << QByteArray("Cmd_Cancel") << int(Qt::Key_Escape) << -1 << QString();
    }

    void pickerKeys()
    {
        QFETCH(QByteArray, focus);
        QFETCH(int, key);
        QFETCH(int, result);
        QFETCH(QString, chosen);
        conn().exec(QStringLiteral("INSERT INTO Departments (DepId, DepName, UpperId, Describes) "
                                   "VALUES (?, ?, '0', '')"),
            { kSales, QStringLiteral("Sales") });
        bool stillOpen = false;
        Modal::queueHandler([&](QDialog *d) {
            auto *tree = static_cast<FrmDepSel *>(d)->tree();
            tree->setCurrentItem(DepTree::find(tree, QLatin1Char('a') + kSales));
            TESS_CONTROL(QWidget, d, focus.constData())->setFocus();
            // Confirms the focus really moved; otherwise press would send the key to another
            // control and the row would test the wrong thing. A failed check in here leaves only
            // the handler, not the test function.
            QCOMPARE(d->focusWidget(), TESS_CONTROL(QWidget, d, focus.constData()));
            press(d, Qt::Key(key));
            // Read inside the handler, right after the key, because by the time pick returns the
            // dialog is finished whatever the key did.
            stillOpen = d->isVisible();
            if (result >= 0)
                QCOMPARE(d->result(), result);
        });
        FrmDepSel::pick(gui.session(), nullptr);
        QCOMPARE(Modal::pending(), 0);
        QCOMPARE(stillOpen, result < 0);
        // The picker hands its choice over in this shared variable, so it must hold the id after
        // accepting and be empty otherwise.
        QCOMPARE(Const::SelDepId, chosen);
    }

    void editorKeys_data()
    {
        QTest::addColumn<QByteArray>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result"); // -1: still open
        QTest::newRow("Return on the focused Cancel")
            << QByteArray("Cmd_Cancel") << int(Qt::Key_Return) << int(QDialog::Rejected);
        QTest::newRow("Return on the focused OK")
            << QByteArray("Cmd_Ok") << int(Qt::Key_Return) << int(QDialog::Accepted);
        // OK is no default button here.
        QTest::newRow("Return in the name box")
            << QByteArray("txtDep") << int(Qt::Key_Return) << -1;
        QTest::newRow("Esc in the name box")
            << QByteArray("txtDep") << int(Qt::Key_Escape) << int(QDialog::Rejected);
    }

    // Runs the editor in add mode under the root and checks both the dialog's result and whether a
    // department row was written.
    void editorKeys()
    {
        QFETCH(QByteArray, focus);
        QFETCH(int, key);
        QFETCH(int, result);
        int shownResult = 0;
        inEditor(EditMode::Add, QStringLiteral("0"), [&](QDialog *d) {
            TESS_TYPE(d, "txtDep", QStringLiteral("Keyed"));
            TESS_CONTROL(QWidget, d, focus.constData())->setFocus();
            // A dialog's result starts as 0, which is also QDialog::Rejected. Setting -1 first
            // tells the three outcomes apart: Return in the name box leaves -1, Esc gives 0 and OK
            // gives 1.
            d->setResult(-1);
            press(d, Qt::Key(key));
            shownResult = d->result();
        });
        QCOMPARE(shownResult, result);
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        // The table starts without departments, so the count is 1 exactly when OK saved the new
        // one.
        QCOMPARE(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Departments")).toInt(),
            result == QDialog::Accepted ? 1 : 0);
    }

    // Enter that closes an open drop-down list, calendar or completer only chooses there: it
    // presses neither a dialog's default button nor a list window's. The next Enter does.
    void enterInAnOpenPopupGoesNoFurther_data()
    {
        QTest::addColumn<QString>("popup");
        QTest::addColumn<bool>("dialog");
        for (const char *popup : { "list", "calendar", "completer" }) {
            QTest::addRow("%s in a dialog", popup) << QString::fromLatin1(popup) << true;
            QTest::addRow("%s in a list window", popup) << QString::fromLatin1(popup) << false;
        }
    }
    void enterInAnOpenPopupGoesNoFurther()
    {
        QFETCH(QString, popup);
        QFETCH(bool, dialog);
        // The same controls are placed in a dialog or in a plain window, since the two bind Enter
        // through different functions below. The window owns the controls as their parent.
        const std::unique_ptr<QWidget> owner(dialog ? new QDialog : new QWidget);
        QWidget *window = owner.get();
        auto *combo = new QComboBox(window);
        combo->addItems({ QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3") });
        auto *date = new QDateEdit(QDate(2006, 3, 15), window);
        date->setCalendarPopup(true);
        auto *line = new QLineEdit(window);
        line->setCompleter(
            new QCompleter({ QStringLiteral("apple"), QStringLiteral("apricot") }, line));
        auto *ok = new QPushButton(QStringLiteral("确 定"), window);
        auto *cancel = new QPushButton(QStringLiteral("取 消"), window);
        auto *layout = new QVBoxLayout(window);
        for (QWidget *w : std::initializer_list<QWidget *> { combo, date, line, ok, cancel })
            layout->addWidget(w);
        // Counts clicks of OK, the button that Enter is bound to in both kinds of window.
        int presses = 0;
        connect(ok, &QPushButton::clicked, window, [&] { ++presses; });
        if (dialog)
            bindDialogKeys(static_cast<QDialog *>(window), ok, cancel);
        else
            bindDefaultKey(window, ok);
        showDialog(window);

        if (popup == QLatin1String("list")) {
            combo->setFocus();
            combo->showPopup();
            // Without an open popup the Return below would go straight to the window and say
            // nothing about popups.
            QVERIFY(QApplication::activePopupWidget());
            // Typing 3 moves the list's highlight to the item "3"; it is chosen only by the Return
            // that follows.
            QTest::keyClick(popupFocus(), Qt::Key_3);
        } else if (popup == QLatin1String("calendar")) {
            date->setFocus();
            // Clicks four pixels in from the right edge at half height, where the drop-down arrow
            // is: a box 120 by 24 is clicked at (116, 12).
            QTest::mouseClick(
                date, Qt::LeftButton, {}, QPoint(date->width() - 4, date->height() / 2));
            QVERIFY(QApplication::activePopupWidget());
            // Right moves the calendar one day on, from 15 to 16 March.
            QTest::keyClick(popupFocus(), Qt::Key_Right);
        } else {
            line->setFocus();
            // "ap" begins both "apple" and "apricot", so the completer offers a list; Down then
            // highlights the first, "apple".
            QTest::keyClicks(line, QStringLiteral("ap"));
            QVERIFY(QApplication::activePopupWidget());
            QTest::keyClick(popupFocus(), Qt::Key_Down);
        }
        QTest::keyClick(popupFocus(), Qt::Key_Return);
        QVERIFY(!QApplication::activePopupWidget());
        // The Return closed the popup and chose the value, and must not also have reached OK. The
        // next three checks show that the control under test changed and the other two kept their
        // values.
        QCOMPARE(presses, 0);
        QCOMPARE(combo->currentText(), popup == QLatin1String("list") ? "3" : "1");
        QCOMPARE(date->date(), QDate(2006, 3, popup == QLatin1String("calendar") ? 16 : 15));
        QCOMPARE(line->text(), popup == QLatin1String("completer") ? "apple" : "");
        QVERIFY(window->isVisible());
        // With the popup gone, the same key on the same window must press OK exactly once. This
        // proves the binding works and was merely held back before.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(presses, 1);
    }

    void storedSettingsRoundTripWhole()
    {
        // Values longer than the boxes' typing limit: the embedded database ignores the
        // server; on the server the password is a login's real one, which the test cluster
        // checks.
        ConnSettings stored
            = gui.db().settingsWithPassword(QStringLiteral("a-password-of-thirty-two-chars!"));
        if (gui.db().backend() == Backend::Sqlite)
            stored.server = QStringLiteral("database.example.org,5432");
        conn().close();
        ConfigFile::SaveConnSettings(gui.dir(), stored);
        // Taken after the long values are saved, so the comparison at the end shows that opening
        // the dialog and pressing OK writes the same bytes back.
        const QByteArray before = gui.configBytes();

        FrmDatabase *d = showDialog(new FrmDatabase(gui.settings(), gui.controller()));
        QCOMPARE(d->typedSettings(), stored);
        QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        QVERIFY(gui.shownWindow<FrmLogin>());
        QCOMPARE(gui.configBytes(), before);
    }

    void storedNameLongerThanTheBoxIsSavedWhole()
    {
        // A name stored by another program; opening it in the editor and saving the
        // description must not cut it.
        const QString name = QStringLiteral("一个名称超过二十个字符的部门：华东区域销售与市场部");
        // Inserted by SQL because the box would not let a name of 25 characters be typed; it takes
        // twenty.
        conn().exec(QStringLiteral("INSERT INTO Departments (DepId, DepName, UpperId, Describes) "
                                   "VALUES (?, ?, '0', '')"),
            { kSales, name });
        inEditor(EditMode::Modify, kSales, [&](QDialog *d) {
            QCOMPARE(TESS_CONTROL(QLineEdit, d, "txtDep")->text(), name);
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        });
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        QCOMPARE(conn()
                     .scalar(QStringLiteral("SELECT DepName FROM Departments WHERE DepId = ?"),
                         { kSales })
                     .toString(),
            name);
        // The manager must still have the edited department selected after the save, with its name
        // uncut in the tree too.
        auto *man = gui.shownWindow<FrmDepMan>();
        QVERIFY(man);
        QCOMPARE(man->tree()->currentItem()->text(0), name);
    }

    void controlCharactersNeverReachTheDatabase()
    {
        // Pasted text with NUL and other control characters: the name keeps one line of
        // visible text, the description its line breaks and tabs.
        inEditor(EditMode::Add, QStringLiteral("0"), [&](QDialog *d) {
            // A string of one NUL character, which can be joined into the middle of the text
            // without ending it.
            const QString nul(QChar(0));
            auto *name = TESS_CONTROL(QLineEdit, d, "txtDep");
            name->setFocus();
            // Goes through the clipboard and Ctrl+V to exercise the paste path. "Sa", NUL, "les"
            // and a line end must be stored as "Sales".
            QApplication::clipboard()->setText(
                QStringLiteral("Sa") + nul + QStringLiteral("les\r\n"));
            QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
            auto *describe = TESS_CONTROL(QPlainTextEdit, d, "txtDescribe");
            describe->setFocus();
            // Here only the NUL and the trailing control character 7 may disappear; the line feed
            // and the tab must stay.
            QApplication::clipboard()->setText(
                QStringLiteral("line") + nul + QStringLiteral("\n\tnext\u0007"));
            QTest::keyClick(describe, Qt::Key_V, Qt::ControlModifier);
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        });
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        QSqlQuery q = conn().run(QStringLiteral("SELECT DepName, Describes FROM Departments"), {});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Sales"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("line\n\tnext"));
    }

    void emojiNamesAreStoredWhole()
    {
        // Twenty emoji are twenty characters: all of them reach the database unharmed.
        QString name;
        // One emoji more than fits. Each takes two UTF-16 units, so this text has 21 characters
        // but 42 units.
        for (int i = 0; i < 21; ++i)
            name += QStringLiteral("\U0001F600");
        inEditor(EditMode::Add, QStringLiteral("0"), [&](QDialog *d) {
            auto *box = TESS_CONTROL(QLineEdit, d, "txtDep");
            box->setFocus();
            // An emoji has no key code, so each event carries it as text, both surrogate halves
            // together. The last one must be refused; a limit counted in UTF-16 units would stop
            // after ten.
            for (int i = 0; i < 21; ++i)
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown,
                    QStringLiteral("\U0001F600"), Qt::NoModifier);
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
        });
        QCOMPARE(MsgBox::recordedTexts(), QStringList());
        // Dropping the last two units removes one whole emoji, leaving the twenty (40 units) that
        // must be stored.
        QCOMPARE(conn().scalar(QStringLiteral("SELECT DepName FROM Departments")).toString(),
            name.chopped(2));
    }
};

// The class with Q_OBJECT lives in this source file, so its generated moc code has to be included
// after it.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
