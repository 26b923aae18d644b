/*
 * Closes list windows and ties Esc and Enter to their buttons, working through parent links and
 * shortcuts scoped to the window and its children.
 */
#include "ListWindow.h"

#include "DialogKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMdiSubWindow>
#include <QShortcut>

namespace tess {

void closeListWindow(QWidget *w)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget())) {
        sub->close();
        return;
    }
    w->window()->close();
}

void bindCancelKey(QWidget *window, QAbstractButton *button)
{
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    // Active only while the focus is in this window or its children, so several windows hosted in
    // one main window can each bind Esc without ambiguity.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(esc, &QShortcut::activated, button, [button] {
        if (button->isEnabled())
            button->click();
    });
}

void bindDefaultKey(QWidget *window, QAbstractButton *button)
{
    keepEnterInPopups();
    for (auto key : { Qt::Key_Return, Qt::Key_Enter }) {
        auto *sc = new QShortcut(QKeySequence(key), window);
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(sc, &QShortcut::activated, button, [button] {
            if (enterTakenByPopup())
                return;
            // No focus, or focus on something other than a button, gives null here, and the
            // default button is taken.
            auto *focused = qobject_cast<QAbstractButton *>(QApplication::focusWidget());
            QAbstractButton *target = focused ? focused : button;
            if (target->isEnabled())
                target->click();
        });
    }
}

} // namespace tess
