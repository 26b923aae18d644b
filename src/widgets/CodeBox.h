#pragma once

#include <QStringList>

class QComboBox;

namespace tess {

struct CodeList;

// A drop-down list of a code list's names. The box shows each name in the interface's
// language; what is stored and compared is always the name as the code list has it, which
// each item keeps as its data.
namespace CodeBox {

// How a user reads a code list's name ("在职人员", "男", …).
QString shown(const QString &name);

// Adds the names of `list` to `box`, in order, as QComboBox::addItems does.
void add(QComboBox *box, const CodeList &list);
void add(QComboBox *box, const QStringList &names);

// The item whose stored name is `name`, or -1.
int find(const QComboBox *box, const QString &name);

// The stored name of what the box holds: the chosen item's name, or for an editable box
// whose text is not the chosen item's, the text as typed. Empty when nothing is chosen.
QString chosen(const QComboBox *box);

} // namespace CodeBox

} // namespace tess
