/*
 * Joins a tick box and a date edit into one widget whose value is a date or none. The tick alone
 * decides whether a date is held: the edit keeps its own date while unticked, and date() hides it.
 * Changes in either part are reported through changed().
 */
#include "DateBox.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>

namespace tess {

DateBox::DateBox(QWidget *parent)
    : QWidget(parent)
    , m_check(new QCheckBox(this))
    , m_edit(new QDateEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_check);
    layout->addWidget(m_edit, 1);
    m_check->setObjectName(QStringLiteral("check"));
    m_edit->setObjectName(QStringLiteral("date"));
    m_edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_edit->setCalendarPopup(true);
    m_edit->setDate(QDate::currentDate());
    // Matches the unticked start, for which no toggled signal arrives.
    m_edit->setEnabled(false);
    setFocusProxy(m_edit);
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        m_edit->setEnabled(on);
        Q_EMIT changed();
    });
    connect(m_edit, &QDateEdit::dateChanged, this, &DateBox::changed);
}

QDate DateBox::date() const
{
    return m_check->isChecked() ? m_edit->date() : QDate();
}

void DateBox::setDate(const QDate &date)
{
    // The edit is set before the tick, so the tick's changed() already finds the new date. A new
    // date on an unticked box therefore emits changed() twice, the first time while date() is
    // still null.
    if (date.isValid())
        m_edit->setDate(date);
    m_check->setChecked(date.isValid());
}

bool DateBox::hasDate() const
{
    return m_check->isChecked();
}

void DateBox::setHasDate(bool on)
{
    m_check->setChecked(on);
}

bool DateBox::event(QEvent *event)
{
    // Polished when first shown: by then the form has set the captions and their buddies.
    if (event->type() == QEvent::Polish)
        nameParts();
    return QWidget::event(event);
}

void DateBox::nameParts()
{
    QString caption = accessibleName();
    if (caption.isEmpty() && parentWidget()) {
        // Only labels directly under the same parent are searched, and only when the box has no
        // accessible name of its own.
        const auto labels
            = parentWidget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        for (QLabel *label : labels) {
            if (label->buddy() == this) {
                // The label's text as a screen reader says it (without its "&").
                QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(label);
                caption = iface ? iface->text(QAccessible::Name) : label->text();
                break;
            }
        }
    }
    if (caption.isEmpty())
        return;
    m_edit->setAccessibleName(caption);
    m_check->setAccessibleName(tr("填写%1").arg(caption));
}

} // namespace tess
