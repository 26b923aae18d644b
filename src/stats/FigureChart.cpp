#include "FigureChart.h"

#include "data/RowSet.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCoreApplication>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QPen>
#include <QValueAxis>

#include <cmath>

namespace tess {

namespace {

// Figures sorted by size draw their largest groups, as horizontal bars with the largest on
// top; the others every group, upright, in the table's order.
bool sortedBySize(Figure f)
{
    return f == Figure::Departments || f == Figure::Education || f == Figure::Salaries
        || f == Figure::Scores;
}

// How many groups a chart sorted by size draws: two bars a group (salaries) take the room
// of three single ones.
int groupsDrawn(Figure f)
{
    return f == Figure::Salaries ? kMaxBars * 2 / 3 : kMaxBars;
}

// The window's colours. Each stands for one quantity in every chart it appears in (head
// counts; evaluations, as events and as scores; salaries), and their lightness differs
// enough that the charts stay readable when printed in grey: grey values of about 65, 115,
// 145 and 185 of 255. Lines differ in their dash pattern as well.
const QColor kHeads(0x24, 0x47, 0x6b); // deep blue: head counts, transfers
const QColor kEvaluations(0xd9, 0x82, 0x2b); // orange: evaluations, their scores
const QColor kGreen(0x4e, 0x8f, 0x3a); // green: average salaries, rewards and punishments
const QColor kSky(0x9c, 0xc3, 0xe6); // light blue: median salaries
const QColor kText(0x33, 0x33, 0x33);
const QColor kGrid(0xd9, 0xd9, 0xd9);

// The colour of the table's column `column` as the figure draws it.
QColor colourOf(Figure f, int column)
{
    switch (f) {
    case Figure::Salaries:
        return column == 4 ? kSky : kGreen;
    case Figure::Scores:
        return kEvaluations;
    case Figure::EventsByMonth:
        return column == 1 ? kHeads : column == 2 ? kEvaluations : kGreen;
    default:
        return kHeads;
    }
}

Qt::PenStyle lineStyleOf(int column)
{
    return column == 1 ? Qt::SolidLine : column == 2 ? Qt::DashLine : Qt::DotLine;
}

// Axes, grid and texts in the window's own greys, on white.
void applyLook(QChart *chart)
{
    chart->setBackgroundBrush(Qt::white);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setTitleBrush(kText);
    chart->legend()->setLabelColor(kText);
    for (QAbstractAxis *axis : chart->axes()) {
        axis->setLabelsColor(kText);
        axis->setLinePenColor(kText);
        axis->setGridLineColor(kGrid);
    }
}

// The columns of the table the chart draws: every column of numbers for a head count and
// the events, the average and the median for salaries, the average for scores.
QVector<int> drawnColumns(Figure f, const RowSet &table)
{
    if (f == Figure::Salaries)
        return { 2, 4 };
    if (f == Figure::Scores)
        return { 2 };
    QVector<int> out;
    for (int c = 1; c < table.columnCount(); ++c)
        out << c;
    return out;
}

// Whether the chart has nothing to draw: no groups, or every number it draws 0 or empty.
bool nothingToDraw(Figure f, const RowSet &table)
{
    const QVector<int> columns = drawnColumns(f, table);
    for (int r = 0; r < table.count(); ++r) {
        for (int c : columns) {
            if (table.value(r, c).toDouble() != 0)
                return false;
        }
    }
    return true;
}

// A chart of no series and no axes with "没有数据" in the middle, kept there as the chart is
// laid out at any size.
void noDataChart(QChart *chart)
{
    chart->legend()->setVisible(false);
    auto *text = new QGraphicsSimpleTextItem(
        QCoreApplication::translate("FigureChart", "没有数据"), chart);
    QFont font = text->font();
    font.setPointSizeF(16);
    text->setFont(font);
    text->setBrush(kText);
    auto centre = [chart, text](const QRectF &area) {
        const QRectF box = text->boundingRect();
        text->setPos(area.center() - box.center());
    };
    QObject::connect(chart, &QChart::plotAreaChanged, chart, centre);
    centre(chart->plotArea());
}

// A value axis from 0 to a little above `largest`, in whole steps for counts.
QValueAxis *valueAxis(double largest, bool whole)
{
    auto *axis = new QValueAxis;
    // Room above the largest bar for its number.
    const double top = qMax(largest * 1.15, whole ? 5.0 : 1.0);
    double step = top / 5;
    const double magnitude = std::pow(10.0, std::floor(std::log10(step)));
    for (double nice : { 1.0, 2.0, 2.5, 5.0, 10.0 }) {
        if (nice * magnitude >= step) {
            step = nice * magnitude;
            break;
        }
    }
    if (whole)
        step = qMax(1.0, std::ceil(step));
    const int ticks = int(std::ceil(top / step));
    axis->setRange(0, step * ticks);
    axis->setTickCount(ticks + 1);
    axis->setLabelFormat(whole || step >= 1 ? QStringLiteral("%.0f") : QStringLiteral("%.1f"));
    return axis;
}

void barChart(QChart *chart, Figure f, const RowSet &table)
{
    const QVector<int> columns = drawnColumns(f, table);
    const bool horizontal = sortedBySize(f);
    const int most = horizontal ? groupsDrawn(f) : table.count();
    QVector<int> rows;
    for (int r = 0; r < table.count() && rows.size() < most; ++r) {
        if (!table.value(r, columns.first()).isNull())
            rows << r;
    }
    // A horizontal chart draws its first category at the bottom.
    if (horizontal)
        std::reverse(rows.begin(), rows.end());

    QAbstractBarSeries *series
        = horizontal ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries) : new QBarSeries;
    QStringList categories;
    for (int r : rows)
        categories << table.value(r, 0).toString();
    double largest = 0;
    for (int c : columns) {
        auto *set = new QBarSet(table.columns().at(c));
        set->setLabelColor(Qt::black);
        for (int r : rows) {
            const double v = table.value(r, c).toDouble();
            *set << v;
            largest = qMax(largest, v);
        }
        series->append(set);
    }
    series->setLabelsVisible(true);
    series->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    series->setLabelsPrecision(12);
    series->setBarWidth(0.8);
    chart->addSeries(series);
    // After adding, where the chart's theme would otherwise set its own colours.
    for (int i = 0; i < columns.size(); ++i) {
        QBarSet *set = series->barSets().at(i);
        set->setColor(colourOf(f, columns.at(i)));
        set->setBorderColor(colourOf(f, columns.at(i)).darker(130));
        set->setLabelColor(Qt::black);
    }

