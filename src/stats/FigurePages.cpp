#include "FigurePages.h"

#include "FigureChart.h"

#include "data/RowSet.h"
#include "data/RowSetModel.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>

namespace tess {

namespace {

// The chart's own size in points: drawn at this size, then scaled to the page's width.
const QSize kChartSize(720, 430);

struct Layout
{
    QRectF page; // the printable area, in device pixels
    double line = 0; // one line of text
    double row = 0; // one table row
    double header = 0; // the header line with the gap below it
    double footer = 0; // the gap above the page number and its line
    double chart = 0; // the chart's height with the gap below it
    int firstRows = 0; // table rows under the chart on the first page
    int rows = 0; // table rows on each later page
};

Layout layoutOf(const QPagedPaintDevice &device, const QFont &font)
{
    Layout l;
    l.page = QRectF(0, 0, device.width(), device.height());
    const QFontMetricsF fm(font, &const_cast<QPagedPaintDevice &>(device));
    l.line = fm.height();
    l.row = l.line * 1.5;
    l.header = l.line * 2.2;
    l.footer = l.line * 2;
    l.chart = l.page.width() * kChartSize.height() / kChartSize.width() + l.line;
    // Each page holds its header row besides its records.
    const double tableFirst = l.page.height() - l.header - l.footer - l.chart;
    const double tableNext = l.page.height() - l.header - l.footer;
    l.firstRows = qMax(0, int(tableFirst / l.row) - 1);
    l.rows = qMax(1, int(tableNext / l.row) - 1);
    return l;
}

int pageCount(const Layout &l, int records)
{
    if (records <= l.firstRows)
        return 1;
    const int rest = records - l.firstRows;
    return 1 + (rest + l.rows - 1) / l.rows;
}

// The left edges of the table's columns: the group's caption takes a wider one.
QVector<double> columnEdges(const QRectF &page, int columns)
{
    QVector<double> edges;
    const double first = columns > 2 ? page.width() * 0.28 : page.width() * 0.5;
    const double other = columns > 1 ? (page.width() - first) / (columns - 1) : 0;
    edges << page.left();
    for (int c = 1; c <= columns; ++c)
        edges << page.left() + first + (c - 1) * other;
    return edges;
}

void paintRow(QPainter &p, const QVector<double> &edges, double top, double height,
    const QStringList &cells, bool heading)
{
    QFont font = p.font();
    font.setBold(heading);
    p.setFont(font);
    const double pad = height * 0.2;
    for (int c = 0; c < cells.size(); ++c) {
        const QRectF cell(edges.at(c), top, edges.at(c + 1) - edges.at(c), height);
        p.drawRect(cell);
        const Qt::Alignment align
            = heading ? Qt::AlignCenter : (c == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
        const QString text = p.fontMetrics().elidedText(
            cells.at(c), Qt::ElideRight, int(cell.width() - 2 * pad));
        p.drawText(cell.adjusted(pad, 0, -pad, 0), int(align), text);
    }
}

} // namespace

int paintFigureReport(QPagedPaintDevice &device, const FigureReport &report)
{
    QPainter p;
    if (!p.begin(&device))
        return 0;
    QFont font;
    font.setPointSizeF(10);
    p.setFont(font);
    const Layout l = layoutOf(device, font);
    const RowSet &table = *report.table;
    const int pages = pageCount(l, table.count());
    const QVector<double> edges = columnEdges(l.page, table.columnCount());
    QPen rule(Qt::black);
    rule.setWidthF(l.line / 20);

    int record = 0;
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            device.newPage();
        p.setPen(rule);
        // The header line, ruled below.
        QFont headerFont = font;
        headerFont.setBold(true);
        p.setFont(headerFont);
        const QRectF head(l.page.left(), l.page.top(), l.page.width(), l.line * 1.4);
        p.drawText(head, int(Qt::AlignLeft | Qt::AlignVCenter),
            QCoreApplication::translate("FigurePages", "%1　%2").arg(report.title, report.scope));
        p.setFont(font);
        p.drawText(head, int(Qt::AlignRight | Qt::AlignVCenter), report.printed);
        p.drawLine(head.bottomLeft(), head.bottomRight());
        double y = l.page.top() + l.header;
        int rows = l.rows;
        if (page == 1) {
            const QRectF chart(l.page.left(), y, l.page.width(), l.chart - l.line);
            paintFigureChart(p, chart, report.figure, table, report.title, kChartSize);
            p.setPen(rule);
            y += l.chart;
            rows = l.firstRows;
        }
        if (record < table.count() || page == 1) {
            paintRow(p, edges, y, l.row, table.columns(), true);
            y += l.row;
            for (int n = 0; n < rows && record < table.count(); ++n, ++record) {
                QStringList cells;
                for (int c = 0; c < table.columnCount(); ++c)
                    cells << RowSetModel::displayText(table.value(record, c));
                paintRow(p, edges, y, l.row, cells, false);
                y += l.row;
            }
        }
        p.setFont(font);
        p.drawText(QRectF(l.page.left(), l.page.bottom() - l.line * 1.2, l.page.width(), l.line * 1.2),
            int(Qt::AlignHCenter | Qt::AlignBottom),
            QCoreApplication::translate("FigurePages", "第 %1 页，共 %2 页").arg(page).arg(pages));
    }
    p.end();
    return pages;
}

} // namespace tess
