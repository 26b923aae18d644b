// Every window and dialog of the program in English: no Chinese character is left in any
// text a user reads (titles, captions, buttons, menus, tool bar, status bar, grid headers,
// tool tips, accessible names, the items of the drop-down lists), no caption is cut and
// every window fits a 1024×768 screen. The register is seeded with Latin names, so any
// Chinese found is the program's own. Chinese stays the language when none is chosen.

#include "Windows.h"
#include "app/FrmAbout.h"
#include "app/FrmDatabase.h"
#include "app/FrmFirstStart.h"
#include "app/FrmLogin.h"
#include "app/FrmMain.h"
#include "app/SessionController.h"
#include "core/EditMode.h"
#include "core/Language.h"
#include "core/Passwords.h"
#include "core/Session.h"
#include "data/DbConn.h"
#include "data/Import.h"
#include "departments/FrmDepEdit.h"
#include "departments/FrmDepMan.h"
#include "departments/FrmDepSel.h"
#include "employees/EmpImport.h"
#include "employees/FrmEmpEdit.h"
#include "employees/FrmEmpMan.h"
#include "employees/FrmEmpSel.h"
#include "employees/FrmFamilyEdit.h"
#include "events/EventListWindow.h"
#include "events/FrmDepTransEdit.h"
#include "events/FrmEvaEdit.h"
#include "events/FrmPrizeEdit.h"
#include "reports/DossierReport.h"
#include "reports/PageOutput.h"
#include "support/Gui.h"
#include "support/Seed.h"
#include "support/TestDb.h"
#include "users/FrmUserEdit.h"
#include "users/FrmUserMan.h"
#include "widgets/DepTree.h"
#include "widgets/FileDialogs.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

using namespace tess;
using tess::test::GuiCase;
using tess::test::Seed;

