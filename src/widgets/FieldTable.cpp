/*
 * Moves values between the controls of a form and the columns of a record. A table is filled
 * through add, either from a list of fields or by fromForm, which pairs widgets carrying a column
 * property with the schema. load fetches a value per column and show puts it into the control;
 * values reads the controls back through taken. show and taken both switch on the field's kind and
 * have to stay each other's inverse. Ask invalidNumber before using values, since a number that
 * cannot be read comes back as null.
 */
#include "FieldTable.h"

#include "CodeBox.h"
#include "DateBox.h"
#include "TextLimit.h"
#include "data/Error.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/TextValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tess {

namespace {

QDate dateOf(const QVariant &value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // Only the first ten characters count, so "2024-03-05 08:30:00" gives 5 March 2024. Text in
    // another format gives an invalid date, which show treats like null.
    return QDate::fromString(value.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd"));
}

// add refuses a field that fails this test, which is what lets show, taken and invalidNumber use
// static_cast on the control. A new kind needs a case here as well as in show and taken; a date
// also needs its check box.
bool suits(const Field &f)
{
    QWidget *c = f.control;
    switch (f.kind) {
    case FieldKind::Text:
        return qobject_cast<QLineEdit *>(c) || qobject_cast<QPlainTextEdit *>(c)
            || qobject_cast<QTextEdit *>(c) || qobject_cast<QLabel *>(c);
    case FieldKind::ComboText:
    case FieldKind::ComboCode:
        return qobject_cast<QComboBox *>(c);
    case FieldKind::Date:
        return qobject_cast<QDateEdit *>(c) && f.check;
    case FieldKind::Number:
        return qobject_cast<QLineEdit *>(c);
    }
    return false;
}

void show(const Field &f, const QVariant &value)
{
    switch (f.kind) {
    case FieldKind::Text:
    case FieldKind::Number: {
        const QString text = textOf(value);
        if (auto *line = qobject_cast<QLineEdit *>(f.control))
            line->setText(text);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(f.control))
            plain->setPlainText(text);
        else if (auto *rich = qobject_cast<QTextEdit *>(f.control))
            rich->setPlainText(text);
        else if (auto *label = qobject_cast<QLabel *>(f.control))
            label->setText(f.codeName ? CodeList::shownName(text) : text);
        return;
    }
    case FieldKind::ComboText: {
        auto *box = static_cast<QComboBox *>(f.control);
        const QString text = textOf(value);
        const int at = CodeBox::find(box, text);
        // Text that is not in the list can still be shown in an editable box. A fixed list gets
        // the negative index instead, which leaves nothing selected.
        if (box->isEditable() && at < 0)
            box->setCurrentText(text);
        else
            box->setCurrentIndex(at);
        return;
    }
    case FieldKind::ComboCode: {
        auto *box = static_cast<QComboBox *>(f.control);
        bool ok = false;
        // `ok` stays false for null, so null selects nothing instead of passing for code 0. With a
        // codeBase of 1, code 3 selects index 2; a code beyond the entries also selects nothing.
        const int code = value.isNull() ? 0 : value.toInt(&ok);
        const int index = ok ? code - f.codeBase : -1;
        box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
        return;
    }
    case FieldKind::Date: {
        const QDate date = dateOf(value);
        // The check box alone carries "no date": the date edit keeps its previous date when the
        // value is null, and taken looks at the check box first.
        f.check->setChecked(date.isValid());
        if (date.isValid())
            static_cast<QDateEdit *>(f.control)->setDate(date);
        return;
    }
    }
}

QVariant taken(const Field &f)
{
    switch (f.kind) {
    case FieldKind::Text:
        if (auto *line = qobject_cast<QLineEdit *>(f.control))
            return storedText(line->text());
        if (auto *plain = qobject_cast<QPlainTextEdit *>(f.control))
            return storedText(plain->toPlainText());
        if (auto *rich = qobject_cast<QTextEdit *>(f.control))
            return storedText(rich->toPlainText());
        return {};
    case FieldKind::ComboText:
        return storedText(CodeBox::chosen(static_cast<QComboBox *>(f.control)));
    case FieldKind::ComboCode: {
        const int index = static_cast<QComboBox *>(f.control)->currentIndex();
        // Reverses the step in show: with a codeBase of 1, index 2 is stored as code 3, and no
        // selection as null.
        return index < 0 ? QVariant() : QVariant(index + f.codeBase);
    }
    case FieldKind::Date:
        // This null still carries the date type, unlike a plain QVariant().
        if (!f.check->isChecked())
            return QVariant(QMetaType(QMetaType::QDate));
        return static_cast<QDateEdit *>(f.control)->date();
    case FieldKind::Number: {
        // Zero and text that numberOf cannot read both end as a null of type double, so a typed
        // "0" is stored as null. Only invalidNumber tells unreadable input apart.
        const double v = numberOf(static_cast<QLineEdit *>(f.control)->text()).value_or(0);
        return v == 0 ? QVariant(QMetaType(QMetaType::Double)) : QVariant(v);
    }
    }
    return {};
}

} // namespace

