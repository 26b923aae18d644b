/*
 * Runs one guarded reload from F5 or a button, and reopens a row set without losing the user's
 * place.
 */
#include "Refresh.h"

#include "Guard.h"
#include "data/RowSet.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QShortcut>

namespace tess {

void bindRefresh(QWidget *window, QAbstractButton *button, std::function<void()> reload)
{
    auto run = guardedSlot(window, std::move(reload));
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), window);
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(f5, &QShortcut::activated, window, run);
    if (button) {
        button->setToolTip(QCoreApplication::translate("tess::Refresh", "刷新 (F5)"));
        QObject::connect(button, &QAbstractButton::clicked, window, run);
    }
}

void reloadRows(RowSet &rows, const QString &keyColumn, const std::function<void()> &reopen)
{
    // Read before reopen() replaces the rows; at the end there is no current row, and the null
    // value leads to the first row below.
    const QVariant current = rows.atEnd() ? QVariant() : rows.value(keyColumn);
    reopen();
    if (current.isNull() || !rows.find(keyColumn, current))
        rows.moveFirst();
}

} // namespace tess
