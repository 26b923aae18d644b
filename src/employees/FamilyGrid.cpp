#include "FamilyGrid.h"

#include "data/DbConn.h"
#include "data/Employees.h"
#include "data/Fields.h"
#include "data/RowSetModel.h"
#include "data/Schema.h"
#include "widgets/GridBinding.h"

#include <QHeaderView>

namespace tess {

namespace {

const QString kFamily = QStringLiteral("Family");

// The grid's columns and widths: about 60, 30, 40, 60 and 140 points, or the caption's
// width where that is more.
const struct
{
    const char *column;
    int width;
} kColumns[] = {
    { "Name", 80 },
    { "Sex", 40 },
    { "Age", 54 },
    { "Relationship", 80 },
    { "WorkingOrg", 187 },
};

} // namespace

FamilyGrid::FamilyGrid(QWidget *parent)
    : QTableView(parent)
{
    QVector<GridColumn> columns;
    for (const auto &c : kColumns)
        columns.push_back({ Fields::caption(kFamily, QLatin1String(c.column)),
            QLatin1String(c.column), qstrcmp(c.column, "Sex") == 0 });
    m_model = new RowSetModel(&m_family, columns, this);
    bindGrid(this, m_model);
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        int width = qMax(kColumns[i].width, horizontalHeader()->sectionSizeHint(i));
        // The sex as the interface's language writes it, whole.
        if (columns.at(i).codeNames) {
            for (const QString &name : Schema::sexes().names)
                width
                    = qMax(width, fontMetrics().horizontalAdvance(CodeList::shownName(name)) + 12);
        }
        horizontalHeader()->resizeSection(i, width);
    }
}

FamilyGrid::~FamilyGrid() = default;

void FamilyGrid::attach(const Session &session)
{
    m_session = session;
}

void FamilyGrid::ShowFamily(const QString &empId)
{
    m_family.open(m_session->db(), kFamily, QStringLiteral("EmpId"), empId);
    // A member of an employee another desk deleted would be a row nobody ever sees.
    m_family.restOn(QStringLiteral("Employees"), empId, Employees::goneText());
}

QVariant FamilyGrid::currentMemberId() const
{
    return m_family.atEnd() ? QVariant() : m_family.value(QStringLiteral("ID"));
}

void FamilyGrid::selectMember(const QVariant &memberId)
{
    if (!memberId.isNull())
        m_family.find(QStringLiteral("ID"), memberId);
}

} // namespace tess