namespace {

// Chinese characters and the full-width punctuation written with them.
bool hasChinese(const QString &text)
{
    // Static, so the pattern is compiled once for the many texts checked. The ranges beside Han
    // catch punctuation on its own: the colon in "Name：" is U+FF1A and lies in the last one.
    static const QRegularExpression chinese(
        QStringLiteral("[\\p{Han}\\x{3000}-\\x{303F}\\x{FF00}-\\x{FFEF}]"));
    return text.contains(chinese);
}

// Gives, for example, "label (QLabel)". The test of the check itself compares this form literally,
// so a change here must be made there too.
QString describe(const QObject *o)
{
    return QStringLiteral("%1 (%2)").arg(
        o->objectName(), QLatin1String(o->metaObject()->className()));
}

// Every text of `root` and its children that a user reads, each with where it stands.
struct Text
{
    // The object's description followed by the kind of text, such as "tip (QPushButton) tool tip".
    QString where;
    QString text;
};

// Empty texts are dropped here, so the callers can pass every property without testing it first.
void addText(QVector<Text> &out, const QObject *o, const char *what, const QString &text)
{
    if (!text.isEmpty())
        out.push_back({ QStringLiteral("%1 %2").arg(describe(o), QLatin1String(what)), text });
}

// Follows submenus to any depth by calling itself. An action without a tool tip of its own returns
// its text as one, so a single Chinese caption can be listed twice.
void actionTexts(QVector<Text> &out, const QAction *a)
{
    addText(out, a, "text", a->text());
    addText(out, a, "tool tip", a->toolTip());
    addText(out, a, "status tip", a->statusTip());
    if (const QMenu *m = a->menu()) {
        addText(out, m, "title", m->title());
        for (const QAction *sub : m->actions())
            actionTexts(out, sub);
    }
}

QVector<Text> textsOf(QWidget *root)
{
    QVector<Text> out;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    // findChildren returns descendants only, so the root is added by hand; otherwise its own title
    // and tool tip would go unread.
    widgets.prepend(root);
    for (QWidget *w : widgets) {
        // The language box names each language in that language.
        if (w->objectName() == QLatin1String("ComboLanguage"))
            continue;
        if (w->isWindow())
            addText(out, w, "window title", w->windowTitle());
        addText(out, w, "tool tip", w->toolTip());
        addText(out, w, "status tip", w->statusTip());
        addText(out, w, "what's this", w->whatsThis());
        addText(out, w, "accessible name", w->accessibleName());
        addText(out, w, "accessible description", w->accessibleDescription());
        // The branches exclude one another and pick the text by widget class. The menu checks
        // further down stand apart from this chain, because a tool button is a QAbstractButton too
        // and needs both its caption and its menu read.
        if (auto *l = qobject_cast<QLabel *>(w))
            addText(out, w, "text", l->text());
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            addText(out, w, "text", b->text());
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            addText(out, w, "title", g->title());
        else if (auto *e = qobject_cast<QLineEdit *>(w)) {
            addText(out, w, "text", e->text());
            addText(out, w, "placeholder", e->placeholderText());
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            addText(out, w, "text", p->toPlainText());
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            addText(out, w, "text", t->toPlainText());
        else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // Reads the whole list, not just the chosen item, since the user sees the others on
            // opening it. The current text is added because an editable box can show one that is
            // no item.
            for (int i = 0; i < c->count(); ++i)
                addText(out, w, "item", c->itemText(i));
            addText(out, w, "text", c->currentText());
        } else if (auto *tabs = qobject_cast<QTabWidget *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                addText(out, w, "tab", tabs->tabText(i));
                addText(out, w, "tab tool tip", tabs->tabToolTip(i));
            }
        } else if (auto *view = qobject_cast<QAbstractItemView *>(w);
                   view && !qobject_cast<QHeaderView *>(w)) {
            // The headers; the cells are the register's data.
            if (QAbstractItemModel *m = view->model()) {
                // Goes by the model's columns, so the header of a hidden column is read as well.
                for (int c = 0; c < m->columnCount(); ++c)
                    addText(out, w, "header", m->headerData(c, Qt::Horizontal).toString());
            }
            // The tree's own root node.
            if (auto *tree = qobject_cast<QTreeWidget *>(w); tree && tree->topLevelItemCount())
                addText(out, w, "root node", tree->topLevelItem(0)->text(0));
        }
        // A menu can be reached both from here and as a child widget below. Its texts are then
        // listed twice, which repeats a fault but never hides one.
        if (auto *bar = qobject_cast<QMenuBar *>(w)) {
            for (const QAction *a : bar->actions())
                actionTexts(out, a);
        }
        if (auto *tool = qobject_cast<QToolButton *>(w); tool && tool->menu()) {
            for (const QAction *a : tool->menu()->actions())
                actionTexts(out, a);
        }
        // Context menus made beforehand (the detail panel's, the photo's).
        if (auto *menu = qobject_cast<QMenu *>(w)) {
            for (const QAction *a : menu->actions())
                actionTexts(out, a);
        }
    }
    return out;
}

// A caption narrower than its text: the text shows cut.
bool isCut(QWidget *w)
{
    // Everything is measured in the widget's own font, which may differ from the application's.
    const QFontMetrics fm = w->fontMetrics();
    if (auto *l = qobject_cast<QLabel *>(w)) {
        // These labels have no plain single-line width to compare: wrapped text takes more lines,
        // rich text would be measured with its markup, and a picture is no caption.
        if (l->wordWrap() || l->textFormat() == Qt::RichText || l->text().isEmpty()
            || !l->pixmap().isNull())
            return false;
        int widest = 0;
        // The longest line decides. The ampersand only marks the shortcut key and is not drawn, so
        // "&Records" is measured as "Records".
        for (const QString &line : l->text().split(QLatin1Char('\n')))
            widest = qMax(widest, fm.horizontalAdvance(QString(line).remove(QLatin1Char('&'))));
        return widest > l->contentsRect().width();
    }
    if (auto *b = qobject_cast<QPushButton *>(w)) {
        if (b->text().isEmpty())
            return false;
        // The style is asked for the room inside the frame and padding, because these differ from
        // style to style; comparing with the full button width would miss captions that run into
        // the frame.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        return fm.horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) > room.width();
    }
    // The indicator and its gap take room beside the text, so the size hint, which includes them,
    // is compared instead of the text width alone.
    if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
        auto *b = static_cast<QAbstractButton *>(w);
        return !b->text().isEmpty() && b->width() < b->sizeHint().width();
    }
    // Widgets of other classes never count as cut; the grid headers are measured in englishFaults.
    return false;
}

