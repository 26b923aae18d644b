#pragma once

#include "data/Statistics.h"
#include "reports/PageOutput.h"

#include <QString>

namespace tess {

class RowSet;

// One figure on paper: its title as the heading and the pages' running title, the line that
// says whom it counts, the chart across the page, then its table, ruled (the page output
// breaks it across pages with its header repeated, never cutting a row).
class FigurePages : public PageReport
{
public:
    FigurePages(Figure figure, QString title, QString scope, const RowSet &table);

    int partCount() const override { return 1; }
    void layoutPart(int index, PageCanvas &canvas) override;

private:
    Figure m_figure;
    QString m_title;
    QString m_scope;
    const RowSet &m_table;
};

} // namespace tess