FieldTable::FieldTable(std::initializer_list<Field> fields)
{
    for (const Field &f : fields)
        add(f);
}

Field FieldTable::dateField(DateBox *box, const QString &column)
{
    return { box->dateEdit(), column, FieldKind::Date, box->checkBox() };
}

FieldTable FieldTable::fromForm(QWidget *form, const QString &table)
{
    FieldTable out;
    const TableDef &def = Schema::requireTable(table);
    // findChildren also descends into nested widgets; those without the column property are passed
    // over. A property naming an unknown column is left to requireColumn.
    for (QWidget *w : form->findChildren<QWidget *>()) {
        const QVariant named = w->property(kColumnProperty);
        if (!named.isValid())
            continue;
        const ColumnDef &c = Schema::requireColumn(def, named.toString());
        const QString column = QLatin1String(c.name);
        const int limit = c.inputLimit() > 0 ? c.inputLimit() : NoTextLimit;
        Field f { w, column };
        if (auto *date = qobject_cast<DateBox *>(w)) {
            f = dateField(date, column);
        } else if (auto *label = qobject_cast<QLabel *>(w)) {
            // Stored text containing something like "<b>" is shown literally instead of being
            // rendered as rich text.
            label->setTextFormat(Qt::PlainText);
            // For a reference or a code the label reads the shownAs column in place of the key, so
            // find knows this field only under that name.
            if (c.shownAs && (c.meaning == ColumnDef::Reference || c.meaning == ColumnDef::Codes))
                f.column = QLatin1String(c.shownAs);
            f.codeName = c.codes != nullptr;
        } else if (auto *box = qobject_cast<QComboBox *>(w)) {
            if (c.codes) {
                // Entries already placed in the form are kept. For codes stored as numbers they
                // must run in code order from the first code, because show and taken convert by
                // position.
                if (box->count() == 0)
                    CodeBox::add(box, *c.codes);
                f.kind = c.codes->stored == CodeList::Codes ? FieldKind::ComboCode
                                                            : FieldKind::ComboText;
                f.codeBase = c.codes->first;
            } else {
                f.kind = FieldKind::ComboText;
            }
            // Only an editable combo box has a line edit, so a fixed list gets no limit.
            if (QLineEdit *typed = box->lineEdit())
                setTextLimit(typed, limit);
        } else if (auto *line = qobject_cast<QLineEdit *>(w)) {
            setTextLimit(line, limit);
            // A numeric column becomes a Number field only in a line edit; that is also the
            // control invalidNumber casts to.
            if (c.meaning == ColumnDef::Number)
                f.kind = FieldKind::Number;
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(w)) {
            setTextLimit(plain, limit);
        }
        f.caption = c.shownCaption();
        out.add(f);
    }
    return out;
}

// Returns the first field whose text is not a number, so the caller can point the user to it.
// `why` must not be null and is written only in that case. The pointer leads into m_fields, so do
// not keep it across an add.
const Field *FieldTable::invalidNumber(QString *why) const
{
    for (const Field &f : m_fields) {
        if (f.kind != FieldKind::Number)
            continue;
        const QString text = static_cast<QLineEdit *>(f.control)->text();
        if (!numberOf(text)) {
            *why = QCoreApplication::translate("tess::FieldTable", "%1“%2”不是数字，请重新输入")
                       .arg(f.caption.isEmpty() ? f.column : f.caption, text.trimmed());
            return &f;
        }
    }
    return nullptr;
}

const Field *FieldTable::find(const QString &column) const
{
    for (const Field &f : m_fields) {
        if (f.column.compare(column, Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

void FieldTable::add(const Field &field)
{
    if (!field.control || !suits(field))
        throw Error(QCoreApplication::translate("tess::FieldTable", "控件 %1 不能显示列 %2")
                        .arg(field.control ? field.control->objectName() : QStringLiteral("(null)"),
                            field.column));
    m_fields.append(field);
}

void FieldTable::load(const std::function<QVariant(const QString &)> &valueOf) const
{
    for (const Field &f : m_fields)
        show(f, valueOf(f.column));
}

void FieldTable::load(const TableRecord &record) const
{
    load([&record](const QString &column) { return record.value(column); });
}

void FieldTable::load(const RowSet &rows, int row) const
{
    load([&rows, row](const QString &column) { return rows.value(row, column); });
}

void FieldTable::clear() const
{
    // Null goes through show like any other value: line edits become empty, code boxes lose their
    // selection and dates are unchecked.
    load([](const QString &) { return QVariant(); });
}

ColumnValues FieldTable::values() const
{
    ColumnValues out;
    for (const Field &f : m_fields) {
        // Labels only display, and their column may be the shownAs one rather than the column
        // named on the form, so they must not reach the record.
        if (f.kind == FieldKind::Text && qobject_cast<QLabel *>(f.control))
            continue;
        out.append({ f.column, taken(f) });
    }
    return out;
}

void FieldTable::save(TableRecord &record) const
{
    record.setValues(values());
}

} // namespace tess