// What is wrong with `root` in English: Chinese texts, cut captions, a size past the screen.
QStringList englishFaults(QWidget *root, const QString &what)
{
    QStringList faults;
    // Texts are checked whether or not their widget is visible, so pages and panels not on show
    // are covered for language.
    for (const Text &t : textsOf(root)) {
        if (hasChinese(t.text))
            faults << QStringLiteral("%1: %2 is Chinese: \"%3\"").arg(what, t.where, t.text);
    }
    for (QWidget *w : root->findChildren<QWidget *>()) {
        // Cut captions are looked for only where the layout shows them. Widgets on a tab page that
        // is not current are not visible to the root, which is why the callers step through the
        // tabs. The message takes the text from a label or an abstract button, the only classes
        // isCut says yes to; a further class there needs its own case here.
        if (w->isVisibleTo(root) && isCut(w))
            faults << QStringLiteral("%1: %2 is cut: \"%3\" (%4 wide)")
                          .arg(what, describe(w),
                              qobject_cast<QLabel *>(w) ? static_cast<QLabel *>(w)->text()
                                                        : static_cast<QAbstractButton *>(w)->text())
                          .arg(w->width());
    }
    for (QTableView *grid : root->findChildren<QTableView *>()) {
        QHeaderView *header = grid->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            // A hidden column has no caption to cut. For the rest, the size hint is the width the
            // header needs to show its text whole.
            if (!header->isSectionHidden(c) && header->sectionSize(c) < header->sectionSizeHint(c))
                faults << QStringLiteral("%1: %2 column %3 is cut: \"%4\"")
                              .arg(what, describe(grid))
                              .arg(c)
                              .arg(grid->model()->headerData(c, Qt::Horizontal).toString());
        }
    }
    const QSize size = root->size();
    // Exactly 1024×768 still fits. QWidget::size() leaves out the window frame. The message has to
    // end in "1024×768", since everyWindowOfTheRegistry picks it out by that ending.
    if (size.width() > 1024 || size.height() > 768)
        faults << QStringLiteral("%1: %2×%3 does not fit 1024×768")
                      .arg(what)
                      .arg(size.width())
                      .arg(size.height());
    return faults;
}

// Fails the case listing every fault, one a line.
#define expectNoFaults(faults)                                                                     \
    do {                                                                                           \
        for (const QString &fault_ : (faults))                                                     \
            qInfo().noquote() << fault_;                                                           \
        QVERIFY2((faults).isEmpty(),                                                               \
            qPrintable(QStringLiteral("%1 faults, listed above").arg((faults).size())));           \
    } while (false)

// Short form for the ids of seeded rows. The loop over the registry has a variable of the same
// name, which hides this function there.
QString id(int n)
{
    return Seed::id(n);
}

} // namespace

// Each case starts from a fresh setup and the same small register, built in init(). Cases that
// look at English choose the language before they make any window, because the program starts in
// Chinese.
class TestEnglishWindows : public QObject
{
    Q_OBJECT

    GuiCase gui;

    // A register with a row of every kind, in Latin letters: Head office(1) › Personnel(2),
    // Li Lei(11) "001" in Personnel with a family member, a transfer, an evaluation and a
    // reward of today, and the accounts "Admin" and "clerk" (Li Lei).
    void seedRegister()
    {
        // Parents come first: Personnel refers to Head office, the employee to Personnel, and the
        // events and the clerk's account to the employee. The fixed ids let the cases name a row
        // without searching for it.
        Seed seed(DbConn::shared());
        seed.department(QStringLiteral("Head office"), QStringLiteral("0"), {}, id(1));
        seed.department(QStringLiteral("Personnel"), id(1), {}, id(2));
        seed.employee(id(2), QStringLiteral("001"), QStringLiteral("Li Lei"), {}, id(11));
        seed.family(id(11), QStringLiteral("Li Ming"));
        seed.transfer(id(11), id(1), id(2), QDate::currentDate());
        seed.evaluation(id(11), QDate::currentDate(), QStringLiteral("Yearly review"), 90, id(11));
        // One row for each of the codes 0 and 1, so that the reward list has to turn both into
        // words.
        seed.reward(id(11), QDate::currentDate(), 0, QStringLiteral("Full attendance"));
        seed.reward(id(11), QDate::currentDate(), 1, QStringLiteral("Late"));
        seed.user(QStringLiteral("Admin"), HashPassword(QStringLiteral("123456")));
        seed.user(QStringLiteral("clerk"), HashPassword(QStringLiteral("c")), id(11));
    }

