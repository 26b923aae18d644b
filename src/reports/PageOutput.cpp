/*
 * Lays a report out twice through the same canvas code, once without a painter to count the pages
 * and once with one to paint them, and sends the result to a PDF or a print preview. A cursor
 * moves down each page's body, and text and tables advance it by the same amounts in both passes,
 * so the first pass yields the total shown in the second's page foot. A page's header and foot
 * wait until something is drawn on it or it is left, which gives a report time to set the running
 * title.
 */
#include "PageOutput.h"

#include "core/Settings.h"
#include "data/Error.h"
#include "data/SafeFile.h"
#include "widgets/InterfaceLocale.h"
#include "widgets/Modal.h"
#include "widgets/MsgBox.h"
#include "widgets/Progress.h"
#include "widgets/TargetFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextLayout>
#include <QTextOption>

#include <exception>

namespace tess {

namespace {

// The faces tried in order for the page's text; fontconfig falls back for any glyph missing.
// WenQuanYi Micro Hei first: a PDF maps each glyph back to the first character the face
// gives it, and Noto CJK gives its common characters' shapes to the Kangxi radicals too (日
// and ⽇), so text copied from a page in that face comes back as radicals.
const QStringList &pageFamilies()
{
    static const QStringList families { QStringLiteral("WenQuanYi Micro Hei"),
        QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Sans Serif") };
    return families;
}

constexpr qreal kFramePoints = 8.5;
// What a PDF page keeps free at each edge, in millimetres.
constexpr qreal kPdfMargin = 15;
constexpr int kPdfResolution = 600;

} // namespace

PageCanvas::PageCanvas(
    QPagedPaintDevice &device, QPainter *painter, const PageHeader &header, int totalPages)
    : m_device(device)
    , m_painter(painter)
    , m_header(header)
    , m_total(totalPages)
{
    // The frame font must be set before the first page begins, since beginPage() measures the
    // header and foot bands with it.
    m_frameFont = font(kFramePoints);
    beginPage();
}

qreal PageCanvas::mm(qreal millimetres) const
{
    // The vertical resolution converts widths as well as heights. At 600 dots per inch, 15 mm is
    // 15 * 600 / 25.4, about 354 pixels.
    return millimetres * m_device.logicalDpiY() / 25.4;
}

qreal PageCanvas::pt(qreal points) const
{
    return points * m_device.logicalDpiY() / 72.0;
}

QFont PageCanvas::font(qreal points, bool bold) const
{
    QFont f;
    f.setFamilies(pageFamilies());
    f.setPointSizeF(points);
    f.setBold(bold);
    // Measured and drawn at the device's own resolution: the same metrics in both passes.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Shaping may put a face's alternate glyphs (digits after a Latin letter) in place of
    // the characters' own, which a PDF cannot map back to text: "E02" would read "E".
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

qreal PageCanvas::lineHeight(const QFont &f) const
{
    // The metrics are given the device, so a size in points is measured in that device's pixels
    // and not in the screen's.
    return QFontMetricsF(f, &m_device).lineSpacing();
}

qreal PageCanvas::padding() const
{
    return mm(1.2);
}

void PageCanvas::beginPage()
{
    ++m_page;
    const qreal width = m_device.width();
    const qreal height = m_device.height();
    // The top and bottom bands are equally high: one line of frame text and 3 mm for the rule and
    // the gap to the body. Both are taken off the height, hence the factor of two below.
    const qreal band = lineHeight(m_frameFont) + mm(3);
    m_body = QRectF(0, band, width, height - 2 * band);
    m_y = m_body.top();
    // While counting, the frame is never pending. drawFrame() relies on this, as it dereferences
    // the painter once past its first test.
    m_framePending = m_painter != nullptr;
}

QPainter *PageCanvas::painter()
{
    drawFrame();
    return m_painter;
}

void PageCanvas::drawFrame()
{
    if (!m_framePending)
        return;
    m_framePending = false;
    QPainter &p = *m_painter;
    // A frame can be drawn in the middle of a report's own drawing, so the painter's font and pen
    // are put back afterwards.
    p.save();
    p.setFont(m_frameFont);
    p.setPen(QPen(Qt::black, 0));
    const QFontMetricsF fm(m_frameFont, &m_device);
    const qreal width = m_device.width();
    const qreal height = m_device.height();
    const qreal line = fm.lineSpacing();
    const QString date = InterfaceLocale::locale().toString(
        m_header.printDate, QCoreApplication::translate("PageOutput", "yyyy年M月d日"));
    const QRectF top(0, 0, width, line);
    // The date whole at the right; the maker line and the running title share the rest
    // without running into each other or past the page (a text too long ends in "…").
    const QString printed = QCoreApplication::translate("PageOutput", "打印日期：%1").arg(date);
    // A centred title grows to both sides, so the date and its gap are taken off twice. With a
    // width of 1000, a date of 150 and a gap of 20, the title may take 660, from 170 to 830, while
    // the date starts at 850. A title 300 wide then leaves the maker line (1000 - 300) / 2 - 20 =
    // 330.
    const qreal gap = mm(3);
    const qreal centre = width - 2 * (fm.horizontalAdvance(printed) + gap);
    p.drawText(top, Qt::AlignRight | Qt::AlignTop, printed);
    const QString title = fm.elidedText(m_runningTitle, Qt::ElideRight, qMax<qreal>(centre, 0));
    const qreal makerRoom = title.isEmpty() ? width - fm.horizontalAdvance(printed) - gap
                                            : (width - fm.horizontalAdvance(title)) / 2 - gap;
    p.drawText(top, Qt::AlignLeft | Qt::AlignTop,
        fm.elidedText(m_header.makerLine, Qt::ElideRight, qMax<qreal>(makerRoom, 0)));
    if (!title.isEmpty())
        p.drawText(top, Qt::AlignHCenter | Qt::AlignTop, title);
    const qreal rule = line + mm(1);
    p.drawLine(QPointF(0, rule), QPointF(width, rule));
    const QString number
        = QCoreApplication::translate("PageOutput", "第 %1 页，共 %2 页").arg(m_page).arg(m_total);
    p.drawText(QRectF(0, height - line, width, line), Qt::AlignHCenter | Qt::AlignBottom, number);
    p.restore();
}

void PageCanvas::newPage()
{
    // The frame of the page being left must be drawn before the device moves on, or a page nobody
    // drew on would lack its header and number. Counting skips the device but still runs
    // beginPage(), so page numbers advance alike in both passes.
    if (m_painter) {
        drawFrame();
        m_device.newPage();
    }
    beginPage();
}

void PageCanvas::breakPage()
{
    if (!atTop())
        newPage();
}

QRectF PageCanvas::reserve(qreal height)
{
    // At the top of a page a new one would give no more room, so a height greater than the body is
    // handed out as it is and reaches past the foot. The cursor then lies below the body, and the
    // next request starts a new page.
    if (height > remaining() && !atTop())
        newPage();
    const QRectF room(m_body.left(), m_y, m_body.width(), height);
    m_y += height;
    // The caller may draw with a painter pointer it took on an earlier page, so the frame is drawn
    // here without waiting for painter(). A running title for this page must therefore be set
    // before the call.
    drawFrame();
    return room;
}

void PageCanvas::skip(qreal height)
{
    // A gap is cut off at the foot of the body and not carried over to the next page.
    m_y = qMin(m_y + height, m_body.bottom());
}

void PageCanvas::setRunningTitle(const QString &title)
{
    m_runningTitle = title;
}

QStringList PageCanvas::wrap(const QString &text, const QFont &f, qreal width) const
{
    QStringList out;
    QString plain = text;
    // The pair is replaced before the single carriage return, otherwise one Windows line end would
    // count as two breaks and add a blank line.
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = plain.split(QLatin1Char('\n'));
    for (const QString &para : paragraphs) {
        if (para.isEmpty()) {
            out << QString();
            continue;
        }
        QTextLayout layout(para, f, &m_device);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // A narrow column less its padding can come out at zero or below, so the layout gets
            // at least one pixel.
            line.setLineWidth(qMax<qreal>(width, 1));
            out << para.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
    }
    if (out.isEmpty())
        out << QString();
    return out;
}

void PageCanvas::paragraph(const QString &text, const QFont &f, Qt::Alignment align)
{
    const qreal lh = lineHeight(f);
    const QFontMetricsF fm(f, &m_device);
    for (const QString &line : wrap(text, f, m_body.width())) {
        if (lh > remaining() && !atTop())
            newPage();
        // The painter is fetched for each line, after the possible page break, so that a page
        // begun inside the paragraph gets its frame before its first line.
        if (QPainter *p = painter()) {
            p->setFont(f);
            p->setPen(Qt::black);
            p->drawText(QRectF(m_body.left(), m_y, m_body.width(), lh),
                int(align | Qt::AlignVCenter), line);
        }
        // The cursor moves outside the painter test. Inside it, the counting pass would stand
        // still and find too few pages.
        m_y += lh;
    }
}

void PageCanvas::heading(const QString &text, const QFont &f, qreal keepWith)
{
    const QStringList lines = wrap(text, f, m_body.width());
    const qreal lh = lineHeight(f);
    // This must equal what paragraph() and skip() below use up, or the room kept for the following
    // content would be wrong.
    const qreal height = lines.size() * lh + mm(1.5);
    if (height + keepWith > remaining() && !atTop())
        newPage();
    paragraph(text, f);
    skip(mm(1.5));
}

void PageCanvas::drawRow(
    const QVector<Cell> &cells, int from, int lines, const QFont &f, const QFont &bold)
{
    // No page is broken here: the caller must have made room for the lines and both paddings. Each
    // box takes the full row height, and a cell with fewer lines stays blank below its text.
    const qreal lh = lineHeight(f);
    const qreal height = lines * lh + 2 * padding();
    if (QPainter *painting = painter()) {
        QPainter &p = *painting;
        p.save();
        p.setPen(QPen(Qt::black, mm(0.15)));
        for (const Cell &cell : cells) {
            const QRectF box(cell.left, m_y, cell.width, height);
            // The fill comes before the outline, so the part of a shared edge that it covers is
            // ruled again.
            if (cell.shaded)
                p.fillRect(box, QColor(235, 235, 235));
            p.setBrush(Qt::NoBrush);
            p.drawRect(box);
            const QFont &face = cell.bold ? bold : f;
            p.setFont(face);
            // Text drawn at a point stands on its baseline, so the ascent is added to get from the
            // top of the line to it.
            const qreal ascent = QFontMetricsF(face, &m_device).ascent();
            for (int i = 0; i < lines && from + i < cell.lines.size(); ++i)
                p.drawText(QPointF(cell.left + padding(), m_y + padding() + i * lh + ascent),
                    cell.lines.at(from + i));
        }
        p.restore();
    }
    m_y += height;
}

void PageCanvas::table(const QVector<PageColumn> &columns, const QVector<QStringList> &rows,
    const QString &emptyText, const QString &title)
{
    const QFont f = font(9);
    const QFont bold = font(9, true);
    const qreal lh = lineHeight(f);
    const qreal pad = padding();
    // Weights are relative: 1, 2 and 1 on a body 1000 wide give columns of 250, 500 and 250. Their
    // sum must be positive, since each width is divided by it.
    qreal total = 0;
    for (const PageColumn &c : columns)
        total += c.weight;
    QVector<qreal> lefts, widths;
    qreal left = m_body.left();
    for (const PageColumn &c : columns) {
        const qreal w = m_body.width() * c.weight / total;
        lefts << left;
        widths << w;
        left += w;
    }
    auto cellsOf = [&](const QStringList &texts, bool header) {
        QVector<Cell> cells;
        // The columns decide the number of cells. A row with too few texts gets blank cells at its
        // end, and surplus texts are not shown.
        for (int i = 0; i < columns.size(); ++i)
            cells << Cell { lefts[i], widths[i],
                wrap(texts.value(i), header ? bold : f, widths[i] - 2 * pad), header, header };
        return cells;
    };
    auto linesOf = [](const QVector<Cell> &cells) {
        int n = 1;
        for (const Cell &c : cells)
            n = qMax(n, int(c.lines.size()));
        return n;
    };
    QStringList captions;
    for (const PageColumn &c : columns)
        captions << c.caption;
    const QVector<Cell> header = cellsOf(captions, true);
    const int headerLines = linesOf(header);
    const qreal headerHeight = headerLines * lh + 2 * pad;
    auto rowHeight = [&](int lines) { return lines * lh + 2 * pad; };

    QVector<QVector<Cell>> body;
    if (rows.isEmpty())
        body << QVector<Cell> { Cell {
            m_body.left(), m_body.width(), wrap(emptyText, f, m_body.width() - 2 * pad) } };
    // The title, the header and the first row stay together; of a first row taller than a
    // page, its first line.
    const QVector<Cell> first = rows.isEmpty() ? body.first() : cellsOf(rows.first(), false);
    // The most a row can have on a fresh page under the repeated header. A taller row has to be
    // split wherever it starts.
    const qreal pageRoom = m_body.height() - headerHeight;
    const qreal firstHeight = rowHeight(linesOf(first));
    const QFont titleFace = titleFont();
    // The same sum that the title takes when drawn below, worked out beforehand so that the page
    // break comes before the title and not between it and the header.
    const qreal titleHeight = title.isEmpty()
        ? 0
        : wrap(title, titleFace, m_body.width()).size() * lineHeight(titleFace) + mm(1.5);
    if (titleHeight + headerHeight + (firstHeight <= pageRoom ? firstHeight : rowHeight(1))
            > remaining()
        && !atTop())
        newPage();
    if (!title.isEmpty()) {
        paragraph(title, titleFace);
        skip(mm(1.5));
    }
    drawRow(header, 0, headerLines, f, bold);

    for (int r = 0; r < qMax(1, int(rows.size())); ++r) {
        const QVector<Cell> cells = rows.isEmpty() ? body.first()
            : r == 0                               ? first
                                                   : cellsOf(rows.at(r), false);
        const int lines = linesOf(cells);
        // A row that fits on a fresh page moves there whole. A taller one starts in the room left
        // here, as moving it would not save it from being split.
        if (rowHeight(lines) > remaining() && rowHeight(lines) <= pageRoom) {
            newPage();
            drawRow(header, 0, headerLines, f, bold);
        }
        int from = 0;
        while (from < lines) {
            // Each piece carries its own padding. With lines of 40, padding of 10, 200 left and
            // 940 under a repeated header, a row of 30 lines is drawn as 4, then (940 - 20) / 40 =
            // 23, then 3.
            int fit = int((remaining() - 2 * pad) / lh);
            if (fit < 1) {
                newPage();
                drawRow(header, 0, headerLines, f, bold);
                // At least one line is drawn even if the header leaves no room, so the loop always
                // moves on and ends.
                fit = qMax(1, int((remaining() - 2 * pad) / lh));
            }
            const int now = qMin(fit, lines - from);
            drawRow(cells, from, now, f, bold);
            from += now;
        }
    }
}

namespace {

// One layout of the whole report on `device`: counting when `painter` is null.
int layoutPass(PageReport &report, QPagedPaintDevice &device, QPainter *painter,
    const PageHeader &header, int totalPages, const PageStep &step, qint64 offset, qint64 steps)
{
    // Each pass has a canvas of its own, so page numbers start again at 1. The canvas begins a
    // page at once, so a report without parts still has one page.
    PageCanvas canvas(device, painter, header, totalPages);
    for (int i = 0; i < report.partCount(); ++i) {
        report.layoutPart(i, canvas);
        if (step && !step(offset + i + 1, steps))
            return -1;
    }
    canvas.finish();
    return canvas.page();
}

} // namespace

int renderReport(
    PageReport &report, QPagedPaintDevice &device, const PageHeader &header, const PageStep &step)
{
    // Progress runs across both passes: with 10 parts, counting reports 1 to 10 of 20 and painting
    // 11 to 20.
    const qint64 steps = 2 * qint64(report.partCount());
    // Counting ends before the painter begins, so stopping in this pass leaves the device without
    // any drawing.
    const int pages = layoutPass(report, device, nullptr, header, 0, step, 0, steps);
    if (pages < 0)
        return -1;
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(
            QCoreApplication::translate("PageOutput", "无法开始输出页面：打印机或文件不能写入"));
    const int painted
        = layoutPass(report, device, &painter, header, pages, step, report.partCount(), steps);
    painter.end();
    return painted;
}

bool writeReportPdf(
    PageReport &report, const PageHeader &header, const QString &file, const PageStep &step)
{
    SafeFile out(file);
    out.open();
    QFile device;
    // The device writes through the handle that `out` opened and leaves it open on closing, so
    // `out` still has it for the commit.
    if (!device.open(out.handle(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
        throw out.failure(device.errorString());
    int pages = 0;
    {
        // The writer lives in a block of its own, so it is finished with the device before the
        // result is flushed and checked.
        QPdfWriter writer(&device);
        writer.setResolution(kPdfResolution);
        writer.setCreator(header.makerLine);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
            QMarginsF(kPdfMargin, kPdfMargin, kPdfMargin, kPdfMargin), QPageLayout::Millimeter));
        pages = renderReport(report, writer, header, step);
    }
    if (pages < 0) {
        out.discard();
        return false;
    }
    // Write errors are looked for here, before the commit, so that a file cut short by a full disk
    // does not replace an earlier one.
    if (!device.flush() || device.error() != QFileDevice::NoError)
        throw out.failure(device.errorString());
    device.close();
    out.commit();
    return true;
}

bool exportReportPdf(QWidget *parent, PageReport &report, const PageHeader &header,
    const QString &caption, const QString &programDir, DbConn &conn)
{
    const QString file = chooseTargetFile(parent, caption,
        QCoreApplication::translate("PageOutput", "PDF文件(*.pdf);;所有文件(*.*)"),
        QStringLiteral("pdf"), programDir, conn);
    if (file.isEmpty())
        return false;
    Progress progress(parent, QCoreApplication::translate("PageOutput", "正在生成PDF…"));
    if (!writeReportPdf(report, header, file,
            [&](qint64 done, qint64 total) { return progress.step(done, total); }))
        return false;
    MsgBox::information(parent, QCoreApplication::translate("PageOutput", "导出成功！"));
    return true;
}

bool printReport(
    QWidget *parent, PageReport &report, const PageHeader &header, const QString &title)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(
        QMarginsF(kPdfMargin, kPdfMargin, kPdfMargin, kPdfMargin), QPageLayout::Millimeter);
    printer.setDocName(title);
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(title);
    // Wide enough for the whole of the preview's tool bar, within a 1024×768 screen.
    dialog.resize(900, 680);
    // The preview and the printing both lay out on the printer as it is set then: its paper,
    // orientation and margins.
    // A failure inside the dialog's signal is kept and thrown once the dialog is closed.
    std::exception_ptr failure;
    // The preview asks for its pages again whenever the paper, orientation or margins change, and
    // once more for printing. Each time the report is counted and painted anew, reading its parts
    // again.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter *to) {
        try {
            Progress progress(&dialog, QCoreApplication::translate("PageOutput", "正在排版…"));
            if (renderReport(report, *to, header,
                    [&](qint64 done, qint64 total) { return progress.step(done, total); })
                < 0)
                to->abort();
        } catch (...) {
            failure = std::current_exception();
            to->abort();
        }
    });
    const bool printed = Modal::exec(&dialog) == QDialog::Accepted;
    // The failure goes first: an accepted dialog whose layout failed throws and does not return
    // true.
    if (failure)
        std::rethrow_exception(failure);
    return printed;
}

PageHeader programPageHeader(const QString &programDir)
{
    // The print date is taken when the header is made, so an output running past midnight carries
    // one date on all its pages.
    PageHeader header;
    header.makerLine = Settings(programDir).text(Settings::MakerLine);
    return header;
}

} // namespace tess
