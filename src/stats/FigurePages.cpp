#include "FigurePages.h"

#include "FigureChart.h"

#include "data/RowSet.h"
#include "data/RowSetModel.h"

#include <QCoreApplication>
#include <QPainter>

namespace tess {

namespace {

// The chart's own size in points: drawn at this size, then scaled to the page's width.
const QSize kChartSize(720, 430);

} // namespace

FigurePages::FigurePages(Figure figure, QString title, QString scope, const RowSet &table)
    : m_figure(figure)
    , m_title(std::move(title))
    , m_scope(std::move(scope))
    , m_table(table)
{
}

void FigurePages::layoutPart(int, PageCanvas &c)
{
    c.setRunningTitle(m_title);
    const qreal chartHeight = c.body().width() * kChartSize.height() / kChartSize.width();
    c.heading(m_title, c.font(14, true), chartHeight);
    c.paragraph(m_scope, c.font(10));
    c.skip(c.mm(2));
    const QRectF area = c.reserve(chartHeight);
    if (QPainter *p = c.painter())
        paintFigureChart(*p, area, m_figure, m_table, m_title, kChartSize, c.font(10).family());
    c.skip(c.mm(4));

    // The group's caption takes a wider column than its numbers.
    QVector<PageColumn> columns;
    for (int i = 0; i < m_table.columnCount(); ++i)
        columns << PageColumn { m_table.columns().at(i), i == 0 ? 2.0 : 1.0 };
    QVector<QStringList> rows;
    for (int r = 0; r < m_table.count(); ++r) {
        QStringList cells;
        for (int i = 0; i < m_table.columnCount(); ++i)
            cells << RowSetModel::displayText(m_table.value(r, i));
        rows << cells;
    }
    c.table(columns, rows, QCoreApplication::translate("FigurePages", "没有数据"));
}

} // namespace tess
