#pragma once

#include <QDate>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QPagedPaintDevice;
class QPainter;
class QWidget;

namespace tess {

class DbConn;

// What stands on every printed page besides the report: the organisation's maker line at the
// top left, the print date at the top right, and "第 N 页，共 M 页" at the foot.
struct PageHeader
{
    QString makerLine;
    QDate printDate = QDate::currentDate();
};

// One column of a ruled table: its caption and its share of the table's width.
struct PageColumn
{
    QString caption;
    qreal weight = 1;
};

// Where a report lays itself out: the pages of one paint device, with a cursor that moves
// down the body of the current page (the area between the header and the page number). A
// report is laid out twice with the same code: once to count the pages (painter() is null,
// nothing is drawn), once to paint them, so every page can say how many there are. All
// lengths are in the device's pixels; mm() and pt() convert.
class PageCanvas
{
public:
    // Counting when `painter` is null; `totalPages` is then unknown (0).
    PageCanvas(
        QPagedPaintDevice &device, QPainter *painter, const PageHeader &header, int totalPages);

    // The painter, with this page's header and foot drawn; null while counting.
    QPainter *painter();
    bool painting() const { return m_painter != nullptr; }
    QPagedPaintDevice &device() const { return m_device; }

    qreal mm(qreal millimetres) const;
    qreal pt(qreal points) const;
    // A font of the program's face at `points` on the page.
    QFont font(qreal points, bool bold = false) const;

    // The body of the current page; y() is the cursor inside it.
    QRectF body() const { return m_body; }
    qreal y() const { return m_y; }
    qreal remaining() const { return m_body.bottom() - m_y; }
    bool atTop() const { return m_y <= m_body.top(); }
    // The pages begun so far (the current page's number).
    int page() const { return m_page; }

    void newPage();
    // Draws what the last page still lacks (its header and number when nothing was drawn on
    // it); renderReport() calls it at the end.
    void finish() { drawFrame(); }
    // A new page unless the cursor stands at the top of an empty one.
    void breakPage();
    // Makes room for `height` below the cursor (a new page when it does not fit on this one
    // and the page is not empty), moves the cursor past it and returns the room.
    QRectF reserve(qreal height);
    void skip(qreal height);
    // A text shown centred in the header of the pages from the first one drawn on after this
    // call (whose record the page belongs to); empty for none.
    void setRunningTitle(const QString &title);

    // `text` broken into the lines that fit `width` in `font` (at blanks where it can, inside
    // a word where it must); an empty text is one empty line.
    QStringList wrap(const QString &text, const QFont &font, qreal width) const;
    qreal lineHeight(const QFont &font) const;

    // A paragraph across the body, broken into lines; lines go on to the next page when the
    // page is full.
    void paragraph(const QString &text, const QFont &font, Qt::Alignment align = Qt::AlignLeft);
    // A heading that never stands alone at the foot of a page: `keepWith` more height must
    // fit below it, or it goes to the next page.
    void heading(const QString &text, const QFont &font, qreal keepWith = 0);
    // A ruled table across the body under its `title` (a heading in titleFont(); none when
    // empty): the header row in bold, then the rows. The title, the header and the first row
    // stand together. A row that does not fit below goes to the next page whole, where the
    // header is repeated; only a row taller than a whole page is continued on the next one
    // line by line. No rows: one row spanning the table says `emptyText`.
    void table(const QVector<PageColumn> &columns, const QVector<QStringList> &rows,
        const QString &emptyText, const QString &title = QString());
    QFont titleFont() const { return font(11, true); }

    // Draws cells of one row at the cursor: `cells` (left, width, lines, bold) from line
    // `from` of each, as many lines as fit in `height`. Used by table() and by reports that
    // rule their own grids.
    struct Cell
    {
        qreal left;
        qreal width;
        QStringList lines;
        bool bold = false;
        bool shaded = false;
    };
    void drawRow(
        const QVector<Cell> &cells, int from, int lines, const QFont &font, const QFont &bold);
    qreal padding() const;

private:
    void beginPage();
    // Draws the header and foot of the current page once, when it is first drawn on (so the
    // running title set for it counts) or when it is left or the output ends.
    void drawFrame();
    bool m_framePending = false;

    QPagedPaintDevice &m_device;
    QPainter *m_painter;
    PageHeader m_header;
    int m_total;
    int m_page = 0;
    QRectF m_body;
    qreal m_y = 0;
    QString m_runningTitle;
    QFont m_frameFont;
};

// Something printed: a sequence of parts (one employee's dossier, one chart with its table),
// each laid out on the canvas from its cursor. It is laid out twice (see PageCanvas), so
// layoutPart() must lay out the same both times; it reads what it shows part by part, so a
// report of many parts holds one part at a time.
class PageReport
{
public:
    virtual ~PageReport() = default;
    virtual int partCount() const = 0;
    virtual void layoutPart(int index, PageCanvas &canvas) = 0;
};

// Steps of a long output: `done` of `total`; false stops it.
using PageStep = std::function<bool(qint64 done, qint64 total)>;

// Lays `report` out on `device` twice: counting, then painting (the device's own pages, its
// paper size and margins). Returns the number of pages, or -1 when `step` stopped it.
int renderReport(PageReport &report, QPagedPaintDevice &device, const PageHeader &header,
    const PageStep &step = {});

// Writes `report` to the PDF `file` (A4 portrait, text as text, fonts embedded), whole or not
// at all: a stopped or failed output leaves no file and an earlier file as it was. Returns
// false when `step` stopped it; throws tess::Error when the file cannot be written.
bool writeReportPdf(
    PageReport &report, const PageHeader &header, const QString &file, const PageStep &step = {});

// "导出PDF...": asks for the file with the exports' target chooser (the same checks, refusals
// and replace question; `caption` is the dialog's caption, `programDir` and `conn` name the
// files never replaced), writes it with progress and Cancel, and tells the user when it is
// written. Returns whether a file was written. Throws tess::Error on a failure.
bool exportReportPdf(QWidget *parent, PageReport &report, const PageHeader &header,
    const QString &caption, const QString &programDir, DbConn &conn);

// "打印...": the print dialog with its preview (through the modal seam); the report is laid out
// on the printer's paper. Returns whether the user printed.
bool printReport(
    QWidget *parent, PageReport &report, const PageHeader &header, const QString &title);

// The header of the program's pages: the maker line of the settings in `programDir` and
// today's date.
PageHeader programPageHeader(const QString &programDir);

} // namespace tess
