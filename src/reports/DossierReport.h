#pragma once

#include "PageOutput.h"

#include <QStringList>

namespace tess {

class DbConn;

// The printed dossier of one employee or of several, each on pages of its own: a title, the
// register's fields with their captions as a ruled grid and the photo at the right of the
// first rows, then the family members, transfers, evaluations and rewards and punishments as
// ruled tables in the orders the dossier shows them. Captions, kinds and the order of the
// fields come from the field catalogue. Each employee is read when it is laid out and
// dropped afterwards, so a report of a thousand employees holds one at a time; an employee
// who is no longer there (or whose department is gone) is left out.
class DossierReport : public PageReport
{
public:
    DossierReport(DbConn &conn, QStringList empIds);

    int partCount() const override { return int(m_empIds.size()); }
    void layoutPart(int index, PageCanvas &canvas) override;

    // The dossier's title ("员工档案").
    static QString title();

private:
    DbConn &m_conn;
    QStringList m_empIds;
};

} // namespace tess
