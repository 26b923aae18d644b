/*
 * Has an external Python script read an exported workbook back, then turns the script's JSON
 * summary into readable findings. The row set's values travel to the script as a temporary JSON
 * file, and the summary returns on its standard output. Failures to run the script come back as an
 * object holding "error", which the second step passes on as its only finding, so callers can
 * chain the two without a check between them.
 */
#include "SheetCheck.h"

#include "data/RowSet.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryFile>

namespace tess {
namespace test {

namespace {

QJsonValue expectedCell(const QVariant &v)
{
    if (v.isNull())
        return QJsonValue::Null;
    switch (v.typeId()) {
    case QMetaType::QString:
        // Empty text becomes null, just as a null variant does, so the two count as the same blank
        // cell.
        return v.toString().isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(v.toString());
    case QMetaType::QDate:
        // The one-key object keeps a date apart from text that looks the same: 29 February 2024
        // becomes {"d":"2024-02-29"}, while the string stays "2024-02-29".
        return QJsonObject { { QStringLiteral("d"), v.toDate().toString(Qt::ISODate) } };
    case QMetaType::QDateTime:
        return QJsonObject { { QStringLiteral("dt"), v.toDateTime().toString(Qt::ISODate) } };
    default:
        // Whatever is left is compared as a number, so an integer 3 and a double 3.0 give the same
        // cell.
        return v.toDouble();
    }
}

} // namespace

QJsonObject checkSheet(const QString &file, const RowSet *expected)
{
    QStringList args { QStringLiteral(TESS_SHEETCHECK), file };
    // Declared outside the block because its destructor deletes the file, which the script still
    // has to read.
    QTemporaryFile json;
    if (expected) {
        QJsonArray rows;
        for (int r = 0; r < expected->count(); ++r) {
            QJsonArray row;
            for (const QVariant &v : expected->row(r))
                row << expectedCell(v);
            rows << row;
        }
        const QJsonObject doc { { QStringLiteral("columns"),
                                    QJsonArray::fromStringList(expected->columns()) },
            { QStringLiteral("rows"), rows } };
        if (!json.open() || json.write(QJsonDocument(doc).toJson(QJsonDocument::Compact)) < 0)
            return { { QStringLiteral("error"), QStringLiteral("cannot write expected values") } };
        // Closing flushes the buffered bytes before the script opens the file; the file itself
        // stays until the object is destroyed.
        json.close();
        args << json.fileName();
    }
    QProcess p;
    p.start(qEnvironmentVariable("TESS_PYTHON", QStringLiteral("/usr/bin/python3")), args);
    // The limit is five minutes in milliseconds. The wait also fails when the interpreter could
    // not be started.
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return { { QStringLiteral("error"),
            QStringLiteral("sheetcheck failed: %1 %2")
                .arg(p.errorString(), QString::fromUtf8(p.readAllStandardError())) } };
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &err);
    if (!doc.isObject())
        return { { QStringLiteral("error"), QStringLiteral("bad summary: ") + err.errorString() } };
    return doc.object();
}

QString sheetProblems(const QJsonObject &s, const RowSet &rows)
{
    if (s.contains(QStringLiteral("error")))
        return s.value(QStringLiteral("error")).toString();
    QStringList out;
    // A key absent from the summary yields an undefined value, which equals no expected one and is
    // therefore reported. Values are wrapped in an array because a JSON document needs one at its
    // top, so a finding reads "rows: got [3], expected [4]".
    auto expect = [&](const char *what, const QJsonValue &got, const QJsonValue &want) {
        if (got != want)
            out << QStringLiteral("%1: got %2, expected %3")
                       .arg(QLatin1String(what),
                           QString::fromUtf8(
                               QJsonDocument(QJsonArray { got }).toJson(QJsonDocument::Compact)),
                           QString::fromUtf8(
                               QJsonDocument(QJsonArray { want }).toJson(QJsonDocument::Compact)));
    };
    const QJsonArray none;
    expect("sheets", s.value(QStringLiteral("sheets")), QJsonArray { QStringLiteral("sheet1") });
    // The header takes a row of its own: two records make 3 rows, none make 1, and a set without
    // columns makes 0.
    expect("rows", s.value(QStringLiteral("nrows")), rows.columnCount() ? rows.count() + 1 : 0);
    expect("columns", s.value(QStringLiteral("ncols")), rows.columnCount());
    expect("header", s.value(QStringLiteral("header")), QJsonArray::fromStringList(rows.columns()));
    expect("header font", s.value(QStringLiteral("headerFonts")),
        QJsonArray { QJsonArray { QStringLiteral("黑体"), true, 700 } });
    expect("header alignment", s.value(QStringLiteral("headerAlign")),
        QJsonArray { QJsonArray { QStringLiteral("center"), QStringLiteral("center") } });
    // Without records there are no body cells whose font or alignment could be listed.
    if (rows.count() > 0) {
        expect("body font", s.value(QStringLiteral("bodyFonts")),
            QJsonArray { QJsonArray { QStringLiteral("宋体"), false, 400 } });
        expect("body alignment", s.value(QStringLiteral("bodyAlign")),
            QJsonArray { QJsonArray { QStringLiteral("general"), QStringLiteral("bottom") } });
    }
    expect("cells without four thin borders", s.value(QStringLiteral("unruled")), 0);
    expect("cells missing",
        s.value(QStringLiteral("types")).toObject().value(QStringLiteral("missing")), 0);
    expect("reader warnings", s.value(QStringLiteral("warnings")), none);
    if (s.contains(QStringLiteral("expectedRows"))) {
        expect("cells that differ", s.value(QStringLiteral("mismatches")), 0);
        // An absent or null entry converts to an empty string and adds no line.
        if (!s.value(QStringLiteral("firstMismatch")).toString().isEmpty())
            out << s.value(QStringLiteral("firstMismatch")).toString();
    }
    if (s.value(QStringLiteral("format")) == QLatin1String("xls")) {
        expect("streams", s.value(QStringLiteral("streams")),
            QJsonArray { QStringLiteral("Workbook") });
        expect("sector size", s.value(QStringLiteral("sectorSize")), 512);
        expect("stream in the short-stream area", s.value(QStringLiteral("inShortStream")), false);
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace test
} // namespace tess
