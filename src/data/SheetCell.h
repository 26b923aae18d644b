#pragma once

#include <QString>
#include <QVariant>

namespace tess {

// What one value of a row set becomes in a spreadsheet cell. Both workbook writers classify
// values here, so a number, a date or a NULL looks the same in .xls and in .xlsx.
struct SheetCell
{
    enum Kind { Blank, Number, Text, Date, DateTime };

    Kind kind = Blank;
    double number = 0; // Number; Date and DateTime as the spreadsheet's day count
    QString text; // Text
};

// The most UTF-16 code units a spreadsheet cell holds.
constexpr int kMaxCellText = 32767;

// NULL, empty texts and invalid dates give a blank cell; integers and finite floating-point numbers
// give numbers; valid dates and date-times from 1900-01-01 on give day counts of the 1900 date
// system; everything else gives its text. Throws Error when a text is longer than a cell holds
// (`row` counts the sheet's rows from 1, `column` names the column, both for the message).
SheetCell classifyCell(const QVariant &value, int row, const QString &column);

} // namespace tess
