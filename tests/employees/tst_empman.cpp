/*
 * Checks the employee window as a user sees it: the department tree picks the list, the list picks
 * the detail labels, the family grid and the photo. Each test gets fresh rows and opens its own
 * window, clicks through it, and compares labels, lists, recorded messages and stored rows.
 * Changes by other users are imitated by writing to the database behind the window, on the shared
 * connection or on a second one. The photo arrives after the fields, so a test has to wait for it
 * with photoSettled() before looking at the box once the selection has moved. Dialog answers are
 * queued before the click that needs them.
 */
#include "EmpFixture.h"

#include "Windows.h"
#include "core/Const.h"
#include "data/DbConn.h"
#include "data/Error.h"
#include "data/RowSet.h"
#include "employees/FrmEmpMan.h"
#include "employees/PhotoLoader.h"
#include "support/Gui.h"
#include "support/TestDb.h"
#include "widgets/FileDialogs.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"
#include "widgets/PhotoView.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace tess;
using namespace emptest;

namespace {

// Gives the encoded bytes of a one-coloured picture, so a test can recognise a photo by its
// colour. With grain each pixel gets an added brightness from 0 to grain - 1, the same for all
// three channels, which makes the file compress badly and grow large.
QByteArray jpeg(const QSize &size, const QColor &colour = Qt::blue, int grain = 0)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    // Grain makes a photo of a camera's size in bytes (and one the box decodes while it
    // arrives).
    if (grain) {
        // A fixed start value gives the same noise in each run. The arithmetic wraps at 32 bits,
        // which is well defined for an unsigned type.
        quint32 seed = 17;
        for (int y = 0; y < size.height(); ++y) {
            // Reading a scan line as QRgb values holds because the image was made as Format_RGB32,
            // with 32 bits for each pixel.
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < size.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                // The top byte gives 0 to 255 and the remainder brings it under grain. With grain
                // 90 and the colour (200, 0, 0), a value of 70 makes (255, 70, 70): red is capped
                // at 255, the others stay at 89 or less.
                const int g = int(seed >> 24) % grain;
                line[x] = qRgb(qMin(255, qRed(line[x]) + g), qMin(255, qGreen(line[x]) + g),
                    qMin(255, qBlue(line[x]) + g));
            }
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 95 keeps the noise, and with it the size in bytes; -1 leaves the choice to Qt's
    // default.
    image.save(&buffer, "JPG", grain ? 95 : -1);
    return bytes;
}

// The colour of the middle of a picture.
QRgb middleOf(const QImage &image)
{
    return image.pixel(image.width() / 2, image.height() / 2);
}

} // namespace

// Sales(1), on the staff: "10" 甲 (every field, three family members), "9" 乙 (superior 甲),
//   "8" 丙 (superior gone); left (state 4): "7" 丁.
//   East(2): nobody.
class TestEmpMan : public QObject
{
    Q_OBJECT

    tess::test::GuiCase gui;
    // Becomes null when the window is destroyed, so cleanup() can tell that no test leaves one
    // behind.
    QPointer<FrmEmpMan> man;

    DbConn &conn() { return DbConn::shared(); }
    int count(const QString &sql, const QVariantList &params = {})
    {
        return conn().scalar(sql, params).toInt();
    }
    QString label(const char *name) { return TESS_CONTROL(QLabel, man, name)->text(); }
    QStringList family()
    {
        // One line a member, "name age", with " *" on the current one. The mark comes from the
        // record set's current row and not from the grid's selection, so it also shows that the
        // two move together. A member without an age leaves a trailing space: "儿子 ", or "儿子  *"
        // when current.
        QStringList lines;
        auto *model = man->familyGrid()->model();
        for (int r = 0; r < model->rowCount(); ++r) {
            QString line = model->index(r, 0).data().toString() + QLatin1Char(' ')
                + model->index(r, 2).data().toString();
            if (man->rsFamily().currentRow() == r)
                line += QStringLiteral(" *");
            lines << line;
        }
        return lines;
    }
    // Leaves the tree as it is after loading, with the root selected and no employee shown.
    void open() { man = gui.show(new FrmEmpMan(gui.session())); }
    // The photo is read and decoded beside the window: until it is in the box.
    bool photoSettled() { return QTest::qWaitFor([&] { return !man->photoPending(); }, 10000); }
    void openSales()
    {
        open();
        clickItem(man->tree(), depNode(man->tree(), id(1)));
    }
    // A right click as the window system delivers it: the press and release, then the
    // context menu request.
    void rightClickPhoto(const QPoint &at = { 5, 7 })
    {
        // A simulated click brings no context menu request with it, so the request is sent
        // separately. It lives on the stack, which sendEvent() allows because it has finished with
        // the event when it returns.
        QTest::mouseClick(man->photo(), Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, man->photo()->mapToGlobal(at));
        QApplication::sendEvent(man->photo(), &request);
    }

private Q_SLOTS:
    void initTestCase() { TESS_REQUIRE_BACKEND(); }
    void init()
    {
        gui.init();
        tess::test::Seed seed(conn());
        // Sales hangs under the root and East under Sales. East stays without employees, for the
        // tests that need an empty list.
        seed.department(QStringLiteral("Sales"), QStringLiteral("0"), {}, id(1));
        seed.department(QStringLiteral("East"), id(1), {}, id(2));
        // 甲 has a value for each label of the panel except the superior, and a position that looks
        // like markup, to show that stored text is not rendered.
        seed.employee(id(1), QStringLiteral("10"), QStringLiteral("甲"),
            { { "Sex", QStringLiteral("女") }, { "Birth", QStringLiteral("1980-02-29") },
                { "Nationality", QStringLiteral("汉") },
                { "Political_Party", QStringLiteral("群众") },
                { "Family_Place", QStringLiteral("江苏") },
                { "Culture_Level", QStringLiteral("本科") },
                { "Office_phone", QStringLiteral("010-1") }, { "Mobile", QStringLiteral("139") },
                { "Files_Keep_Org", QStringLiteral("人才中心") },
                { "Graduate_Academy", QStringLiteral("南大") },
                { "Marital_Condition", QStringLiteral("已婚") },
                { "Id_Card", QStringLiteral("32010219800229001X") },
                { "Hukou", QStringLiteral("南京") }, { "HireDate", QStringLiteral("2001-07-01") },
                { "Position1", QStringLiteral("<b>会计</b>") }, { "Title", QStringLiteral("主管") },
                { "BankName", QStringLiteral("工行") }, { "Salary", 3500.5 },
                { "AccountNo", QStringLiteral("6222") } },
            id(10));
        seed.employee(
            id(1), QStringLiteral("9"), QStringLiteral("乙"), { { "UpperId", id(10) } }, id(11));
        // No employee has the key id(99), so the superior's name cannot be found.
        seed.employee(
            id(1), QStringLiteral("8"), QStringLiteral("丙"), { { "UpperId", id(99) } }, id(12));
        // State 4 keeps 丁 out of the list shown at first; choosing index 3 in the state box brings
        // him up.
        seed.employee(id(1), QStringLiteral("7"), QStringLiteral("丁"), { { "State", 4 } }, id(13));
        seed.family(id(10), QStringLiteral("母亲"), { { "Age", 60 } });
        seed.family(id(10), QStringLiteral("父亲"), { { "Age", 62 } });
        // Without an age, to cover an empty cell in the family grid.
        seed.family(id(10), QStringLiteral("儿子"));
    }
    void cleanup()
    {
        gui.cleanup();
        QVERIFY(!man);
    }

