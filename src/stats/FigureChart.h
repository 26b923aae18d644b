#pragma once

#include "data/Statistics.h"

#include <QSize>
#include <QString>

class QChart;
class QImage;
class QPainter;
class QRectF;

namespace tess {

class RowSet;

// The most groups a bar chart draws (the largest ones); the table beside it holds them all.
constexpr int kMaxBars = 15;

// The chart of a figure's table (as Statistics::read fills it) under `title`: bars with
// their numbers on them, largest on top where the figure is sorted by size; a line per kind
// of event over the months. The caller owns the chart.
QChart *makeFigureChart(Figure figure, const RowSet &table, const QString &title);

// Draws the chart of the table, laid out at `size`, into `target` of the painter (vector
// output on a PDF or a printer), its texts in the font `family` when one is given.
void paintFigureChart(QPainter &painter, const QRectF &target, Figure figure, const RowSet &table,
    const QString &title, const QSize &size, const QString &family = {});

// The chart as a picture of `size` pixels, on white.
QImage figureImage(Figure figure, const RowSet &table, const QString &title, const QSize &size);

} // namespace tess
