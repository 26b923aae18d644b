// Every input control of every window and dialog the program has carries a name a screen
// reader can say, and no two controls of one window share one: the windows of the registry
// as the main window opens them, and the editors, pickers and start-up dialogs through their
// entry points.

#include "Windows.h"
#include "app/FrmDatabase.h"
#include "app/FrmLogin.h"
#include "app/FrmMain.h"
#include "app/SessionController.h"
#include "core/EditMode.h"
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
#include "support/Gui.h"
#include "support/Seed.h"
#include "support/TestDb.h"
#include "users/FrmUserEdit.h"
#include "users/FrmUserMan.h"
#include "widgets/DateBox.h"
#include "widgets/DepTree.h"
#include "widgets/FileDialogs.h"
#include "widgets/Modal.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

using namespace tess;
using tess::test::GuiCase;
using tess::test::Seed;

namespace {

// The controls a user types into, chooses in or moves through.
bool isInput(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
        || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QAbstractSpinBox *>(w) || qobject_cast<const QCheckBox *>(w)
        || qobject_cast<const QRadioButton *>(w) || qobject_cast<const QAbstractItemView *>(w);
}

// A part of another control, which that control speaks for: the text box of a date box or
// of an editable combo box, a combo box's list, a calendar, a grid's headers.
bool isPartOfAnother(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QCalendarWidget *>(p)
            || qobject_cast<const QAbstractItemView *>(p))
            return true;
    }
    return false;
}

// What a screen reader calls `w`. Qt names a control by its accessible name, else by the
// label whose buddy it is. A combo box reports the item it shows as its name on this
// platform, and its caption as the label relation (the labels whose buddy it is); one
// without a caption beside it is named by its accessible name.
QString spokenName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    if (!iface)
        return {};
    if (qobject_cast<QComboBox *>(w)) {
        if (!w->accessibleName().trimmed().isEmpty())
            return w->accessibleName().trimmed();
        QStringList labels;
        for (const auto &[label, relation] : iface->relations(QAccessible::Label))
            labels << label->text(QAccessible::Name).trimmed();
        return labels.join(QLatin1Char(' ')).trimmed();
    }
    return iface->text(QAccessible::Name).trimmed();
}

QString describe(const QWidget *w)
{
    return QStringLiteral("%1 (%2)").arg(
        w->objectName(), QLatin1String(w->metaObject()->className()));
}

// The input controls under `root` that a screen reader cannot tell apart: each one without
// a name, and each name two controls share. Every fault begins with `where`.
QStringList namingFaults(QWidget *root, const QString &where)
{
    QStringList faults;
    // A screen reader says a control's kind with its name: a tick box and a date box of one
    // name are told apart, two text boxes are not.
    QHash<QPair<QString, int>, const QWidget *> named;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (!isInput(w) || isPartOfAnother(w))
            continue;
        const QString name = spokenName(w);
        const QPair<QString, int> key { name,
            int(QAccessible::queryAccessibleInterface(w)->role()) };
        if (name.isEmpty()) {
            faults << QStringLiteral("%1: %2 has no name").arg(where, describe(w));
        } else if (const QWidget *other = named.value(key)) {
            faults << QStringLiteral("%1: %2 and %3 are both named \"%4\"")
                          .arg(where, describe(other), describe(w), name);
        } else {
            named.insert(key, w);
        }
    }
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

int inputCount(QWidget *root)
{
    int n = 0;
    for (QWidget *w : root->findChildren<QWidget *>())
        n += isInput(w) && !isPartOfAnother(w);
    return n;
}

QString id(int n)
{
    return Seed::id(n);
}

} // namespace

class TestAccessibleNames : public QObject
{
    Q_OBJECT

    GuiCase gui;

    // A register with a row of every kind, so every list shows something: 总部(1) › 人事部(2),
    // 张三(11) "001" in 人事部 with a family member, a transfer, an evaluation and a reward of
    // today, and the accounts "Admin" and "clerk" (张三).
    void seedRegister()
    {
        Seed seed(DbConn::shared());
        seed.department(QStringLiteral("总部"), QStringLiteral("0"), {}, id(1));
        seed.department(QStringLiteral("人事部"), id(1), {}, id(2));
        seed.employee(id(2), QStringLiteral("001"), QStringLiteral("张三"), {}, id(11));
        seed.family(id(11), QStringLiteral("张小三"));
        seed.transfer(id(11), id(1), id(2), QDate::currentDate());
        seed.evaluation(id(11), QDate::currentDate(), QStringLiteral("年度考评"), 90, id(11));
        seed.reward(id(11), QDate::currentDate(), 0, QStringLiteral("全勤"));
        seed.user(QStringLiteral("Admin"), HashPassword(QStringLiteral("123456")));
        seed.user(QStringLiteral("clerk"), HashPassword(QStringLiteral("c")), id(11));
    }

    Session admin() const { return gui.session(QStringLiteral("Admin")); }

