#pragma once

#include "data/ConflictError.h"
#include "data/TableRecord.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

class QDialog;
class QWidget;

namespace tess {

class DbConn;
class FieldTable;
class TableRecord;

// What an editor does when its save found that another desk changed the record after the
// editor read it (TableRecord::save threw ConflictError and wrote nothing).

// The question: the fields with the other desk's value and the user's, and what Yes and No do.
// A changed reference is named by the row it points to, read on `conn`.
QString editConflictQuestion(const ConflictError &conflict, DbConn &conn);
// The warning of a delete that another desk's change stopped.
QString deleteConflictText(const ConflictError &conflict, DbConn &conn);

// Asks the question. Yes: `record` is read again and `fields` show it, except where the user
// changed a field that the other desk did not touch, which keeps the user's typing; the editor
// stays open for the user to check and press OK again (`reloaded`, when given, then reads
// what the editor keeps outside its fields from `record`). No: the editor closes without
// saving. A record deleted meanwhile is reported and the editor closes.
void resolveEditConflict(QDialog *editor, TableRecord &record, const FieldTable &fields,
    const ConflictError &conflict, const std::function<void()> &reloaded = {});

// An editor's OK, around its save: `save` writes `record` (set from `fields`), patches the
// list window and accepts. When another desk changed the record meanwhile, the save wrote
// nothing (its transaction rolled back) and resolveEditConflict() asks the user. Any other
// failure goes on to the caller's guard.
//   saveChecked(this, m_record, m_fields, [&] { ...the save... });
template <class F>
void saveChecked(QDialog *editor, TableRecord &record, const FieldTable &fields, F &&save,
    const std::function<void()> &reloaded = {})
{
    try {
        save();
    } catch (const ConflictError &conflict) {
        resolveEditConflict(editor, record, fields, conflict, reloaded);
    }
}

// The same for an editor that keeps its values in boxes of its own rather than a field
// table: `columns` are the columns its save set on `record`. Yes reads the record again and
// hands `show`, for each of those columns, the value to show now: the user's where the other
// desk did not change the column, the stored one elsewhere. No closes the editor.
void resolveEditConflict(QDialog *editor, TableRecord &record, const QStringList &columns,
    const std::function<void(const ColumnValues &merged)> &show, const ConflictError &conflict);

//   saveChecked(this, m_row, columns, [&](const ColumnValues &merged) { ... }, [&] { ... });
template <class F>
void saveChecked(QDialog *editor, TableRecord &record, const QStringList &columns,
    const std::function<void(const ColumnValues &merged)> &show, F &&save)
{
    try {
        save();
    } catch (const ConflictError &conflict) {
        resolveEditConflict(editor, record, columns, show, conflict);
    }
}

// The value `merged` holds for `column`; a null value when it holds none.
QVariant mergedValue(const ColumnValues &merged, const QString &column);

// Shows deleteConflictText() in a warning box.
void showDeleteConflict(QWidget *window, const ConflictError &conflict, DbConn &conn);

// A delete that rests on what the user was shown: runs `remove` and gives its result. When
// another desk changed the row meanwhile, nothing was deleted: the user is told what changed,
// `changed` gets the conflict (so the window can show the row as it is now), and the result
// is empty. `conn` is the connection the delete ran on.
template <class F, class G>
auto deleteChecked(QWidget *window, DbConn &conn, F &&remove, G &&changed)
    -> std::optional<decltype(remove())>
{
    try {
        return remove();
    } catch (const ConflictError &conflict) {
        showDeleteConflict(window, conflict, conn);
        changed(conflict);
    }
    return std::nullopt;
}

} // namespace tess
