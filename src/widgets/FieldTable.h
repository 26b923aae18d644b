#pragma once

#include "data/TableRecord.h"

#include <QString>
#include <QVector>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QWidget;

namespace tess {

class RowSet;

// How a control shows a column's value and what it gives back.
enum class FieldKind {
    // QLineEdit, QPlainTextEdit, QTextEdit (plain text), or QLabel (shown only): NULL shows
    // as empty text; saved as typed, empty text when empty (never NULL).
    Text,
    // QComboBox by text: the item whose text equals the value (none when no item does; an
    // editable box shows the text itself); saved as the box's text.
    ComboText,
    // QComboBox by position: the value is a code, the item at (code - codeBase) shows it
    // (none when out of range); saved as the position + codeBase, NULL when none is chosen.
    ComboCode,
    // QDateEdit with a tick box (`check`): ticked with the date when there is one, unticked
    // for NULL; saved as the date while ticked, else NULL. A text value is read as yyyy-mm-dd.
    Date,
    // QLineEdit with a number: shown as plain number text (NULL empty); saved as the numeric
    // value of the text (numericValue), NULL when that is 0.
    Number,
};

struct Field
{
    QWidget *control;
    QString column;
    FieldKind kind = FieldKind::Text;
    QCheckBox *check = nullptr; // Date: the tick box meaning "there is a date"
    int codeBase = 0; // ComboCode: the code of the first item
};

// A form's controls and the columns they show, loaded from a row and saved back in one call
// each, so a form with thirty fields lists them once instead of writing each twice. The
// idea of Qt's QDataWidgetMapper, over TableRecord and RowSet rows.
class FieldTable
{
public:
    FieldTable() = default;
    // Throws Error when a control does not suit its kind (naming the control).
    FieldTable(std::initializer_list<Field> fields);
    void add(const Field &field);
    const QVector<Field> &fields() const { return m_fields; }

    // Shows the values of a row. A column the row does not have fails as reading it fails
    // (RowSet and TableRecord throw, naming the column).
    void load(const std::function<QVariant(const QString &column)> &valueOf) const;
    void load(const TableRecord &record) const;
    void load(const RowSet &rows, int row) const;
    // Every control empty: texts cleared, no combo item, date boxes unticked.
    void clear() const;

    // What the controls hold, one value a column, in the order of the table (controls that
    // only show, such as labels, give nothing).
    ColumnValues values() const;
    void save(TableRecord &record) const;

private:
    QVector<Field> m_fields;
};

} // namespace tess
