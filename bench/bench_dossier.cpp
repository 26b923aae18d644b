// The printed dossier: the time to write the PDF of 100 employees' dossiers (each with a
// photo, family members, transfers, evaluations, rewards and punishments), and the peak memory
// of a process that writes 10, 100 and 1,000 of them, each size in a process of its own so
// that one size's peak does not hide another's. Runs on the embedded SQLite database.
// Usage: bench_dossier [runs]   (default: 5 runs of the 100-employee PDF)

#include "data/DbConn.h"
#include "data/Error.h"
#include "data/RowSet.h"
#include "data/SqlRunner.h"
#include "reports/DossierReport.h"
#include "reports/PageOutput.h"
#include "support/Seed.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace tess;

namespace {

constexpr int kEmployees = 1000;

// The process's peak resident memory so far (VmHWM: unlike getrusage's ru_maxrss it starts
// afresh in an exec'd child instead of carrying the parent's peak over).
long peakKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// A photo of its own for each employee (a JPEG of about the size the photo command stores),
// so no two pages share one picture.
QByteArray photo(int n)
{
    QImage image(150, 180, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(n * 37 % 360, 120, 220));
    QPainter p(&image);
    p.setPen(Qt::black);
    p.drawEllipse(35 + n % 20, 30, 80, 100);
    p.drawText(10, 170, QString::number(n));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

void fill(DbConn &conn)
{
    test::Seed seed(conn);
    Transaction tx(conn);
    QStringList deps;
    for (int d = 0; d < 10; ++d)
        deps << seed.department(QStringLiteral("部门%1").arg(d));
    QString previous;
    for (int i = 0; i < kEmployees; ++i) {
        const QString dep = deps.at(i % deps.size());
        const QString emp = seed.employee(dep,
            QStringLiteral("B%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("员工%1").arg(i),
            { { QStringLiteral("Sex"), i % 2 ? QStringLiteral("女") : QStringLiteral("男") },
                { QStringLiteral("Birth"), QStringLiteral("1980-01-01") },
                { QStringLiteral("HireDate"), QStringLiteral("2005-07-01") },
                { QStringLiteral("Nationality"), QStringLiteral("汉族") },
                { QStringLiteral("Culture_Level"), QStringLiteral("本科") },
                { QStringLiteral("Title"), QStringLiteral("科员") },
                { QStringLiteral("Salary"), 3000 + i },
                { QStringLiteral("Memo1"),
                    QStringLiteral("备注：工作认真负责，按时完成各项任务。") },
                { QStringLiteral("UpperId"), previous.isEmpty() ? QVariant() : QVariant(previous) },
                { QStringLiteral("Photo"), photo(i) } });
        for (int k = 0; k < 3; ++k)
            seed.family(emp, QStringLiteral("家属%1").arg(k),
                { { QStringLiteral("Relationship"), QStringLiteral("亲属") },
                    { QStringLiteral("WorkingOrg"), QStringLiteral("某单位") } });
        for (int k = 0; k < 4; ++k) {
            seed.transfer(emp, deps.at((i + k) % deps.size()), dep, QDate(2010 + k, 3, 1),
                { { QStringLiteral("Reason"), QStringLiteral("工作需要") } });
            seed.evaluation(emp, QDate(2015 + k, 12, 20), QStringLiteral("年度考评"), 80 + k,
                previous.isEmpty() ? emp : previous,
                { { QStringLiteral("Result"), QStringLiteral("称职") } });
            seed.reward(emp, QDate(2016 + k, 6, 1), k % 2, QStringLiteral("奖罚原因%1").arg(k));
        }
        previous = emp;
    }
    tx.commit();
}

QStringList firstEmployees(DbConn &conn, int count)
{
    RowSet rows;
    rows.open(conn, QStringLiteral("SELECT EmpId FROM Employees ORDER BY BadgeID"));
    QStringList ids;
    for (int r = 0; r < qMin(count, rows.count()); ++r)
        ids << rows.value(r, 0).toString();
    return ids;
}

// One PDF in this process: prints "<ms> <bytes> <peak KiB before> <peak KiB after>".
int child(const QStringList &args)
{
    const ConnSettings settings { args.at(0), args.at(1), args.at(2), args.at(3) };
    const QString programDir = args.at(4);
    const int count = args.at(5).toInt();
    const QString out = args.at(6);
    DbConn &conn = DbConn::shared();
    conn.open(Backend::Sqlite, settings, programDir);
    DossierReport report(conn, firstEmployees(conn, count));
    const long before = peakKib();
    QElapsedTimer t;
    t.start();
    writeReportPdf(report, PageHeader { QStringLiteral("Tessaline 人事档案管理系统") }, out);
    std::printf("%lld %lld %ld %ld\n", t.elapsed(), QFileInfo(out).size(), before, peakKib());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    try {
        if (args.value(0) == QLatin1String("--child"))
            return child(args.mid(1));
        const int runs = args.isEmpty() ? 5 : qMax(1, args.at(0).toInt());

        DbConn &conn = DbConn::shared();
        test::TestDatabase db(conn);
        QElapsedTimer gen;
        gen.start();
        fill(conn);
        std::printf("generated %d employees with photos, 3 family members, 4 transfers, 4 "
                    "evaluations and 4 rewards/punishments each in %.1f s\n",
            kEmployees, gen.elapsed() / 1000.0);
        const ConnSettings s = db.settings();
        QTemporaryDir out;

        // Time of the 100-employee PDF, in this process.
        DossierReport report(conn, firstEmployees(conn, 100));
        QVector<qint64> times;
        for (int r = 0; r < runs; ++r) {
            const QString file = QDir(out.path()).filePath(QStringLiteral("t%1.pdf").arg(r));
            QElapsedTimer t;
            t.start();
            writeReportPdf(
                report, PageHeader { QStringLiteral("Tessaline 人事档案管理系统") }, file);
            times << t.elapsed();
        }
        std::sort(times.begin(), times.end());
        std::printf("100-employee dossier PDF, %d runs: min %lld ms, median %lld ms, max %lld ms\n",
            runs, times.first(), times.at(times.size() / 2), times.last());
        conn.close();

        // Peak memory of a process per size.
        for (int count : { 10, 100, 1000 }) {
            QProcess p;
            const QString file = QDir(out.path()).filePath(QStringLiteral("m%1.pdf").arg(count));
            p.start(app.applicationFilePath(),
                { QStringLiteral("--child"), s.server, s.database, s.userId, s.password,
                    db.programDir(), QString::number(count), file });
            p.waitForFinished(-1);
            const QStringList f = QString::fromLatin1(p.readAllStandardOutput())
                                      .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (p.exitCode() != 0 || f.size() < 4) {
                std::fprintf(stderr, "child for %d failed: %s\n", count,
                    p.readAllStandardError().constData());
                return 1;
            }
            std::printf("%5d employees: %6s ms, PDF %5.1f MiB, peak memory %6.1f MiB before "
                        "the PDF, %6.1f MiB after\n",
                count, qPrintable(f.at(0)), f.at(1).toDouble() / 1048576.0,
                f.at(2).toDouble() / 1024.0, f.at(3).trimmed().toDouble() / 1024.0);
        }
    } catch (const Error &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
