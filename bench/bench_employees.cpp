// The employee register at size: listing a department of 5,000 employees in the manager,
// showing one employee's detail with a 1 MB photo, and opening the editor on it, each next to
// the bare statements it runs, in the same run; decoding a 24-megapixel photo to the picture
// box, next to the JPEG library's own scaled decode on one thread; and showing an employee
// whose photo is that 24-megapixel JPEG, from the click to the picture painted. Medians of
// several runs (min / median / max where said), in milliseconds. Runs on SQLite, and on
// PostgreSQL when TESS_TEST_PG_SERVER names a server ("host,port").
// Usage: bench_employees [employees]

#include "core/EditMode.h"
#include "data/DbConn.h"
#include "data/Employees.h"
#include "data/Error.h"
#include "data/Fields.h"
#include "data/RowSet.h"
#include "data/TableRecord.h"
#include "data/TextValue.h"
#include "employees/EmpList.h"
#include "employees/FrmEmpEdit.h"
#include "employees/FrmEmpMan.h"
#include "support/TestDb.h"
#include "widgets/DepTree.h"
#include "widgets/Modal.h"
#include "widgets/PhotoView.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QImageReader>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTreeView>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace tess;

namespace {

const QString kDep = QStringLiteral("20260101000000000001");

QString empId(int i)
{
    return QStringLiteral("2026010200%1").arg(i, 10, 10, QLatin1Char('0'));
}

// A JPEG of `size`: smooth gradients with `noise` levels of grain, so that it compresses
// about as a camera photo does (noise 256 is the worst case, pure grain in one channel).
QByteArray photo(const QSize &size, int quality, int noise)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator rng(17);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(rng.bounded(noise));
            line[x] = qRgb(qMin(255, (x * 255 / size.width()) + grain),
                qMin(255, (y * 255 / size.height()) + grain),
                qMin(255, ((x + y) * 127 / size.width()) + grain));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", quality);
    return bytes;
}