    void opensFromTheRegistry()
    {
        QCOMPARE(programWindows().kind(WindowId::EmpMan), WindowKind::FrameChild);
        QWidget *w = programWindows().create(WindowId::EmpMan, gui.session());
        // The cast gives null for a window of another class, which the next line catches before
        // the pointer is used.
        man = qobject_cast<FrmEmpMan *>(w);
        QVERIFY(man);
        // The window did not come from gui.show(), so it is handed to the fixture here and goes
        // away in cleanup() like the others.
        gui.adopt(man);
        QCOMPARE(man->windowTitle(), QStringLiteral("员工信息管理"));
        // The first entry is spelled out as a std::pair because the braced entries after it give
        // the compiler no type to deduce.
        for (auto [name, text] : { std::pair { "Cmd_Add", "添加员工" }, { "Cmd_Modi", "修改资料" },
                 { "Cmd_Del", "删除员工" }, { "Cmd_FamAdd", "添 加" }, { "Cmd_FamModi", "修 改" },
                 { "Cmd_FamDel", "删 除" }, { "Cmd_Back", "返  回" } })
            QCOMPARE(TESS_CONTROL(QPushButton, man, name)->text(), QString::fromUtf8(text));
        auto *tabs = TESS_CONTROL(QTabWidget, man, "SSTab1");
        QCOMPARE(tabs->tabText(0), QStringLiteral("基本信息"));
        QCOMPARE(tabs->tabText(1), QStringLiteral("社会关系"));
        QStringList captions;
        for (int c = 0; c < 5; ++c)
            captions << man->familyGrid()->model()->headerData(c, Qt::Horizontal).toString();
        // The extra parentheses keep the commas of the list from being taken as separate macro
        // arguments.
        QCOMPARE(captions, (QStringList { "姓名", "性别", "年龄", "与本人关系", "工作单位" }));
        // The fixed window leaves the detail panel room for all its pairs and the photo, so
        // no value runs under the photo or the next caption.
        man->show();
        auto *frame = TESS_CONTROL(QFrame, man, "Frame1");
        QVERIFY(frame->width() >= frame->layout()->minimumSize().width());
        QVERIFY(frame->height() >= frame->layout()->minimumSize().height());
        QVERIFY(man->photo()->geometry().left()
            >= TESS_CONTROL(QLabel, man, "Lbl_EmpName")->geometry().right());
    }

    void loadFailureIsPassedToTheCaller()
    {
        // Without its table the window cannot load. The exception has to come out of create()
        // itself, so that the caller and not the window decides what to tell the user.
        conn().exec(QStringLiteral("DROP TABLE Employees"));
        QVERIFY_THROWS_EXCEPTION(DbError, programWindows().create(WindowId::EmpMan, gui.session()));
    }