    FrmMain *frame()
    {
        auto *main = new FrmMain(admin(), gui.settings(), programWindows());
        main->resize(1024, 768);
        return gui.show(main);
    }

    // The list window `id` as the frame opens it, of class T.
    template <class T> T *listWindow(FrmMain *main, WindowId id)
    {
        QWidget *w = main->showWindow(id);
        gui.adopt(w);
        T *list = dynamic_cast<T *>(w);
        if (!list)
            qWarning("window %d is no %s", int(id), T::staticMetaObject.className());
        return list;
    }

    // Runs `open`, which opens one dialog through the Modal seam, and walks that dialog while
    // it is shown; the faults found, or a fault saying the dialog did not open. A dialog
    // `withInputs` must have input controls to walk.
    static QStringList walkDialog(
        const QString &what, const std::function<void()> &open, bool withInputs = true)
    {
        QStringList faults;
        bool walked = false;
        Modal::queueHandler([&](QDialog *d) {
            walked = true;
            if (withInputs && inputCount(d) == 0)
                faults << QStringLiteral("%1: no input control found").arg(what);
            faults << namingFaults(d,
                QStringLiteral("%1 (%2)").arg(what, QLatin1String(d->metaObject()->className())));
        });
        open();
        if (!walked) {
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
        gui.init();
        seedRegister();
    }
    void cleanup() { gui.cleanup(); }

    // The walk itself: what it must find in a small form, and what it must let pass.
    void walkFindsControlsAScreenReaderCannotTellApart()
    {
        QWidget form;
        auto *layout = new QGridLayout(&form);
        auto add = [&](const QString &caption, QWidget *control, bool buddy) {
            const int row = layout->rowCount();
            auto *label = new QLabel(caption);
            if (buddy)
                label->setBuddy(control);
            layout->addWidget(label, row, 0);
            layout->addWidget(control, row, 1);
            return control;
        };
        auto named = [](QWidget *w, const char *name) {
            w->setObjectName(QLatin1String(name));
            return w;
        };
        add(QStringLiteral("姓名"), named(new QLineEdit, "byBuddy"), true);
        add(QStringLiteral("性别"), named(new QComboBox, "comboByBuddy"), true);
        add(QStringLiteral("民族"), named(new QLineEdit, "captionNotItsBuddy"), false);
        auto *filled = new QComboBox;
        filled->addItems({ QStringLiteral("在职人员") });
        add(QStringLiteral("状态"), named(filled, "comboShowingAnItem"), false);
        add(QStringLiteral("部门"), named(new QTreeWidget, "treeByBuddy"), true);
        auto *grid = named(new QTableView, "gridWithName");
        grid->setAccessibleName(QStringLiteral("家庭成员"));
        layout->addWidget(grid);
        add(QStringLiteral("到岗日期"), named(new DateBox, "dateBox"), true);
        auto *bare = named(new DateBox, "bareDateBox");
        bare->findChild<QCheckBox *>()->setObjectName(QStringLiteral("bareCheck"));
        bare->findChild<QDateEdit *>()->setObjectName(QStringLiteral("bareDate"));
        layout->addWidget(bare);
        add(QStringLiteral("年"), named(new QLineEdit, "first"), true);
        add(QStringLiteral("年"), named(new QLineEdit, "second"), true);
        // A tick box with its caption and the date it switches on, named alike.
        layout->addWidget(named(new QCheckBox(QStringLiteral("起始日期")), "tickWithCaption"));
        auto *from = named(new QDateEdit, "dateNamedLikeItsTick");
        from->setAccessibleName(QStringLiteral("起始日期"));
        layout->addWidget(from);
        auto *group = new QGroupBox(QStringLiteral("查询条件"));
        auto *inGroup = new QVBoxLayout(group);
        inGroup->addWidget(named(new QLineEdit, "groupA"));
        inGroup->addWidget(named(new QLineEdit, "groupB"));
        layout->addWidget(group);
        form.show();

        QStringList faults = namingFaults(&form, QStringLiteral("form"));
        faults.sort();
        QCOMPARE(faults,
            QStringList({
                QStringLiteral("form: bareCheck (QCheckBox) has no name"),
                QStringLiteral("form: bareDate (QDateEdit) has no name"),
                QStringLiteral("form: captionNotItsBuddy (QLineEdit) has no name"),
                QStringLiteral("form: comboShowingAnItem (QComboBox) has no name"),
                QStringLiteral(
                    "form: first (QLineEdit) and second (QLineEdit) are both named \"年\""),
                QStringLiteral("form: groupA (QLineEdit) and groupB (QLineEdit) are both named "
                               "\"查询条件\""),
                QStringLiteral("form: treeByBuddy (QTreeWidget) has no name"),
            }));
        // What the named ones are called: their captions, the date box's two parts after its.
        const auto *box = form.findChild<DateBox *>(QStringLiteral("dateBox"));
        QCOMPARE(spokenName(box->dateEdit()), QStringLiteral("到岗日期"));
        QCOMPARE(spokenName(box->checkBox()), QStringLiteral("填写到岗日期"));
        QCOMPARE(spokenName(form.findChild<QWidget *>(QStringLiteral("byBuddy"))),
            QStringLiteral("姓名"));
        QCOMPARE(spokenName(form.findChild<QWidget *>(QStringLiteral("comboByBuddy"))),
            QStringLiteral("性别"));
    }

    // The list windows and dialogs of the registry, opened as the main window opens them, and
    // the main window itself.
    void everyWindowOfTheRegistry()
    {
        FrmMain *main = frame();
        QStringList faults = namingFaults(main, QStringLiteral("FrmMain"));
        const WindowRegistry windows = programWindows();
        QVERIFY(!windows.ids().isEmpty());
        int walked = 0;
        for (WindowId id : windows.ids()) {
            const QString what = QStringLiteral("window %1").arg(int(id));
            if (windows.kind(id) == WindowKind::Modal) {
                // The backup window has buttons only.
                faults << walkDialog(
                    what, [&] { main->showWindow(id); }, false);
                ++walked;
                continue;
            }
            QWidget *w = main->showWindow(id);
            if (!w) {
                faults << QStringLiteral("%1 did not open").arg(what);
                continue;
            }
            gui.adopt(w);
            if (inputCount(w) == 0)
                faults << QStringLiteral("%1: no input control found").arg(what);
            faults << namingFaults(w,
                QStringLiteral("%1 (%2)").arg(what, QLatin1String(w->metaObject()->className())));
            ++walked;
        }
        QCOMPARE(walked, windows.ids().size());
        expectNoFaults(faults);
    }

    // The editors and pickers through their entry points (each opened from its list window
    // where it has one), and the start-up's connection settings and login dialogs.
    void everyEditorPickerAndStartDialog()
    {
        FrmMain *main = frame();
        const Session s = admin();
        QStringList faults;
        int dialogs = 0;
        auto walk = [&](const char *what, const std::function<void()> &open) {
            faults << walkDialog(QLatin1String(what), open);
            ++dialogs;
        };

        auto *depMan = listWindow<FrmDepMan>(main, WindowId::DepMan);
        QVERIFY(depMan);
        depMan->tree()->setCurrentItem(DepTree::find(depMan->tree(), QLatin1Char('a') + id(2)));
        walk("department editor", [&] { FrmDepEdit::edit(s, depMan, *depMan, EditMode::Add); });
        walk("department picker", [&] { FrmDepSel::pick(s, depMan); });

        auto *empMan = listWindow<FrmEmpMan>(main, WindowId::EmpMan);
        QVERIFY(empMan);
        walk("employee editor", [&] { FrmEmpEdit::edit(s, empMan, *empMan, EditMode::Add); });
        walk("family member editor",
            [&] { FrmFamilyEdit::edit(s, empMan, *empMan, EditMode::Add); });
        walk("employee picker", [&] { FrmEmpSel::pick(s, empMan); });
        walk("import report", [&] { FrmImportReport::show(s, empMan, Import::Result {}); });
        // The import asks for the encoding of a text file that is not UTF-8.
        QFile gb(QDir(gui.dir()).filePath(QStringLiteral("gb.csv")));
        QVERIFY(gb.open(QIODevice::WriteOnly));
        gb.write(QStringEncoder("GB18030").encode(QStringLiteral("工号,姓名\n20,欧阳娜\n")));
        gb.close();
        FileDialogs::queueFileName(gb.fileName());
        walk("import encoding", [&] { EmpImport::run(s, empMan); });

        const struct
        {
            const char *what;
            WindowId list;
            bool (*edit)(const Session &, QWidget *, EventList &, EditMode);
        } events[] = {
            { "transfer editor", WindowId::DepTransMan, &FrmDepTransEdit::edit },
            { "evaluation editor", WindowId::EvaMan, &FrmEvaEdit::edit },
            { "reward editor", WindowId::PrizeMan, &FrmPrizeEdit::edit },
        };
        for (const auto &e : events) {
            auto *list = listWindow<EventListWindow>(main, e.list);
            QVERIFY(list);
            walk(e.what, [&] { e.edit(s, list, *list, EditMode::Add); });
        }

        auto *userMan = listWindow<FrmUserMan>(main, WindowId::UserMan);
        QVERIFY(userMan);
        walk("user editor", [&] { FrmUserEdit::edit(s, userMan, *userMan, EditMode::Add); });
        QCOMPARE(dialogs, 11);

        auto *login = gui.show(new FrmLogin(gui.settings(), gui.controller()));
        faults << namingFaults(login, QStringLiteral("FrmLogin"));
        auto *database = gui.show(new FrmDatabase(gui.settings(), gui.controller()));
        faults << namingFaults(database, QStringLiteral("FrmDatabase"));
        QVERIFY(inputCount(login) > 0 && inputCount(database) > 0);

        QCOMPARE(Modal::pending(), 0);
        expectNoFaults(faults);
    }
};

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