void generate(DbConn &conn, int n, const QByteArray &picture)
{
    Transaction tx(conn);
    conn.exec(QStringLiteral("INSERT INTO Departments (DepId, DepName, UpperId, Describes) "
                             "VALUES (?, ?, '0', '')"),
        { kDep, QStringLiteral("销售部") });
    // Every column of the register filled, as a clerk's record is.
    const ColumnValues row = Fields::rowOf(QStringLiteral("Employees"),
        { { QStringLiteral("Sex"), QStringLiteral("男") }, { QStringLiteral("State"), 1 },
            { QStringLiteral("Nationality"), QStringLiteral("汉") },
            { QStringLiteral("Political_Party"), QStringLiteral("群众") },
            { QStringLiteral("Culture_Level"), QStringLiteral("本科") },
            { QStringLiteral("Graduate_Academy"), QStringLiteral("某大学") },
            { QStringLiteral("Marital_Condition"), QStringLiteral("已婚") },
            { QStringLiteral("Family_Place"), QStringLiteral("江苏") },
            { QStringLiteral("Id_Card"), QStringLiteral("320102198001010000") },
            { QStringLiteral("Office_phone"), QStringLiteral("010-12345678") },
            { QStringLiteral("Mobile"), QStringLiteral("13900000000") },
            { QStringLiteral("Files_Keep_Org"), QStringLiteral("人才中心") },
            { QStringLiteral("Hukou"), QStringLiteral("南京") },
            { QStringLiteral("Position1"), QStringLiteral("会计") },
            { QStringLiteral("Title"), QStringLiteral("主管") },
            { QStringLiteral("BankName"), QStringLiteral("工行") },
            { QStringLiteral("AccountNo"), QStringLiteral("6222000000000000") },
            { QStringLiteral("Fillin_Person"), QStringLiteral("Admin") },
            { QStringLiteral("Fillin_Time"), QStringLiteral("2026-01-01 09:00") },
            { QStringLiteral("Salary"), 3500.5 },
            { QStringLiteral("Birth"), QStringLiteral("1980-01-01") },
            { QStringLiteral("HireDate"), QStringLiteral("2001-07-01") },
            { QStringLiteral("EmpId"), QVariant() } });
    const QStringList columns = Fields::columnsOf(row);
    const QString insert = Fields::insertStatement(QStringLiteral("Employees"), columns);
    auto set = [&](QVariantList &params, const char *column, const QVariant &value) {
        params[columns.indexOf(QLatin1String(column))] = value;
    };
    for (int i = 0; i < n; ++i) {
        QVariantList params;
        for (const ColumnValue &v : row)
            params << v.value;
        set(params, "EmpId", empId(i));
        set(params, "DepId", kDep);
        set(params, "BadgeID", QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')));
        set(params, "EmpName", QStringLiteral("员工%1").arg(i));
        set(params, "UpperId", i ? empId(0) : QString());
        conn.exec(insert, params);
    }
    TableRecord first
        = TableRecord::byKey(conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), empId(0));
    first.setValue(QStringLiteral("Photo"), picture);
    first.save();
    tx.commit();
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// "min / median / max" of `runs` runs after one unwarmed run; `before` runs untimed before
// each.
QByteArray spread(int runs, const std::function<void()> &f, const std::function<void()> &before = {})
{
    if (before)
        before();
    f();
    QVector<double> v;
    for (int i = 0; i < runs; ++i) {
        if (before)
            before();
        QElapsedTimer t;
        t.start();
        f();
        v.append(t.nsecsElapsed() / 1e6);
    }
    std::sort(v.begin(), v.end());
    return QByteArray::number(v.first(), 'f', 1) + " / " + QByteArray::number(median(v), 'f', 1)
        + " / " + QByteArray::number(v.last(), 'f', 1);
}

// The JPEG library's own decode scaled to `size` (at an eighth while decoding, on this
// thread): what the photo box did before large photos were split among threads.
QImage libraryScaled(const QByteArray &bytes, const QSize &size)
{
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setScaledSize(size);
    return reader.read();
}

double timed(const std::function<void()> &f)
{
    QElapsedTimer t;
    t.start();
    f();
    return t.nsecsElapsed() / 1e6;
}

double medianOf(int runs, const std::function<void()> &f)
{
    f(); // warm up caches and the server's plans
    QVector<double> v;
    for (int i = 0; i < runs; ++i)
        v.append(timed(f));
    return median(v);
}

// Until the photo of the employee shown has come and is in its box (it is read and decoded
// beside the window).
void waitForPhoto(const FrmEmpMan &man)
{
    while (man.photoPending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void row(const char *what, double bare, double window, quint64 statements)
{
    std::printf("  %-34s %10.2f %10.2f %7.2f %6llu\n", what, bare, window, window / bare,
        (unsigned long long)statements);
}

void benchBackend(const char *backendName, int n, const QByteArray &picture, const QByteArray &camera)
{
    qputenv("TESS_TEST_BACKEND", backendName);
    std::printf("\n== %s: %d employees in one department, a %.2f MB photo ==\n", backendName, n,
        picture.size() / 1048576.0);
    std::printf("  %-34s %10s %10s %7s %6s\n", "", "bare ms", "window ms", "ratio", "stmts");
    DbConn &conn = DbConn::shared();
    test::TestDatabase db(conn);
    generate(conn, n, picture);

    const Session session(conn, QStringLiteral("bench"));
    conn.setActingUser(session.userName());
    FrmEmpMan man(session);
    man.resize(man.sizeHint());
    man.show();
    QTreeWidgetItem *node = DepTree::find(man.tree(), QLatin1Char('a') + kDep);
    man.tree()->setCurrentItem(node);

    // The list: the bare statement read whole, against the state filter's relist (which
    // fills the list widget and shows the first employee with photo and family).
    const double bareList = medianOf(7, [&] {
        QSqlQuery q = conn.run(QStringLiteral("SELECT EmpId, BadgeID, EmpName FROM Employees "
                                              "WHERE DepId = ? AND State = ? ORDER BY BadgeID"),
            { kDep, 1 });
        int rows = 0;
        while (q.next())
            rows += q.value(0).toString().size() + q.value(1).toString().size()
                    + q.value(2).toString().size()
                > 0;
    });
    const double listRead = medianOf(7, [&] { Employees::list(conn, kDep, 1); });
    quint64 before = conn.statementCount();
    // The same list widget as the manager's, on its own, so that no detail is shown.
    QTreeView alone;
    EmpList::setup(&alone);
    alone.resize(man.list()->size());
    alone.show();
    const double fillOnly
        = medianOf(7, [&] { EmpList::fill(&alone, Employees::list(conn, kDep, 1)); });
    before = conn.statementCount();
    const double relist = medianOf(7, [&] {
        man.states()->setCurrentIndex(1);
        man.states()->setCurrentIndex(0);
        waitForPhoto(man);
    });
    const quint64 relistStatements = (conn.statementCount() - before) / 8;
    if (EmpList::count(man.list()) != n)
        std::printf("  the list holds %d rows\n", EmpList::count(man.list()));
    row("list statement / Employees::list", bareList, listRead, 1);
    row("list statement / fill the list", bareList, fillOnly, 1);
    row("  / relist with first detail+family", bareList, relist, relistStatements);

    // The detail: its one statement read whole, against ShowEmpDetail with the photo decoded.
    const double bareDetail = medianOf(9, [&] {
        RowSet rows;
        Employees::openDetail(rows, conn, empId(0));
    });
    before = conn.statementCount();
    const double detail = medianOf(9, [&] {
        man.ShowEmpDetail(empId(0));
        waitForPhoto(man);
    });
    row("detail statement / ShowEmpDetail", bareDetail, detail,
        (conn.statementCount() - before) / 10);
    if (!man.photo()->hasPicture())
        std::printf("  the photo was not shown\n");

    // The editor: its statements (the row by key, the superior's name) against building,
    // loading and closing it.
    EmpList::setCurrentRow(man.list(), 1);
    const QString second = empId(1);
    const double bareEditor = medianOf(9, [&] {
        TableRecord r = TableRecord::byKey(
            conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), second);
        Employees::nameOf(conn, textOf(r.value(QStringLiteral("UpperId"))));
    });
    Modal::startTest();
    before = conn.statementCount();
    const double editor = medianOf(9, [&] {
        Modal::queueHandler([](QDialog *d) { d->reject(); });
        FrmEmpEdit::edit(session, &man, man, EditMode::Modify);
    });
    row("editor statements / open the editor", bareEditor, editor,
        (conn.statementCount() - before) / 10);
    Modal::reset();

    // An employee whose photo is a camera's 24-megapixel JPEG: from showing them to the
    // picture painted in its box.
    {
        Transaction tx(conn);
        TableRecord third = TableRecord::byKey(
            conn, QStringLiteral("Employees"), QStringLiteral("EmpId"), empId(2));
        third.setValue(QStringLiteral("Photo"), camera);
        third.save();
        tx.commit();
    }
    bool allShown = true;
    QVector<double> fieldsShown;
    const QByteArray shown = spread(
        9,
        [&] {
            QElapsedTimer t;
            t.start();
            man.ShowEmpDetail(empId(2));
            fieldsShown.append(t.nsecsElapsed() / 1e6);
            waitForPhoto(man);
            man.photo()->repaint();
            allShown = allShown && man.photo()->hasPicture();
        },
        [&] {
            man.ShowEmpDetail(empId(0));
            waitForPhoto(man);
        });
    std::printf("  show an employee with a %.1f MB 24-megapixel photo, to the picture painted "
                "(min / median / max of 9, each after the one with the 1 MB photo): %s ms\n",
        camera.size() / 1048576.0, shown.constData());
    fieldsShown.removeFirst(); // the unwarmed run
    std::sort(fieldsShown.begin(), fieldsShown.end());
    std::printf("    of which the fields shown (the window free again): %.1f / %.1f / %.1f ms\n",
        fieldsShown.first(), median(fieldsShown), fieldsShown.last());
    if (!allShown)
        std::printf("  the photo was not shown\n");
    man.close();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 5000;
    try {
        const QByteArray picture = photo({ 1400, 1050 }, 95, 96);
        const QByteArray camera = photo({ 6000, 4000 }, 92, 48);
        const QByteArray grain = photo({ 6000, 4000 }, 90, 256);
        const QSize box(96, 116);
        std::printf("decoding to the photo box (%dx%d inside its border): min / median / max of "
                    "9 in ms; the JPEG library's own scaled decode in the same run\n",
            box.width(), box.height());
        for (const auto &[what, bytes] : { std::pair { "photo (1400x1050)", &picture },
                 { "24-megapixel photo (6000x4000)", &camera },
                 { "24 Mpx of pure grain (worst case)", &grain } }) {
            const QByteArray ours = spread(9, [&] { PhotoView::decode(*bytes, box); });
            const QByteArray library = spread(9, [&] { libraryScaled(*bytes, box); });
            const double full = medianOf(3, [&] { PhotoView::decode(*bytes, {}); });
            std::printf("  %-33s %6.2f MB  box %s  library %s  full size %.1f\n", what,
                bytes->size() / 1048576.0, ours.constData(), library.constData(), full);
        }
        benchBackend("sqlite", n, picture, camera);
        if (!qEnvironmentVariableIsEmpty("TESS_TEST_PG_SERVER"))
            benchBackend("postgresql", n, picture, camera);
        else
            std::printf("\nPostgreSQL skipped: TESS_TEST_PG_SERVER names no server\n");
    } catch (const Error &e) {
        std::fprintf(stderr, "failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