    void rootAndEmptyDepartmentsRefuseEveryCommand_data()
    {
        // 0 means no click at all, which leaves the root selected; any other number is passed to
        // id() to find the department to click.
        QTest::addColumn<int>("dep");
        QTest::newRow("root at load") << 0;
        QTest::newRow("a department without employees") << 2;
    }
    void rootAndEmptyDepartmentsRefuseEveryCommand()
    {
        QFETCH(int, dep);
        open();
        if (dep)
            clickItem(man->tree(), depNode(man->tree(), id(dep)));
        QCOMPARE(listLines(man->list()), QStringList {});
        QCOMPARE(label("Lbl_BadgeID"), QString());
        QVERIFY(!man->photo()->hasPicture());
        QCOMPARE(man->familyGrid()->model()->rowCount(), 0);
        // A department takes new employees; the root does not.
        if (dep)
            Modal::queueHandler([](QDialog *d) { TESS_CLICK(d, "Cmd_Cancel"); });
        // Each button is pressed in turn, and a refusal must come as a message, not as an edit
        // dialog. Adding in an empty department is the exception: it opens a dialog, which the
        // handler above cancels.
        for (const char *button :
            { "Cmd_Add", "Cmd_Modi", "Cmd_Del", "Cmd_FamAdd", "Cmd_FamModi", "Cmd_FamDel" })
            QVERIFY(TESS_CLICK(man, button));
        // The five refusals common to both cases, in the order of the buttons. The root adds one
        // for Cmd_Add, so it ends with 6 messages and no dialog, East with 5 messages and one
        // dialog.
        QStringList expected { "没有可修改的记录", "没有可删除的记录", "没有员工信息",
            "没有可修改的记录", "没有可删除的记录" };
        if (!dep)
            expected.prepend(QStringLiteral("请选择所属部门"));
        QCOMPARE(MsgBox::recordedTexts(), expected);
        QCOMPARE(Modal::recorded().size(), dep ? 1 : 0);
    }

    void listAndDetailFollowTreeStateAndClicks()
    {
        openSales();
        // Badges in text order, the first selected and shown.
        QCOMPARE(listLines(man->list()), (QStringList { "10 甲 *", "8 丙", "9 乙" }));
        // Label names and expected texts side by side. The labels do not all bear the name of
        // their column: Lbl_Bank shows BankName and Lbl_Account shows AccountNo.
        const std::pair<const char *, const char *> shown[] = {
            { "Lbl_BadgeID", "10" },
            { "Lbl_EmpName", "甲" },
            { "Lbl_Sex", "女" },
            { "Lbl_Birth", "1980-02-29" },
            { "Lbl_Nationality", "汉" },
            { "Lbl_Political_Party", "群众" },
            { "Lbl_Family_Place", "江苏" },
            { "Lbl_Culture_Level", "本科" },
            { "Lbl_OfficePhone", "010-1" },
            { "Lbl_Mobile", "139" },
            { "Lbl_Files_Keep_Org", "人才中心" },
            { "Lbl_Graduate_Academy", "南大" },
            { "Lbl_Marital_Condition", "已婚" },
            { "Lbl_Id_Card", "32010219800229001X" },
            { "Lbl_Upper", "" },
            { "Lbl_Hukou", "南京" },
            { "Lbl_HireDate", "2001-07-01" },
            { "Lbl_Position", "<b>会计</b>" },
            { "Lbl_Title", "主管" },
            { "Lbl_Bank", "工行" },
            { "Lbl_Salary", "3500.5" },
            { "Lbl_Account", "6222" },
        };
        for (const auto &[name, text] : shown)
            QCOMPARE(label(name), QString::fromUtf8(text));
        // Stored text is shown as text, never as markup.
        QCOMPARE(TESS_CONTROL(QLabel, man, "Lbl_Position")->textFormat(), Qt::PlainText);
        QCOMPARE(family(), (QStringList { "母亲 60 *", "父亲 62", "儿子 " }));

        // Row 2 is 乙, because badges sort as text: "10", "8", "9".
        clickRow(man->list(), 2);
        QCOMPARE(label("Lbl_EmpName"), QStringLiteral("乙"));
        QCOMPARE(label("Lbl_Upper"), QStringLiteral("甲"));
        // Birth and salary were never set for 乙. They must come out blank, neither left over from
        // 甲 nor shown as a zero.
        QCOMPARE(label("Lbl_Birth"), QString());
        QCOMPARE(label("Lbl_Salary"), QString());
        QCOMPARE(family(), QStringList {});
        clickRow(man->list(), 1);
        QCOMPARE(label("Lbl_EmpName"), QStringLiteral("丙"));
        QCOMPARE(label("Lbl_Upper"), QString()); // the superior is gone

        man->states()->setCurrentIndex(3);
        QCOMPARE(listLines(man->list()), QStringList { "7 丁 *" });
        QCOMPARE(label("Lbl_EmpName"), QStringLiteral("丁"));
        man->states()->setCurrentIndex(0);
        // Going back to the first state lists and selects from the top again, so 甲 and all three
        // family members return.
        QCOMPARE(listLines(man->list()), (QStringList { "10 甲 *", "8 丙", "9 乙" }));
        QCOMPARE(family().size(), 3);
    }

