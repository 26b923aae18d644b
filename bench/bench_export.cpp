// Writes 32,766 employee-query records (15 columns: Chinese texts, numbers, dates, NULLs) to
// .xls and .xlsx with ExportToExcel and prints the times next to Debian's python3-xlwt
// writing the same table to .xls, and next to libxlsxwriter writing the same cells directly
// from prepared C strings in its constant-memory mode. Also prints the process's peak memory.
//
//     bench_export [records] [repeats]

#include "data/EmployeeQuery.h"
#include "data/Error.h"
#include "data/ExcelExport.h"
#include "data/RowSet.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace tess;

namespace {

// On Linux ru_maxrss is in KiB, so dividing by 1024 gives MiB. It is a high-water mark that never
// falls: each reading includes the peaks of everything run before it, which is why main must take
// its readings in a fixed order.
double peakMiB()
{
    rusage u {};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024.0;
}

// The table: the same pseudo-random values on every run.
void makeTable(RowSet &rs, int records)
{
    // The fixed seed makes the number sequence repeat. Adding, removing or moving a draw shifts
    // the values that follow it, so times from before and after such a change belong to different
    // tables.
    std::mt19937 rng(20061);
    auto pick = [&](const QStringList &from) { return from.at(int(rng() % from.size())); };
    const QStringList surnames
        = QStringLiteral("王 李 张 刘 陈 杨 赵 黄 周 吴 欧阳 司马").split(' ');
    const QStringList given
        = QStringLiteral("伟 芳 娜 敏 静 丽 强 磊 军 洋 勇 艳 杰 娟 涛").split(' ');
    const QStringList party
        = { QStringLiteral("中共党员"), QStringLiteral("共青团员"), QStringLiteral("群众") };
    const QStringList nation = { QStringLiteral("汉族"), QStringLiteral("回族"),
        QStringLiteral("满族"), QStringLiteral("蒙古族") };
    const QStringList culture = { QStringLiteral("大学本科"), QStringLiteral("大专"),
        QStringLiteral("硕士研究生"), QStringLiteral("高中"), QString() };
    const QStringList post = { QStringLiteral("会计"), QStringLiteral("出纳"),
        QStringLiteral("销售代表"), QStringLiteral("工程师") };
    const QStringList title = { QStringLiteral("科员"), QStringLiteral("科长"),
        QStringLiteral("处长"), QStringLiteral("经理") };
    const QStringList deps = { QStringLiteral("财务部"), QStringLiteral("销售部"),
        QStringLiteral("研发中心"), QStringLiteral("人力资源部") };
    const QStringList states
        = { QStringLiteral("在职人员"), QStringLiteral("兼职人员"), QStringLiteral("试用人员"),
              QStringLiteral("离职人员"), QStringLiteral("返聘人员"), QStringLiteral("退休人员") };
    const QString memoText = QStringLiteral("年度考核优秀，曾参与多个重点项目的建设与验收工作");
    const QStringList columns = employeeQueryColumns();
    rs.setColumns(columns);
    for (int i = 0; i < records; ++i) {
        const int r = rs.addRow();
        // The values are matched to employeeQueryColumns() by position, so their order must follow
        // that list. For i = 0 the first two are 20060307120000000000 (a 10-digit prefix and 10
        // padded digits) and 000001. About one salary in ten and one memo in three are NULL; the
        // other memos are cut to between 0 and size - 1 characters, so some are empty texts.
        const QVariantList v {
            QStringLiteral("2006030712%1").arg(i, 10, 10, QLatin1Char('0')),
            QStringLiteral("%1").arg(i + 1, 6, 10, QLatin1Char('0')),
            pick(surnames) + pick(given) + (rng() % 2 ? pick(given) : QString()),
            rng() % 2 ? QStringLiteral("男") : QStringLiteral("女"),
            QDate(1950, 1, 1).addDays(rng() % 20000),
            pick(party),
            pick(nation),
            pick(culture),
            QDate(1975, 1, 1).addDays(rng() % 15000),
            pick(post),
            pick(title),
            rng() % 10 ? QVariant(1500 + int(rng() % 900000) / 100.0) : QVariant(),
            rng() % 3 ? QVariant(memoText.left(int(rng() % memoText.size()))) : QVariant(),
            pick(deps),
            pick(states),
        };
        for (int c = 0; c < v.size(); ++c)
            rs.setValue(r, columns.at(c), v.at(c));
    }
}

// Produces one object with "columns" (the names) and "rows" (an array of arrays). JSON has no date
// type, so a date is wrapped as {"d": "1980-05-17"} to stay distinct from text. Doubles stay
// numbers and anything else becomes a string. The file is closed when f goes out of scope, before
// the caller starts the process that reads it.
bool writeJson(const RowSet &rs, const QString &path)
{
    QJsonArray rows;
    for (int r = 0; r < rs.count(); ++r) {
        QJsonArray row;
        for (const QVariant &v : rs.row(r)) {
            if (v.isNull())
                row << QJsonValue::Null;
            else if (v.typeId() == QMetaType::QDate)
                row << QJsonObject { { QStringLiteral("d"), v.toDate().toString(Qt::ISODate) } };
            else if (v.typeId() == QMetaType::Double)
                row << v.toDouble();
            else
                row << v.toString();
        }
        rows << row;
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly)
        && f.write(QJsonDocument(QJsonObject { { QStringLiteral("columns"),
                                                   QJsonArray::fromStringList(rs.columns()) },
                                     { QStringLiteral("rows"), rows } })
                       .toJson(QJsonDocument::Compact))
        > 0;
}

// The same cells prepared for libxlsxwriter: UTF-8 texts, numbers and day counts.
struct RawCell
{
    // The kind decides which member counts: number for Number and Date, text for Text, neither for
    // Blank.
    enum Kind { Blank, Number, Text, Date } kind;
    double number;
    std::string text;
};

std::vector<std::vector<RawCell>> rawCells(const RowSet &rs)
{
    // Spreadsheet dates are day counts. Counting from 30 December 1899 gives the usual serials for
    // dates from March 1900 on: 1 January 1950 becomes 18264.
    const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    std::vector<std::vector<RawCell>> out;
    for (int r = 0; r < rs.count(); ++r) {
        std::vector<RawCell> row;
        for (const QVariant &v : rs.row(r)) {
            // The second test is needed because a QVariant holding an empty string need not be
            // null; both cases become a bordered blank cell.
            if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                row.push_back({ RawCell::Blank, 0, {} });
            else if (v.typeId() == QMetaType::QDate)
                row.push_back({ RawCell::Date, double(v.toDate().toJulianDay() - epoch), {} });
            else if (v.typeId() == QMetaType::Double)
                row.push_back({ RawCell::Number, v.toDouble(), {} });
            else
                row.push_back({ RawCell::Text, 0, v.toString().toStdString() });
        }
        out.push_back(std::move(row));
    }
    return out;
}

bool rawXlsx(const std::vector<std::string> &header, const std::vector<std::vector<RawCell>> &rows,
    const char *path)
{
    lxw_workbook_options options = {};
    // In constant-memory mode a row is flushed once a later one is begun, so cells must be written
    // row by row from the top: the header first, then the records in order.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(path, &options);
    lxw_worksheet *sheet = workbook_add_worksheet(book, "sheet1");
    // Each call adds a format to the workbook, which owns it. The three needed are therefore made
    // once and shared by the cells, not made per cell.
    auto format = [&](bool head, const char *num) {
        lxw_format *f = workbook_add_format(book);
        format_set_font_name(f, head ? "黑体" : "宋体");
        format_set_font_size(f, 11);
        format_set_border(f, LXW_BORDER_THIN);
        if (head) {
            format_set_bold(f);
            // Horizontal and vertical alignment go through the same function but are kept
            // separately, so the second call does not undo the first.
            format_set_align(f, LXW_ALIGN_CENTER);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        }
        if (num)
            format_set_num_format(f, num);
        return f;
    };
    lxw_format *head = format(true, nullptr), *body = format(false, nullptr),
               *date = format(false, "yyyy-mm-dd");
    for (size_t c = 0; c < header.size(); ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), header[c].c_str(), head);
    for (size_t r = 0; r < rows.size(); ++r) {
        // Row 0 holds the header, so record 0 goes to row 1.
        const lxw_row_t rw = lxw_row_t(r + 1);
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const RawCell &cell = rows[r][c];
            switch (cell.kind) {
            case RawCell::Blank:
                // A blank cell is stored only when it has a format; passing body keeps the border
                // around empty values.
                worksheet_write_blank(sheet, rw, lxw_col_t(c), body);
                break;
            case RawCell::Number:
                worksheet_write_number(sheet, rw, lxw_col_t(c), cell.number, body);
                break;
            case RawCell::Date:
                // The cell holds a plain number; only the yyyy-mm-dd format makes it show as a
                // date.
                worksheet_write_number(sheet, rw, lxw_col_t(c), cell.number, date);
                break;
            case RawCell::Text:
                worksheet_write_string(sheet, rw, lxw_col_t(c), cell.text.c_str(), body);
                break;
            }
        }
    }
    // Closing writes the file out and frees the workbook with its sheet and formats, so none of
    // them may be used after this.
    return workbook_close(book) == LXW_NO_ERROR;
}