    Session admin() const { return gui.session(QStringLiteral("Admin")); }

    FrmMain *frame()
    {
        // Gets the same registry that the registry test walks through, so both speak of the same
        // windows.
        auto *main = new FrmMain(admin(), gui.settings(), programWindows());
        // The size of the smallest supported screen, so child windows open in no more room than a
        // user has there.
        main->resize(1024, 768);
        return gui.show(main);
    }

    // Null when the window did not open or is of another class than T, so callers check the result
    // before using it.
    template <class T> T *listWindow(FrmMain *main, WindowId id)
    {
        QWidget *w = main->showWindow(id);
        gui.adopt(w);
        return dynamic_cast<T *>(w);
    }

    // Runs `open`, which opens one dialog through the Modal seam, and looks at that dialog
    // while it is shown; the faults found, or a fault saying it did not open.
    static QStringList lookAtDialog(const QString &what, const std::function<void()> &open)
    {
        QStringList faults;
        bool seen = false;
        // Queued before the dialog opens, because `open` returns only after a modal dialog has
        // ended and there would be nothing left to look at.
        Modal::queueHandler([&](QDialog *d) {
            seen = true;
            faults << englishFaults(d,
                QStringLiteral("%1 (%2)").arg(what, QLatin1String(d->metaObject()->className())));
        });
        open();
        // The handler that never ran still refers to the locals of this call. It must not stay
        // queued, or the next dialog would meet it after they are gone.
        if (!seen) {
            faults << QStringLiteral("%1: the dialog did not open").arg(what);
            Modal::reset();
            Modal::startTest();
        }
        return faults;
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        // The setup comes first, since the seeding writes through the shared connection.
        gui.init();
        seedRegister();
    }
    void cleanup() { gui.cleanup(); }

