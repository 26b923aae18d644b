#include "EditorParts.h"

#include "employees/FrmEmpSel.h"

#include <QLineEdit>
#include <QPalette>

namespace tess {

bool chooseEmployee(QWidget *parent)
{
    return FrmEmpSel::pick(parent);
}

void markPicked(QLineEdit *box)
{
    box->setReadOnly(true);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
    box->setPalette(p);
}

} // namespace tess
