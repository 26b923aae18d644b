/*
 * Fills a combo box with items that show a name as CodeList::shownName gives it and carry the
 * stored name as item data, and turns a choice back into that stored name.
 */
#include "CodeBox.h"

#include "data/Schema.h"

#include <QComboBox>

namespace tess {
namespace CodeBox {

QString shown(const QString &name)
{
    return CodeList::shownName(name);
}

void add(QComboBox *box, const QStringList &names)
{
    for (const QString &name : names)
        box->addItem(shown(name), name);
}

void add(QComboBox *box, const CodeList &list)
{
    add(box, list.names);
}

int find(const QComboBox *box, const QString &name)
{
    // The shown text is tried only when no item's data matches.
    const int byData = box->findData(name, Qt::UserRole, Qt::MatchExactly);
    return byData >= 0 ? byData : box->findText(name, Qt::MatchExactly);
}

QString chosen(const QComboBox *box)
{
    const int at = box->currentIndex();
    const QString text = box->currentText();
    // Typing in an editable box can leave the old index in place, so index and text must agree.
    if (at >= 0 && box->itemText(at) == text) {
        const QVariant stored = box->itemData(at);
        if (stored.isValid())
            return stored.toString();
    }
    return text;
}

} // namespace CodeBox
} // namespace tess
