/*
 * Builds the texts for a save or delete stopped by a changed record and carries out the user's
 * answer. Both resolveEditConflict overloads take the same path: ask, collect what the user
 * entered, reload the record with it, then show the merged values. A No, or a record that is gone,
 * rejects the editor instead. They differ in where the input comes from: the controls of a
 * FieldTable, or the values already set on the record.
 */
#include "EditConflict.h"

#include "FieldTable.h"
#include "MsgBox.h"
#include "data/DbConn.h"
#include "data/TableRecord.h"

#include <QCoreApplication>
#include <QDialog>

namespace tess {

QString editConflictQuestion(const ConflictError &conflict, DbConn &conn)
{
    QStringList lines { QCoreApplication::translate(
        "tess::EditConflict", "该记录已被其他用户修改，您的修改还没有保存。") };
    lines += ConflictError::describe(conflict.table(), conflict.changes(), &conn);
    // The empty string gives a blank line between the list of changes and the question.
    lines << QString()
          << QCoreApplication::translate("tess::EditConflict",
                 "是否重新读取该记录？选“是”将显示其他用户保存的内容，"
                 "您改过而其他用户没有改动的项目保留您的输入，核对后请再按“确 定”保存；"
                 "选“否”放弃您的修改。");
    return lines.join(QLatin1Char('\n'));
}

QString deleteConflictText(const ConflictError &conflict, DbConn &conn)
{
    QStringList lines { QCoreApplication::translate(
        "tess::EditConflict", "该记录已被其他用户修改，没有删除。") };
    lines += ConflictError::describe(conflict.table(), conflict.changes(), &conn);
    lines << QCoreApplication::translate("tess::EditConflict", "请核对后再决定是否删除。");
    return lines.join(QLatin1Char('\n'));
}

void showDeleteConflict(QWidget *window, const ConflictError &conflict, DbConn &conn)
{
    MsgBox::warning(window, deleteConflictText(conflict, conn));
}

void resolveEditConflict(QDialog *editor, TableRecord &record, const FieldTable &fields,
    const ConflictError &conflict, const std::function<void()> &reloaded)
{
    if (!MsgBox::question(editor, editConflictQuestion(conflict, record.connection()))) {
        editor->reject();
        return;
    }
    ColumnValues merged;
    // The input is taken from the controls before the record is read again. When reload returns
    // false the editor is rejected, and neither the fields nor `reloaded` are touched.
    if (!record.reload(fields.values(), &merged)) {
        MsgBox::warning(editor,
            QCoreApplication::translate(
                "tess::EditConflict", "该记录已被其他用户删除，不能重新读取。"));
        editor->reject();
        return;
    }
    // A merged value wins over the record's. Columns that `merged` lacks come from the reloaded
    // record, for example those of labels, which values() does not pass to the reload.
    fields.load([&](const QString &column) -> QVariant {
        for (const ColumnValue &v : merged) {
            if (v.column.compare(column, Qt::CaseInsensitive) == 0)
                return v.value;
        }
        return record.value(column);
    });
    // Runs last, so it finds the record and the fields already in their new state.
    if (reloaded)
        reloaded();
}

void resolveEditConflict(QDialog *editor, TableRecord &record, const QStringList &columns,
    const std::function<void(const ColumnValues &merged)> &show, const ConflictError &conflict)
{
    if (!MsgBox::question(editor, editConflictQuestion(conflict, record.connection()))) {
        editor->reject();
        return;
    }
    // What the failed save set is what the user typed; the reload forgets it.
    ColumnValues typed;
    for (const QString &column : columns)
        typed.push_back({ column, record.value(column) });
    ColumnValues merged;
    if (!record.reload(typed, &merged)) {
        MsgBox::warning(editor,
            QCoreApplication::translate(
                "tess::EditConflict", "该记录已被其他用户删除，不能重新读取。"));
        editor->reject();
        return;
    }
    show(merged);
}

QVariant mergedValue(const ColumnValues &merged, const QString &column)
{
    // The first match wins, whatever its case. A null result can also be a null held for the
    // column, so it does not prove the column is missing.
    for (const ColumnValue &v : merged) {
        if (v.column.compare(column, Qt::CaseInsensitive) == 0)
            return v.value;
    }
    return {};
}

} // namespace tess
