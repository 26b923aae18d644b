#include "DateBox.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>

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

Field DateBox::field(const QString &column)
{
    return { m_edit, column, FieldKind::Date, m_check };
}

} // namespace tess
