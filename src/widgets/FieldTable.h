#pragma once

#include "data/TableRecord.h"

#include <QString>
#include <QVector>

#include <functional>
#include <initializer_list>

class QCheckBox;
class QWidget;

namespace tess {

class DateBox;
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
    QString caption = {}; // how a refusal names the field (the catalogue's caption)
    // Text shown only (QLabel): the value is a code list's name, shown in the interface's
    // language (CodeList::shownName).
    bool codeName = false;
};

// The dynamic property by which a control of a .ui form names the column it shows
// (<property name="column" stdset="0"><string>BadgeID</string></property>).
inline constexpr char kColumnProperty[] = "column";

// A form's controls and the columns they show, loaded from a row and saved back in one call
// each, so a form with thirty fields lists them once instead of writing each twice. The
// idea of Qt's QDataWidgetMapper, over TableRecord and RowSet rows.
class FieldTable
{
public:
    FieldTable() = default;
    // Throws Error when a control does not suit its kind (naming the control).
    FieldTable(std::initializer_list<Field> fields);
    // The fields of a form: every control under `form` that names its column of `table`
    // in the property "column", in the form's order. The field catalogue gives each its kind
    // (a code list's box by position or by text, a date box, a number), its text limit, and a
    // code list's items to an empty box; a label of a reference or a code shows what the
    // statement gives under the column's shownAs (UpperEmpName, StateName), as plain text.
    // Throws Error for a column the table does not have, naming it.
    static FieldTable fromForm(QWidget *form, const QString &table);
    // The field that loads and saves a date box (FieldKind::Date) for `column`.
    static Field dateField(DateBox *box, const QString &column);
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
    // The first number field whose text is no number (numberOf), with the refusal that
    // names it in `why`; null when every number reads.
    const Field *invalidNumber(QString *why) const;
    // The field of a column, null when the form has none.
    const Field *find(const QString &column) const;
    void save(TableRecord &record) const;

private:
    QVector<Field> m_fields;
};

} // namespace tess
