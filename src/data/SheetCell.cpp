/*
 * Turns one QVariant of a row set into a blank, number, text, date or date-time cell. classifyCell
 * switches on the variant's type. Values that no finite number or day count can express, such as
 * an infinity or a date before 1900-01-01, leave the switch and end as text in textCell, which
 * enforces the length limit. Calls share nothing but three constant day numbers.
 */
#include "SheetCell.h"

#include "Error.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>

#include <cmath>

namespace tess {

namespace {

// Day 1 of the 1900 date system is 1900-01-01, and day 60 is the 29 February 1900 that the
// system counts although it never was; from 1 March 1900 on, day n is 1899-12-30 + n.
bool daySerial(const QDate &date, double *serial)
{
    // Worked through: 1900-01-01 lies 2 days after the epoch and loses 1, giving 1; 1900-02-28
    // gives 60 - 1 = 59; 1900-03-01 gives 61, so 60 stays free for the day that never was.
    static const qint64 epoch = QDate(1899, 12, 30).toJulianDay();
    static const qint64 march1900 = QDate(1900, 3, 1).toJulianDay();
    static const qint64 first = QDate(1900, 1, 1).toJulianDay();
    const qint64 day = date.toJulianDay();
    if (!date.isValid() || day < first)
        return false;
    *serial = double(day - epoch - (day < march1900 ? 1 : 0));
    return true;
}

SheetCell textCell(QString text, int row, const QString &column)
{
    if (text.size() > kMaxCellText)
        throw Error(QCoreApplication::translate("SheetCell",
            "第 %1 行“%2”列的文本有 %3 个字符，超过了电子表格单元格最多 %4 "
            "个字符的限制，无法导出")
                        .arg(row)
                        .arg(column)
                        .arg(text.size())
                        .arg(kMaxCellText));
    // An empty text is an empty cell, as a spreadsheet makes of a cell nobody typed into.
    SheetCell c;
    if (!text.isEmpty()) {
        c.kind = SheetCell::Text;
        c.text = std::move(text);
    }
    return c;
}

} // namespace

SheetCell classifyCell(const QVariant &value, int row, const QString &column)
{
    SheetCell c;
    if (value.isNull())
        return c;
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            break;
        c.kind = SheetCell::Number;
        c.number = d;
        return c;
    }
    case QMetaType::QDate:
        if (!value.toDate().isValid())
            return c;
        if (daySerial(value.toDate(), &c.number)) {
            c.kind = SheetCell::Date;
            return c;
        }
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        if (!dt.isValid())
            return c;
        if (daySerial(dt.date(), &c.number)) {
            c.kind = SheetCell::DateTime;
            // The time of day is a fraction of a day: noon is 43,200,000 ms, which adds 0.5 to the
            // day count.
            c.number += dt.time().msecsSinceStartOfDay() / 86400000.0;
            return c;
        }
        break;
    }
    case QMetaType::QString:
        return textCell(value.toString(), row, column);
    default:
        break;
    }
    return textCell(value.toString(), row, column);
}

} // namespace tess