// The best of `repeats` runs, in seconds.
double best(int repeats, const std::function<void()> &run)
{
    // A start value above any real run, so the first run replaces it. The minimum is kept because
    // interference from other processes only adds time.
    double t = 1e9;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        t = std::min(t, timer.nsecsElapsed() / 1e9);
    }
    return t;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 32766;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;
    // Removed with its contents when main returns, so the file sizes have to be read before that.
    QTemporaryDir dir;
    const double before = peakMiB();
    RowSet rs;
    makeTable(rs, records);
    const double withRows = peakMiB();
    std::printf("table: %d records x %d columns; peak memory %.1f MiB before, %.1f MiB with the "
                "row set\n",
        rs.count(), rs.columnCount(), before, withRows);

    try {
        const QString xls = dir.filePath(QStringLiteral("ours.xls"));
        const QString xlsx = dir.filePath(QStringLiteral("ours.xlsx"));
        const double tXls = best(repeats, [&] { ExportToExcel(rs, xls); });
        // Read before the .xlsx runs, which could raise the peak. The .xlsx figure in turn can't
        // be lower than this one, and both are taken before rawCells allocates its copy.
        const double memXls = peakMiB();
        const double tXlsx = best(repeats, [&] { ExportToExcel(rs, xlsx); });
        const double memXlsx = peakMiB();

        std::vector<std::string> header;
        for (const QString &c : rs.columns())
            header.push_back(c.toStdString());
        // Converted outside the timed call, so tRaw covers writing the workbook and not the
        // conversion from QVariant.
        const auto cells = rawCells(rs);
        const QByteArray rawPath = QFile::encodeName(dir.filePath(QStringLiteral("raw.xlsx")));
        bool rawOk = true;
        // rawXlsx stands left of && so that it runs on every repeat; the other way round, one
        // failure would skip the later runs and their near-zero times would win.
        const double tRaw
            = best(repeats, [&] { rawOk = rawXlsx(header, cells, rawPath) && rawOk; });

        const QString json = dir.filePath(QStringLiteral("table.json"));
        // Stays negative if the script can't be run or fails, and the comparison line is then left
        // out.
        double tXlwt = -1;
        if (writeJson(rs, json)) {
            QProcess py;
            py.start(qEnvironmentVariable("TESS_PYTHON", QStringLiteral("/usr/bin/python3")),
                { QStringLiteral(TESS_XLWT_SCRIPT), json,
                    dir.filePath(QStringLiteral("xlwt.xls")) });
            // Waits up to ten minutes. The time is the number the script prints, not the life of
            // the process, and output that isn't a number converts to 0, which also drops the
            // line.
            if (py.waitForFinished(600000) && py.exitCode() == 0)
                tXlwt = py.readAllStandardOutput().trimmed().toDouble();
            else
                std::fprintf(stderr, "xlwt failed: %s\n", py.readAllStandardError().constData());
        }

        auto size
            = [&](const QString &name) { return QFileInfo(dir.filePath(name)).size() / 1048576.0; };
        std::printf("ExportToExcel .xls : %8.3f s  (%.1f MiB file, peak memory %.1f MiB)\n", tXls,
            size(QStringLiteral("ours.xls")), memXls);
        if (tXlwt > 0)
            std::printf("python3-xlwt  .xls : %8.3f s  (%.1f MiB file)  -> ours %.1fx faster\n",
                tXlwt, size(QStringLiteral("xlwt.xls")), tXlwt / tXls);
        std::printf("ExportToExcel .xlsx: %8.3f s  (%.1f MiB file, peak memory %.1f MiB)\n", tXlsx,
            size(QStringLiteral("ours.xlsx")), memXlsx);
        // This ratio runs opposite to the .xls one: there 3 s against our 0.5 s prints 6.0x
        // faster, here our 3 s against 2 s prints 1.50x its time, so lower is better.
        std::printf(
            "libxlsxwriter .xlsx: %8.3f s  (%.1f MiB file)%s  -> ours take %.2fx its time\n", tRaw,
            size(QStringLiteral("raw.xlsx")), rawOk ? "" : " FAILED", tXlsx / tRaw);
    } catch (const Error &e) {
        std::fprintf(stderr, "export failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