    // The check itself finds Chinese in every kind of text it reads, and cut captions.
    void theCheckFindsChineseAndCutCaptions()
    {
        QWidget form;
        form.setObjectName(QStringLiteral("form"));
        form.setWindowTitle(QStringLiteral("Form"));
        auto *label = new QLabel(QStringLiteral("部门"), &form);
        label->setObjectName(QStringLiteral("label"));
        auto *combo = new QComboBox(&form);
        combo->setObjectName(QStringLiteral("combo"));
        // The Chinese item is not the chosen one, so finding it proves that the whole list is
        // read. "Active" must raise no fault.
        combo->addItems({ QStringLiteral("Active"), QStringLiteral("兼职人员") });
        combo->setCurrentIndex(0);
        auto *tip = new QPushButton(QStringLiteral("OK"), &form);
        tip->setObjectName(QStringLiteral("tip"));
        tip->setToolTip(QStringLiteral("刷新 (F5)"));
        auto *cut = new QPushButton(QStringLiteral("A caption far too long for its button"), &form);
        cut->setObjectName(QStringLiteral("cut"));
        // 40 pixels are far too few for this caption, so the button has to be reported as cut.
        cut->setGeometry(0, 60, 40, 24);
        // The full-width colon is the only character here that is not Latin.
        auto *punctuation = new QLabel(QStringLiteral("Name："), &form);
        punctuation->setObjectName(QStringLiteral("punctuation"));
        // Wide enough for the text, so this label tests the language check alone.
        punctuation->setGeometry(0, 90, 200, 20);
        form.resize(300, 200);
        form.show();

        const QStringList faults = englishFaults(&form, QStringLiteral("form"));
        const QString all = faults.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(QStringLiteral("label (QLabel) text is Chinese: \"部门\"")),
            qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("combo (QComboBox) item is Chinese: \"兼职人员\"")),
            qPrintable(all));
        QVERIFY2(
            all.contains(QStringLiteral("tip (QPushButton) tool tip is Chinese")), qPrintable(all));
        QVERIFY2(
            all.contains(QStringLiteral("punctuation (QLabel) text is Chinese")), qPrintable(all));
        QVERIFY2(all.contains(QStringLiteral("cut (QPushButton) is cut")), qPrintable(all));
        // Guards against the opposite error, a check that reports Latin text.
        QVERIFY2(!all.contains(QStringLiteral("Active")), qPrintable(all));

        // Only the width is past the screen here: 1100 is more than 1024, while the height of 200
        // fits.
        form.resize(1100, 200);
        QVERIFY(englishFaults(&form, QStringLiteral("form"))
                    .join(QLatin1Char('\n'))
                    .contains(QStringLiteral("does not fit 1024×768")));
    }

    // The main window and every window of the registry, opened as the main window opens
    // them.
    void everyWindowOfTheRegistry()
    {
        test::useLanguage(QStringLiteral("en"));
        FrmMain *main = frame();
        QStringList faults = englishFaults(main, QStringLiteral("FrmMain"));
        // Drops a size fault of the main window. No other message can match this ending: a
        // language fault ends in a quotation mark, a cut caption in "wide)" or a quotation mark.
        faults.removeIf([](const QString &f) { return f.endsWith(QLatin1String("1024×768")); });
        const WindowRegistry windows = programWindows();
        // With an empty registry the loop would look at nothing and still pass.
        QVERIFY(!windows.ids().isEmpty());
        int seen = 0;
        for (WindowId id : windows.ids()) {
            const QString what = QStringLiteral("window %1").arg(int(id));
            // showWindow returns null for a modal dialog, which has ended by then, so it is looked
            // at through the queued handler while it is open.
            if (windows.kind(id) == WindowKind::Modal) {
                faults << lookAtDialog(what, [&] { main->showWindow(id); });
                ++seen;
                continue;
            }
            QWidget *w = main->showWindow(id);
            if (!w) {
                faults << QStringLiteral("%1 did not open").arg(what);
                continue;
            }
            gui.adopt(w);
            faults << englishFaults(w,
                QStringLiteral("%1 (%2)").arg(what, QLatin1String(w->metaObject()->className())));
            ++seen;
        }
        // A window that returned null is not counted, so the numbers agree only if every id was
        // dealt with.
        QCOMPARE(seen, windows.ids().size());
        // The about dialog has no WindowId, so it is opened by triggering its menu action.
        faults << lookAtDialog(QStringLiteral("about"),
            [&] { main->findChild<QAction *>(QStringLiteral("mnu_about"))->trigger(); });
        expectNoFaults(faults);
    }

    // The list windows in their other states: the employee manager showing an employee and
    // its family, the query's every tab with a result, the list windows with their rows.
    void listWindowsWithTheirRows()
    {
        test::useLanguage(QStringLiteral("en"));
        FrmMain *main = frame();
        QStringList faults;

        auto *empMan = listWindow<FrmEmpMan>(main, WindowId::EmpMan);
        QVERIFY(empMan);
        QTreeWidget *tree = TESS_CONTROL(QTreeWidget, empMan, "TreeView1");
        // Tree nodes are found by a key made of "a" and the department's id; this one is
        // Personnel, where Li Lei works.
        tree->setCurrentItem(DepTree::find(tree, QLatin1Char('a') + id(2)));
        auto *state = TESS_CONTROL(QComboBox, empMan, "ComboState");
        state->setCurrentIndex(0);
        auto *tabs = TESS_CONTROL(QTabWidget, empMan, "SSTab1");
        QVERIFY(tabs);
        // Each tab has to be made current in turn, or the captions on its page would not be tested
        // for being cut.
        for (int i = 0; i < tabs->count(); ++i) {
            tabs->setCurrentIndex(i);
            faults << englishFaults(empMan, QStringLiteral("employee manager, tab %1").arg(i));
        }

        // The names the statements make from codes read in English too.
        auto *prizes = listWindow<EventListWindow>(main, WindowId::PrizeMan);
        QVERIFY(prizes);
        QStringList types;
        for (int r = 0; r < prizes->grid()->model()->rowCount(); ++r)
            types << prizes->grid()->model()->index(r, 3).data().toString();
        // Both rows are of today, so the test sorts the words and does not depend on the order of
        // the list.
        types.sort();
        QCOMPARE(types, QStringList({ QStringLiteral("Penalty"), QStringLiteral("Reward") }));

        // The statistics count the seeded employee as "Active" and "Male".
        QWidget *stats = main->showWindow(WindowId::Stats);
        gui.adopt(stats);
        // The grids are read after this click, which asks for the figures.
        QVERIFY(TESS_CLICK(stats, "Cmd_Stat"));
        QCOMPARE(
            TESS_CONTROL(QTableView, stats, "dg_States")->model()->index(0, 0).data().toString(),
            QStringLiteral("Active"));
        QCOMPARE(
            TESS_CONTROL(QTableView, stats, "dg_Sexes")->model()->index(0, 0).data().toString(),
            QStringLiteral("Male"));

        QWidget *query = main->showWindow(WindowId::EmpQuery);
        gui.adopt(query);
        QVERIFY(TESS_CLICK(query, "Cmd_Query"));
        const QAbstractItemModel *found = TESS_CONTROL(QTableView, query, "dg_Emp")->model();
        // The register holds one employee, so the query without further input finds one row.
        QCOMPARE(found->rowCount(), 1);
        // The state is taken from the last column and the sex from column 2; moving columns in the
        // query means changing these positions.
        QCOMPARE(
            found->index(0, found->columnCount() - 1).data().toString(), QStringLiteral("Active"));
        QCOMPARE(found->index(0, 2).data().toString(), QStringLiteral("Male"));
        auto *queryTabs = TESS_CONTROL(QTabWidget, query, "SSTab1");
        // With a single tab the loop below would show nothing about the other pages.
        QVERIFY(queryTabs->count() > 1);
        for (int i = 0; i < queryTabs->count(); ++i) {
            queryTabs->setCurrentIndex(i);
            faults << englishFaults(query, QStringLiteral("employee query, tab %1").arg(i));
        }
        expectNoFaults(faults);
    }

    // The editors and pickers through their entry points, in modify mode where they have
    // one, and the start-up's dialogs.
    void everyEditorPickerAndStartDialog()
    {
        test::useLanguage(QStringLiteral("en"));
        FrmMain *main = frame();
        const Session s = admin();
        QStringList faults;
        int dialogs = 0;
        // Counts each dialog it is asked for, including one that did not open; that case is
        // already among the faults.
        auto look = [&](const char *what, const std::function<void()> &open) {
            faults << lookAtDialog(QLatin1String(what), open);
            ++dialogs;
        };

        auto *depMan = listWindow<FrmDepMan>(main, WindowId::DepMan);
        QVERIFY(depMan);
        // The editor is handed this window as its list, so a department is selected before the
        // modify mode is tried.
        depMan->tree()->setCurrentItem(DepTree::find(depMan->tree(), QLatin1Char('a') + id(2)));
        look("department editor", [&] { FrmDepEdit::edit(s, depMan, *depMan, EditMode::Add); });
        look("department editor, modify",
            [&] { FrmDepEdit::edit(s, depMan, *depMan, EditMode::Modify); });
        look("department picker", [&] { FrmDepSel::pick(s, depMan); });

        auto *empMan = listWindow<FrmEmpMan>(main, WindowId::EmpMan);
        QVERIFY(empMan);
        QTreeWidget *tree = TESS_CONTROL(QTreeWidget, empMan, "TreeView1");
        tree->setCurrentItem(DepTree::find(tree, QLatin1Char('a') + id(2)));
        TESS_CONTROL(QComboBox, empMan, "ComboState")->setCurrentIndex(0);
        look("employee editor", [&] { FrmEmpEdit::edit(s, empMan, *empMan, EditMode::Add); });
        look("employee editor, modify",
            [&] { FrmEmpEdit::edit(s, empMan, *empMan, EditMode::Modify); });
        look("family member editor",
            [&] { FrmFamilyEdit::edit(s, empMan, *empMan, EditMode::Add); });
        look("employee picker", [&] { FrmEmpSel::pick(s, empMan); });
        // An empty result is enough, as the report's own captions are what is checked.
        look("import report", [&] { FrmImportReport::show(s, empMan, Import::Result {}); });
        QFile gb(QDir(gui.dir()).filePath(QStringLiteral("gb.csv")));
        QVERIFY(gb.open(QIODevice::WriteOnly));
        // Only the é is not ASCII. In GB18030 it is the bytes A8 A6, which are not valid UTF-8, so
        // the file cannot simply be read as UTF-8.
        gb.write(QStringEncoder("GB18030").encode(
            QStringLiteral("BadgeID,EmpName\n20,Wang\n") + QStringLiteral("21,\u00e9\n")));
        // Closed before the import, so that the bytes are on disk when it opens the file.
        gb.close();
        // The file name is queued as the answer to the file dialog, so the import gets its file
        // without a user.
        FileDialogs::queueFileName(gb.fileName());
        look("import encoding", [&] { EmpImport::run(s, empMan); });

        const struct
        {
            const char *what;
            WindowId list;
            // The three editors share one signature, so a single loop can drive them all through a
            // function pointer.
            bool (*edit)(const Session &, QWidget *, EventList &, EditMode);
        } events[] = {
            { "transfer editor", WindowId::DepTransMan, &FrmDepTransEdit::edit },
            { "evaluation editor", WindowId::EvaMan, &FrmEvaEdit::edit },
            { "reward editor", WindowId::PrizeMan, &FrmPrizeEdit::edit },
        };
        for (const auto &e : events) {
            auto *list = listWindow<EventListWindow>(main, e.list);
            QVERIFY(list);
            look(e.what, [&] { e.edit(s, list, *list, EditMode::Add); });
            // Modify needs a record to work on, so it is tried only when the list has rows.
            if (list->rows().count() > 0)
                look(e.what, [&] { e.edit(s, list, *list, EditMode::Modify); });
        }

        auto *userMan = listWindow<FrmUserMan>(main, WindowId::UserMan);
        QVERIFY(userMan);
        look("user editor", [&] { FrmUserEdit::edit(s, userMan, *userMan, EditMode::Add); });
        // Thirteen calls are made in any case, and up to three more when the event lists have
        // rows. The bound therefore holds without the modify calls.
        QVERIFY(dialogs >= 12);

        // The start-up windows are made and shown directly here, not run as modal dialogs, so they
        // need no queued handler.
        auto *login = gui.show(new FrmLogin(gui.settings(), gui.controller()));
        faults << englishFaults(login, QStringLiteral("FrmLogin"));
        auto *database = gui.show(new FrmDatabase(gui.settings(), gui.controller()));
        faults << englishFaults(database, QStringLiteral("FrmDatabase"));
        auto *first = gui.show(new FrmFirstStart(gui.dir()));
        faults << englishFaults(first, QStringLiteral("FrmFirstStart"));

        // A handler still waiting would mean that some dialog expected above never came.
        QCOMPARE(Modal::pending(), 0);
        expectNoFaults(faults);
    }

    // Messages built from parts read in English, whole: a refusal and a question naming a
    // record.
    void messagesInEnglish()
    {
        test::useLanguage(QStringLiteral("en"));
        FrmMain *main = frame();
        auto *depMan = listWindow<FrmDepMan>(main, WindowId::DepMan);
        QVERIFY(depMan);
        // A department of that name under the root exists already.
        depMan->tree()->setCurrentItem(DepTree::find(depMan->tree(), QStringLiteral("a0")));
        Modal::queueHandler([](QDialog *d) {
            TESS_TYPE(d, "txtDep", QStringLiteral("Head office"));
            QVERIFY(TESS_CLICK(d, "Cmd_Ok"));
            // The refusal leaves the dialog open, so it has to be closed here for edit() to
            // return.
            d->reject();
        });
        FrmDepEdit::edit(admin(), depMan, *depMan, EditMode::Add);
        QCOMPARE(MsgBox::recorded().size(), 1);
        QCOMPARE(MsgBox::recorded().first().text, QStringLiteral("Head office already exists."));

        auto *empMan = listWindow<FrmEmpMan>(main, WindowId::EmpMan);
        QVERIFY(empMan);
        QTreeWidget *tree = TESS_CONTROL(QTreeWidget, empMan, "TreeView1");
        tree->setCurrentItem(DepTree::find(tree, QLatin1Char('a') + id(2)));
        TESS_CONTROL(QComboBox, empMan, "ComboState")->setCurrentIndex(0);
        // Queued before the click, because the question is asked during it. The answer is no, so
        // the test is about the wording alone.
        MsgBox::queueAnswer(false);
        QVERIFY(TESS_CLICK(empMan, "Cmd_Del"));
        // The record keeps growing through the case: the refusal above is the first message, this
        // question the second.
        QCOMPARE(MsgBox::recorded().size(), 2);
        QCOMPARE(MsgBox::recorded().last().text,
            QStringLiteral("Do you want to delete employee Li Lei?"));
    }

    // The printed dossier in English: a PDF reader finds no Chinese in it.
    void dossierInEnglish()
    {
        test::useLanguage(QStringLiteral("en"));
        const QString file = QDir(gui.dir()).filePath(QStringLiteral("dossier.pdf"));
        DossierReport report(DbConn::shared(), { id(11) });
        QVERIFY(writeReportPdf(report, programPageHeader(gui.dir()), file));
        QProcess p;
        // The last argument "-" sends the text to standard output, and -layout keeps the lines of
        // the page together.
        p.start(
            QStringLiteral("pdftotext"), { QStringLiteral("-layout"), file, QStringLiteral("-") });
        // False when pdftotext cannot be started or takes longer than 30 seconds, so the case
        // fails on a machine without it.
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // Proves that text was extracted at all. An empty result would otherwise pass the search
        // for Chinese below.
        QVERIFY2(text.contains(QStringLiteral("Li Lei")), qPrintable(text));
        QStringList chinese;
        for (const QString &line : text.split(QLatin1Char('\n'))) {
            if (hasChinese(line))
                chinese << line.trimmed();
        }
        QVERIFY2(chinese.isEmpty(), qPrintable(chinese.join(QLatin1Char('\n'))));
    }

    // With no language chosen the program speaks Chinese, and after English it does again.
    void chineseStaysTheDefault()
    {
        // Must stand before the first useLanguage call, as it tests the state in which none has
        // been chosen.
        QCOMPARE(Language::current(), QStringLiteral("zh_CN"));
        // English comes first, so the second round shows that Chinese returns after a switch and
        // not only at the start.
        for (const QString &language : { QStringLiteral("en"), QStringLiteral("zh_CN") }) {
            test::useLanguage(language);
            // A new main window for each language; the texts are read from windows built after the
            // switch.
            FrmMain *main = frame();
            const bool english = language == QLatin1String("en");
            QCOMPARE(main->menuBar()->actions().first()->text(),
                english ? QStringLiteral("&Records") : QStringLiteral("基本信息管理"));
            QCOMPARE(MsgBox::title(),
                english ? QStringLiteral("Tessaline") : QStringLiteral("操作提示"));
            QCOMPARE(TESS_CONTROL(QToolButton, main, "Department")->text(),
                english ? QStringLiteral("Departments") : QStringLiteral("部门管理"));
            auto *depMan = listWindow<FrmDepMan>(main, WindowId::DepMan);
            QVERIFY(depMan);
            QCOMPARE(depMan->tree()->topLevelItem(0)->text(0),
                english ? QStringLiteral("All departments") : QStringLiteral("部门信息"));
            // Ends this round's main window before the next language is set, so the two never
            // stand side by side.
            delete main;
        }
    }
};

// The cases create widgets, so they need a full QApplication, unlike a test with a core
// application only.
QTEST_MAIN(TestEnglishWindows)
#include "tst_englishwindows.moc"