    auto *groups = new QBarCategoryAxis;
    groups->append(categories);
    // A department's name whole: the axis takes the room it needs.
    groups->setTruncateLabels(false);
    QFont small = groups->labelsFont();
    small.setPointSizeF(8);
    groups->setLabelsFont(small);
    const bool whole = f != Figure::Salaries && f != Figure::Scores;
    QValueAxis *values = valueAxis(largest, whole);
    chart->addAxis(groups, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(groups);
    series->attachAxis(values);
    chart->legend()->setVisible(columns.size() > 1);
}

void lineChart(QChart *chart, const RowSet &table)
{
    auto *months = new QBarCategoryAxis;
    months->setTruncateLabels(false);
    for (int r = 0; r < table.count(); ++r)
        months->append(table.value(r, 0).toString());
    double largest = 0;
    for (int r = 0; r < table.count(); ++r) {
        for (int c = 1; c < table.columnCount(); ++c)
            largest = qMax(largest, table.value(r, c).toDouble());
    }
    QValueAxis *values = valueAxis(largest, true);
    chart->addAxis(months, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    for (int c = 1; c < table.columnCount(); ++c) {
        auto *line = new QLineSeries;
        line->setName(table.columns().at(c));
        for (int r = 0; r < table.count(); ++r)
            line->append(r, table.value(r, c).toDouble());
        line->setPointsVisible(true);
        line->setPointLabelsVisible(true);
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        line->setPointLabelsClipping(false);
        line->setPointLabelsColor(Qt::black);
        chart->addSeries(line);
        // After adding, where the chart's theme would otherwise set its own pen.
        QPen pen(colourOf(Figure::EventsByMonth, c), 2.5, lineStyleOf(c));
        line->setPen(pen);
        line->attachAxis(months);
        line->attachAxis(values);
    }
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignBottom);
}

// Every text of the chart in one font family (sizes kept): the face the pages print in.
void useFamily(QChart *chart, const QString &family)
{
    auto in = [&](QFont f) {
        f.setFamily(family);
        return f;
    };
    chart->setTitleFont(in(chart->titleFont()));
    chart->legend()->setFont(in(chart->legend()->font()));
    for (QAbstractAxis *axis : chart->axes()) {
        axis->setLabelsFont(in(axis->labelsFont()));
        axis->setTitleFont(in(axis->titleFont()));
    }
    for (QGraphicsItem *item : chart->childItems()) {
        if (auto *text = dynamic_cast<QGraphicsSimpleTextItem *>(item))
            text->setFont(in(text->font()));
    }
    for (QAbstractSeries *s : chart->series()) {
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(s)) {
            for (QBarSet *set : bars->barSets())
                set->setLabelFont(in(set->labelFont()));
        } else if (auto *line = qobject_cast<QLineSeries *>(s)) {
            line->setPointLabelsFont(in(line->pointLabelsFont()));
        }
    }
}

} // namespace

QChart *makeFigureChart(Figure figure, const RowSet &table, const QString &title)
{
    auto *chart = new QChart;
    chart->setTitle(title);
    chart->setAnimationOptions(QChart::NoAnimation);
    if (nothingToDraw(figure, table))
        noDataChart(chart);
    else if (figure == Figure::EventsByMonth)
        lineChart(chart, table);
    else
        barChart(chart, figure, table);
    applyLook(chart);
    const int drawn = groupsDrawn(figure);
    if (sortedBySize(figure) && table.count() > drawn) {
        chart->setTitle(
            QCoreApplication::translate("FigureChart", "%1（前%2项）").arg(title).arg(drawn));
    }
    return chart;
}

void paintFigureChart(QPainter &painter, const QRectF &target, Figure figure, const RowSet &table,
    const QString &title, const QSize &size, const QString &family)
{
    // The chart laid out at its own size in a scene of its own, then drawn scaled into the
    // target: the same picture on screen, in a file and on paper.
    QGraphicsScene scene;
    QChart *chart = makeFigureChart(figure, table, title);
    if (!family.isEmpty())
        useFamily(chart, family);
    scene.addItem(chart);
    chart->resize(size);
    chart->layout()->activate();
    scene.setSceneRect(QRectF(QPointF(0, 0), size));
    scene.render(&painter, target, scene.sceneRect());
}

QImage figureImage(Figure figure, const RowSet &table, const QString &title, const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintFigureChart(painter, QRectF(QPointF(0, 0), size), figure, table, title, size);
    painter.end();
    return image;
}

} // namespace tess