    // "刷 新" and F5 read the tree, the list, the details and the family again: what another
    // desk renamed, added and changed shows, and the department, the employee and the family
    // member shown stay selected.
    void refreshShowsWhatOtherDesksSaved_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("F5") << true;
        QTest::newRow("button") << false;
    }
    void refreshShowsWhatOtherDesksSaved()
    {
        QFETCH(bool, byKey);
        openSales();
        QCOMPARE(TESS_CONTROL(QPushButton, man, "Cmd_Refresh")->text(), QStringLiteral("刷 新"));
        clickRow(man->list(), 1); // 丙
        clickRow(man->list(), 0); // 甲
        // Away from the first row on purpose: a refresh that fell back to the top would otherwise
        // look the same as one that kept the member.
        man->familyGrid()->selectRow(1);
        QCOMPARE(family(), (QStringList { "母亲 60", "父亲 62 *", "儿子 " }));

        // A second connection with the same settings plays the other desk. The window gets no word
        // of what is written here until it is refreshed.
        DbConn other(QStringLiteral("other"));
        other.open(gui.db().backend(), gui.db().settings(), gui.db().programDir());
        tess::test::Seed(other).employee(id(1), QStringLiteral("11"), QStringLiteral("戊"));
        other.exec(
            QStringLiteral("UPDATE Departments SET DepName = 'Sales2' WHERE DepId = ?"), { id(1) });
        other.exec(
            QStringLiteral("UPDATE Employees SET Mobile = '138' WHERE EmpId = ?"), { id(10) });
        other.exec(QStringLiteral("UPDATE Family SET Age = 63 WHERE Name = ?"),
            { QStringLiteral("父亲") });
        QVERIFY(tess::test::refreshWindow(man, man->list(), byKey));

        QVERIFY(man && man->isVisible());
        QCOMPARE(man->tree()->currentItem()->text(0), QStringLiteral("Sales2"));
        // The new badge "11" sorts between "10" and "8", so the rows below it move down by one
        // while 甲 stays selected.
        QCOMPARE(listLines(man->list()), (QStringList { "10 甲 *", "11 戊", "8 丙", "9 乙" }));
        QCOMPARE(label("Lbl_Mobile"), QStringLiteral("138"));
        // The same member is still current and shows the new age, so the row was found again and
        // read again.
        QCOMPARE(family(), (QStringList { "母亲 60", "父亲 63 *", "儿子 " }));
        QVERIFY(MsgBox::recorded().isEmpty());

        // The employee shown was deleted meanwhile: the first one is shown instead.
        clickRow(man->list(), 3); // 乙
        // id(11) is the key of 乙, whose badge is "9". The employee with badge "11" is 戊, who stays
        // in the list.
        other.exec(QStringLiteral("DELETE FROM Employees WHERE EmpId = ?"), { id(11) });
        QVERIFY(tess::test::refreshWindow(man, man->list(), byKey));
        QCOMPARE(listLines(man->list()), (QStringList { "10 甲 *", "11 戊", "8 丙" }));
        QCOMPARE(label("Lbl_EmpName"), QStringLiteral("甲"));
    }

    void employeeDeletedElsewhereShowsAnEmptyPanel()
    {
        openSales();
        // The window is not told, so its list still offers 乙 in row 2. Clicking a row whose record
        // is gone must empty the panel without a message.
        conn().exec(QStringLiteral("DELETE FROM Employees WHERE EmpId = ?"), { id(11) });
        clickRow(man->list(), 2);
        QCOMPARE(label("Lbl_BadgeID"), QString());
        QCOMPARE(label("Lbl_EmpName"), QString());
        QCOMPARE(MsgBox::recordedTexts(), QStringList {});
    }

    void deleteEmployee()
    {
        openSales();
        // The list's model stays consistent through every removal and relist below.
        QAbstractItemModelTester tester(
            man->list()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Each row carries "b" + EmpId as its key.
        QCOMPARE(EmpList::keyAt(man->list(), 0), QStringLiteral("b") + id(10));
        // First the answer no: the question names the employee, and nothing may be deleted.
        MsgBox::queueAnswer(false);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { "确实要删除员工 甲 的信息吗？" });
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Family")), 3);

        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(
            count(QStringLiteral("SELECT COUNT(*) FROM Employees WHERE EmpId = ?"), { id(10) }), 0);
        // All three family members belonged to 甲 and must go with the employee, so the whole table
        // is empty.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Family")), 0);
        // The item that took its place is selected and shown.
        QCOMPARE(listLines(man->list()), (QStringList { "8 丙 *", "9 乙" }));
        QCOMPARE(label("Lbl_EmpName"), QStringLiteral("丙"));

        // The last item: the new last one is selected.
        clickRow(man->list(), 1);
        // Row 1 was the last one, so there is no following row to take over and the selection
        // moves up to 丙.
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(listLines(man->list()), QStringList { "8 丙 *" });
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(listLines(man->list()), QStringList {});
        QCOMPARE(label("Lbl_BadgeID"), QString());
        QCOMPARE(man->familyGrid()->model()->rowCount(), 0);
        // 丁 belongs to the same department but to another state, so emptying the first list must
        // not have touched him.
        man->states()->setCurrentIndex(3);
        QCOMPARE(listLines(man->list()), QStringList { "7 丁 *" });
    }

    void deleteThatFailsHalfWayChangesNothing()
    {
        openSales();
        // Deleting an employee needs this table too, so the delete fails on it. Whatever was
        // already removed must come back, which is why the family rows are counted as well as the
        // employees.
        conn().exec(QStringLiteral("DROP TABLE Evaluation"));
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        QCOMPARE(MsgBox::recorded().size(), 2); // the question, then the failure
        QCOMPARE(MsgBox::recorded().at(1).kind, MsgBox::Kind::Warning);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Family")), 3);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Employees")), 4);
        QCOMPARE(listLines(man->list()), (QStringList { "10 甲 *", "8 丙", "9 乙" }));
        QCOMPARE(label("Lbl_EmpName"), QStringLiteral("甲"));
    }

    // Another desk renamed the employee after the list showed it: the delete keeps the
    // employee, says so in a delete's words, and the list shows the employee as it is now.
    void deleteOfAnEmployeeAnotherDeskChangedKeepsIt()
    {
        openSales();
        DbConn other(QStringLiteral("other"));
        other.open(gui.db().backend(), gui.db().settings(), gui.db().programDir());
        // Changed after the window read the row, so what the window holds no longer matches the
        // stored record when the delete is tried.
        other.exec(
            QStringLiteral("UPDATE Employees SET EmpName = '甲二' WHERE EmpId = ?"), { id(10) });
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_Del"));
        const QStringList texts = MsgBox::recordedTexts();
        QCOMPARE(texts.size(), 2);
        QCOMPARE(MsgBox::recorded().at(1).kind, MsgBox::Kind::Warning);
        // Only the start is fixed; the text goes on with the record as it is now, so the new name
        // has to appear in it. The wording for a failed save must not.
        QVERIFY2(texts.at(1).startsWith(QStringLiteral("该记录已被其他用户修改，没有删除。")),
            qPrintable(texts.at(1)));
        QVERIFY(texts.at(1).contains(QStringLiteral("甲二")));
        QVERIFY(!texts.at(1).contains(QStringLiteral("没有保存")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Employees")), 4);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Family")), 3);
        // The window has read the list again by itself, with no refresh asked for, and keeps the
        // employee selected under the new name.
        QCOMPARE(listLines(man->list()), (QStringList { "10 甲二 *", "8 丙", "9 乙" }));
        QCOMPARE(label("Lbl_EmpName"), QStringLiteral("甲二"));
        other.close();
    }

    void deleteFamilyMembers()
    {
        openSales();
        // The first member is current here, and answering no must leave all three.
        MsgBox::queueAnswer(false);
        QVERIFY(TESS_CLICK(man, "Cmd_FamDel"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList { "确实要删除当前记录吗?" });
        QCOMPARE(family().size(), 3);
        // A row in the middle: the following row becomes current.
        man->familyGrid()->selectRow(1);
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_FamDel"));
        // Two spaces before the mark: one ends the name, the age after it is empty, and the mark
        // brings its own.
        QCOMPARE(family(), (QStringList { "母亲 60", "儿子  *" }));
        // The last row: the new last row.
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_FamDel"));
        QCOMPARE(family(), QStringList { "母亲 60 *" });
        MsgBox::queueAnswer(true);
        QVERIFY(TESS_CLICK(man, "Cmd_FamDel"));
        QCOMPARE(family(), QStringList {});
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Family")), 0);
    }

    void photoMenuShowsOnlyForASelectedEmployee()
    {
        open();
        // With the root selected there is no employee whose photo could be set, so the right click
        // must open nothing.
        rightClickPhoto();
        QVERIFY(!man->photoMenu()->isVisible());
        clickItem(man->tree(), depNode(man->tree(), id(1)));
        rightClickPhoto({ 5, 7 });
        QVERIFY(man->photoMenu()->isVisible());
        // The menu is a child widget, so its position counts from its parent's corner. The click
        // point is mapped from the photo to that parent before the two are compared.
        const QPoint expected = man->photo()->mapTo(man->photoMenu()->parentWidget(), QPoint(5, 7));
        QCOMPARE(man->photoMenu()->pos(), expected);
        auto *set = TESS_CONTROL(QLabel, man, "Lbl_SetPhoto");
        auto *del = TESS_CONTROL(QLabel, man, "Lbl_DelPhoto");
        QCOMPARE(set->text(), QStringLiteral("设置照片..."));
        QCOMPARE(del->text(), QStringLiteral("删除照片..."));
        // Bold marks the entry under the mouse. The first one starts out bold, and moving over the
        // other has to pass the mark on, so that never both are bold.
        QVERIFY(set->font().bold());
        QVERIFY(!del->font().bold());
        QTest::mouseMove(del, QPoint(3, 3));
        QVERIFY(!set->font().bold());
        QVERIFY(del->font().bold());
        QTest::mouseMove(set, QPoint(3, 3));
        QVERIFY(set->font().bold());
        QVERIFY(!del->font().bold());
        // Any other button hides it.
        QTest::mouseClick(man->photo(), Qt::LeftButton, {}, QPoint(5, 5));
        QVERIFY(!man->photoMenu()->isVisible());
    }

    // "工号" and "姓名" share the list's real width, half each.
    void listColumnsShareTheListWidth()
    {
        openSales();
        // Lets pending resizes run first, so the viewport has its final width when it is measured.
        QApplication::processEvents();
        QTreeView *list = man->list();
        const int width = list->viewport()->width();
        QVERIFY(width > 150);
        // One pixel of tolerance covers odd widths: 201 splits into 100 and 101.
        QVERIFY(qAbs(list->header()->sectionSize(0) - width / 2) <= 1);
        QVERIFY(qAbs(list->header()->sectionSize(1) - (width - width / 2)) <= 1);
    }

    // The photo takes its own right click: the detail panel's menu ("查看修改记录") stays
    // closed, while a right click elsewhere on the panel opens it.
    void rightClickOnThePhotoOpensOnlyItsMenu()
    {
        openSales();
        rightClickPhoto();
        QVERIFY(man->photoMenu()->isVisible());
        QVERIFY(!man->detailMenu()->isVisible());
        auto *badge = TESS_CONTROL(QLabel, man, "Lbl_BadgeID");
        // Sent to a label inside the panel. A context menu request the label does not take goes on
        // to its parents, which is how the panel comes to open its own menu; the photo must stop
        // that for its clicks.
        QContextMenuEvent request(
            QContextMenuEvent::Mouse, QPoint(2, 2), badge->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(badge, &request);
        QVERIFY(man->detailMenu()->isVisible());
        man->detailMenu()->close();
        // Opened at the photo's far corner, the menu still shows whole.
        QWidget *menu = man->photoMenu();
        // Opened right at the click point, the menu would reach beyond its parent's edge, so it
        // has to be moved back inside.
        rightClickPhoto(QPoint(man->photo()->width() - 2, man->photo()->height() - 2));
        QVERIFY(menu->isVisible());
        QVERIFY(menu->parentWidget()->rect().contains(menu->geometry()));
    }

    void setAndDeletePhoto()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("face.jpg"));
        const QByteArray bytes = jpeg({ 300, 400 });
        {
            // The inner block closes the file, so the bytes are written out before the window
            // reads them.
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        openSales();
        const QString before = QDir::currentPath();
        // A file left in the working directory would land in this folder, where the listing
        // further down expects nothing but face.jpg.
        QVERIFY(QDir::setCurrent(dir.path()));
        auto *set = TESS_CONTROL(QLabel, man, "Lbl_SetPhoto");
        auto *del = TESS_CONTROL(QLabel, man, "Lbl_DelPhoto");

        // Cancelled: nothing changes.
        rightClickPhoto();
        // An empty name stands for a cancelled dialog. The menu closes all the same, and the photo
        // column stays null.
        FileDialogs::queueFileName(QString());
        QTest::mouseClick(set, Qt::LeftButton);
        QVERIFY(!man->photoMenu()->isVisible());
        QCOMPARE(FileDialogs::recorded().size(), 1);
        QCOMPARE(FileDialogs::recorded().first().filter,
            QStringLiteral("BMP文件(*.bmp);;JPEG文件(*.jpg);;GIF文件(*.gif)"));
        QVERIFY(
            conn()
                .scalar(QStringLiteral("SELECT Photo FROM Employees WHERE EmpId = ?"), { id(10) })
                .isNull());

        rightClickPhoto();
        FileDialogs::queueFileName(file);
        QTest::mouseClick(set, Qt::LeftButton);
        // The column must hold the file's bytes exactly as they were, not a picture encoded again.
        QCOMPARE(
            conn()
                .scalar(QStringLiteral("SELECT Photo FROM Employees WHERE EmpId = ?"), { id(10) })
                .toByteArray(),
            bytes);
        QVERIFY(man->photo()->hasPicture());
        // Shown again after another employee: decoded from the stored bytes, no file left.
        clickRow(man->list(), 1);
        QVERIFY(photoSettled());
        QVERIFY(!man->photo()->hasPicture());
        clickRow(man->list(), 0);
        QVERIFY(photoSettled());
        QVERIFY(man->photo()->hasPicture());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList { "face.jpg" });

        rightClickPhoto();
        QTest::mouseClick(del, Qt::LeftButton);
        QVERIFY(!man->photoMenu()->isVisible());
        QVERIFY(!man->photo()->hasPicture());
        // Deleting sets the column to null rather than to an empty value.
        QVERIFY(
            conn()
                .scalar(QStringLiteral("SELECT Photo FROM Employees WHERE EmpId = ?"), { id(10) })
                .isNull());
        // Deleting no photo again says nothing.
        rightClickPhoto();
        QTest::mouseClick(del, Qt::LeftButton);
        // The old directory is restored before the temporary one is removed at the end of the
        // test.
        QDir::setCurrent(before);
        QCOMPARE(MsgBox::recordedTexts(), QStringList {});
    }

    void filesThatAreNoPictureOrEmpty()
    {
        QTemporaryDir dir;
        const QString text = dir.filePath(QStringLiteral("notes.jpg"));
        const QString empty = dir.filePath(QStringLiteral("empty.jpg"));
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a picture at all");
            // Opened for writing and left alone, which creates a file of zero bytes.
            QFile e(empty);
            QVERIFY(e.open(QIODevice::WriteOnly));
        }
        openSales();
        auto *set = TESS_CONTROL(QLabel, man, "Lbl_SetPhoto");
        rightClickPhoto();
        FileDialogs::queueFileName(text);
        QTest::mouseClick(set, Qt::LeftButton);
        // Stored as it is; the box stays empty and says why.
        QCOMPARE(
            conn()
                .scalar(QStringLiteral("SELECT Photo FROM Employees WHERE EmpId = ?"), { id(10) })
                .toByteArray(),
            QByteArray("not a picture at all"));
        QCOMPARE(MsgBox::recordedTexts().size(), 1);
        QVERIFY(
            MsgBox::recordedTexts().first().startsWith(text + QStringLiteral(" 不能作为图片显示")));
        QVERIFY(!man->photo()->hasPicture());
        // Showing it again is no failure: an empty box, the window carries on.
        MsgBox::clearRecorded();
        // Away and back makes the window read the stored bytes again. The message belongs to
        // choosing the file, so merely showing the employee must stay silent.
        clickRow(man->list(), 1);
        clickRow(man->list(), 0);
        QVERIFY(photoSettled());
        QVERIFY(!man->photo()->hasPicture());
        QCOMPARE(label("Lbl_EmpName"), QStringLiteral("甲"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList {});

        rightClickPhoto();
        FileDialogs::queueFileName(empty);
        QTest::mouseClick(set, Qt::LeftButton);
        // An empty file is refused before storing, so the earlier bytes are still there.
        QCOMPARE(
            MsgBox::recordedTexts(), QStringList { empty + QStringLiteral("无内容或不存在!") });
        QCOMPARE(
            conn()
                .scalar(QStringLiteral("SELECT Photo FROM Employees WHERE EmpId = ?"), { id(10) })
                .toByteArray(),
            QByteArray("not a picture at all"));
    }

    // A picture of too many pixels is refused before it is stored, and one stored before
    // (another program) is shown as an empty box that says why.
    void pictureOfTooManyPixels()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("huge.png"));
        // A PNG of 30000 × 30000 pixels: its header chunk, an empty data chunk and the end.
        const QByteArray header = QByteArray::fromHex(
            "89504e470d0a1a0a0000000d4948445200007530000075300802000000e9456fed"
            "000000004944415435af061e0000000049454e44ae426082");
        {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(header);
        }
        openSales();
        auto *set = TESS_CONTROL(QLabel, man, "Lbl_SetPhoto");
        rightClickPhoto();
        FileDialogs::queueFileName(file);
        QTest::mouseClick(set, Qt::LeftButton);
        // 30000 × 30000 is 900 million pixels, 18 times the limit of 50 million. The tiny file
        // shows that the pixel count decides and not the size in bytes.
        QCOMPARE(MsgBox::recordedTexts(),
            QStringList { file
                + QStringLiteral(" 不能作为照片：图片太大：30000 × 30000 像素，照片最多 5000 万像素") });
        QVERIFY(
            conn()
                .scalar(QStringLiteral("SELECT Photo FROM Employees WHERE EmpId = ?"), { id(10) })
                .isNull());

        // Written straight to the table, past the check made when a photo is chosen, as another
        // program could have done.
        conn().exec(QStringLiteral("UPDATE Employees SET Photo = ? WHERE EmpId = ?"),
            { header, id(10) });
        MsgBox::clearRecorded();
        test::clickRow(man->list(), 1);
        test::clickRow(man->list(), 0);
        QVERIFY(photoSettled());
        QVERIFY(!man->photo()->hasPicture());
        // While browsing, the reason goes into the tool tip, so moving through the list is not
        // held up by a message box.
        QCOMPARE(man->photo()->toolTip(),
            QStringLiteral("照片不能显示：图片太大：30000 × 30000 像素，照片最多 5000 万像素"));
        QCOMPARE(MsgBox::recordedTexts(), QStringList {});
    }

    // The photo comes after the fields, read beside the window: whatever the clicks in
    // between, the box ends with the photo of the employee shown and never shows an earlier
    // one's on the next. A camera-sized photo takes the way of bytes decoded as they come.
    void photoShownIsTheEmployeesAfterQuickSwitches()
    {
        // The noise brings the file over 1 MB, which the next line makes sure of. A plain red
        // picture of the same size would compress far below that and miss the case.
        const QByteArray red = jpeg({ 2400, 1800 }, QColor(200, 0, 0), 90);
        QVERIFY(red.size() > 1024 * 1024);
        conn().exec(QStringLiteral("UPDATE Employees SET Photo = ? WHERE EmpId = ?"),
            { red, id(10) });
        conn().exec(QStringLiteral("UPDATE Employees SET Photo = ? WHERE EmpId = ?"),
            { jpeg({ 120, 160 }, QColor(0, 0, 200)), id(11) });
        openSales();
        QVERIFY(photoSettled());
        QVERIFY(man->photo()->hasPicture());
        QCOMPARE(man->photo()->image().size(), man->photo()->contentsRect().size());
        // As the box decodes the same bytes at once.
        QCOMPARE(man->photo()->image(),
            PhotoView::decode(red, man->photo()->contentsRect().size()));

        // The limits leave room for the grain: red starts at 200 and only grows, while the noise
        // lifts blue to 89 at most, so red over 150 and blue under 100 hold for the whole picture.
        const auto isRed = [&] {
            const QRgb c = middleOf(man->photo()->image());
            return qRed(c) > 150 && qBlue(c) < 100;
        };
        const auto isBlue = [&] {
            const QRgb c = middleOf(man->photo()->image());
            return qBlue(c) > 150 && qRed(c) < 100;
        };
        // Repeated because the photos arrive at their own pace, and a late answer may fall
        // differently in each round.
        for (int round = 0; round < 3; ++round) {
            // 甲 (red) and straight on to 乙 (blue): the red one never shows after. The list
            // goes by badge: "10" 甲, "8" 丙, "9" 乙.
            clickRow(man->list(), 2);
            clickRow(man->list(), 0);
            clickRow(man->list(), 2);
            QCOMPARE(label("Lbl_EmpName"), QStringLiteral("乙"));
            // Looks at the box between batches of events instead of only at the end. An empty box
            // is fine while waiting, but red would mean that the answer for 甲 was shown on 乙.
            while (man->photoPending()) {
                QVERIFY(!man->photo()->hasPicture() || !isRed());
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
            }
            QVERIFY2(man->photo()->hasPicture(), qPrintable(man->photo()->toolTip()));
            QVERIFY(isBlue());
            // On to 丙, who has none, through 甲.
            clickRow(man->list(), 0);
            clickRow(man->list(), 1);
            QVERIFY(photoSettled());
            QVERIFY(!man->photo()->hasPicture());
            QCOMPARE(man->photo()->toolTip(), QString());
            clickRow(man->list(), 0);
            QVERIFY(photoSettled());
            QVERIFY(isRed());
        }
        QCOMPARE(MsgBox::recordedTexts(), QStringList {});
    }

    // A photo that cannot be read says why in the box, as a photo that is no picture does;
    // the fields are shown and no message interrupts.
    void photoThatCannotBeReadSaysWhy()
    {
        openSales();
        QVERIFY(photoSettled());
        // The column is gone for whoever reads it now; the detail's fields do not need it.
        conn().exec(QStringLiteral("ALTER TABLE Employees RENAME COLUMN Photo TO PhotoGone"));
        clickRow(man->list(), 2);
        QCOMPARE(label("Lbl_EmpName"), QStringLiteral("乙"));
        QVERIFY(photoSettled());
        QVERIFY(!man->photo()->hasPicture());
        QVERIFY2(man->photo()->toolTip().startsWith(QStringLiteral("照片不能显示：")),
            qPrintable(man->photo()->toolTip()));
        // Longer than the opening words alone, so a reason really follows them.
        QVERIFY(man->photo()->toolTip().size() > QStringLiteral("照片不能显示：").size());
        QCOMPARE(MsgBox::recordedTexts(), QStringList {});
        // With the column back, the next employee must load without trouble and the old reason
        // must be gone from the tool tip.
        conn().exec(QStringLiteral("ALTER TABLE Employees RENAME COLUMN PhotoGone TO Photo"));
        clickRow(man->list(), 0);
        QVERIFY(photoSettled());
        QCOMPARE(man->photo()->toolTip(), QString());
    }

    // A desk that stops browsing gives its photo connections back; the next photo asked for
    // opens them again and comes whole.
    void photoConnectionsCloseWhenIdle()
    {
        const QByteArray blue = jpeg({ 120, 160 }, QColor(0, 0, 200));
        conn().exec(QStringLiteral("UPDATE Employees SET Photo = ? WHERE EmpId = ?"),
            { blue, id(11) });
        // Counting sessions on the server works on PostgreSQL alone; elsewhere the loader's own
        // count has to do.
        const bool server = conn().backend() == Backend::PostgreSql;
        const auto sessions = [&] {
            return conn()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                       "WHERE datname = current_database()"))
                .toInt();
        };
        // Taken before the loader exists. The count includes the sessions already open, the asking
        // one among them, so later checks compare against it and not against zero.
        const int before = server ? sessions() : 0;
        PhotoLoader loader(conn());
        loader.setIdleClose(std::chrono::milliseconds(1500));
        QSignalSpy answers(&loader, &PhotoLoader::loaded);
        // The second round is the point of the test: its request finds all connections closed and
        // has to open them again. The spy keeps adding up, so the number of answers equals the
        // round.
        for (int round = 1; round <= 2; ++round) {
            loader.request(id(11), { 120, 160 });
            QTRY_COMPARE(answers.count(), round);
            // An answer carries the stored bytes in argument 1 and the decoded picture in argument
            // 2.
            QCOMPARE(answers.last().at(1).toByteArray(), blue);
            QVERIFY(!answers.last().at(2).value<QImage>().isNull());
            QVERIFY(loader.connectionsOpen() > 0);
            // Asked right after the answer, well within the 1.5 seconds of idling, so the
            // connections the loader reports must also be visible on the server.
            if (server)
                QCOMPARE(sessions(), before + loader.connectionsOpen());
            QTRY_COMPARE_WITH_TIMEOUT(loader.connectionsOpen(), 0, 10000);
            // Tried repeatedly, because the server may list a session for a moment after the
            // client has closed it.
            if (server)
                QTRY_COMPARE(sessions(), before);
        }
    }

    void menuLeftOverAfterTheListEmptiedDoesNothing()
    {
        openSales();
        rightClickPhoto();
        QVERIFY(man->photoMenu()->isVisible());
        // Moving to the empty department takes the employee away while the menu is still open. The
        // click then goes straight to the menu entry and must close the menu without a dialog or a
        // message.
        clickItem(man->tree(), depNode(man->tree(), id(2)));
        QTest::mouseClick(TESS_CONTROL(QLabel, man, "Lbl_DelPhoto"), Qt::LeftButton);
        QVERIFY(!man->photoMenu()->isVisible());
        QCOMPARE(FileDialogs::recorded().size(), 0);
        QCOMPARE(MsgBox::recordedTexts(), QStringList {});
    }
};

// Provides main() and the application object the widgets need. The moc output follows because the
// test class is declared in this source file.
QTEST_MAIN(TestEmpMan)
#include "tst_empman.moc"
