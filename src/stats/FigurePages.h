#pragma once

#include "data/Statistics.h"

#include <QString>

class QPagedPaintDevice;

namespace tess {

class RowSet;

// One figure on paper: its title, the line that says whom it counts, the day it was printed
// and its table.
struct FigureReport
{
    Figure figure;
    QString title;
    QString scope;
    QString printed;
    const RowSet *table = nullptr;
};

// Lays the figure out on the pages of `device` (a PDF writer or a printer, whose page size
// and margins it keeps): on every page a header line (title and scope on the left, the print
// date on the right) and the foot "第 N 页，共 M 页"; the chart across the first page, then
// the table, ruled, its header row repeated on each page it runs on to, no row cut at a page
// end. Text stays text. Returns the number of pages.
int paintFigureReport(QPagedPaintDevice &device, const FigureReport &report);

} // namespace tess
