#include "DossierReport.h"

#include "data/EmployeeQuery.h"
#include "data/Fields.h"
#include "data/RowSet.h"
#include "data/Schema.h"
#include "data/TextValue.h"

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <utility>

namespace tess {

namespace {

const char *const kContext = "DossierReport";

// A column of an event table: the catalogue's column, where the statement gives what it names
// (a department's or the evaluator's name) when it is a reference, and its share of the width.
struct EventColumn
{
    const char *column;
    const char *shownAs;
    qreal weight;
};

struct EventTable
{
    const char *title;
    const char *table;
    Statement (*statement)(const QString &empId);
    QVector<EventColumn> columns;
};

const QVector<EventTable> &eventTables()
{
    static const QVector<EventTable> tables {
        { QT_TRANSLATE_NOOP("DossierReport", "社会关系记录"), "Family", employeeFamilyStatement,
            { { "Name", nullptr, 2 }, { "Sex", nullptr, 1 }, { "Age", nullptr, 1 },
                { "Relationship", nullptr, 2 }, { "WorkingOrg", nullptr, 4 } } },
        { QT_TRANSLATE_NOOP("DossierReport", "部门调转记录"), "DepTrans",
            employeeTransfersStatement,
            { { "TransDate", nullptr, 2 }, { "OrgDepId", "OrgDepName", 2.5 },
                { "NewDepId", "NewDepName", 2.5 }, { "Title", nullptr, 2 },
                { "Reason", nullptr, 4 } } },
        { QT_TRANSLATE_NOOP("DossierReport", "考评记录"), "Evaluation",
            employeeEvaluationsStatement,
            { { "EvaDate", nullptr, 2 }, { "Subject", nullptr, 3 }, { "Result", nullptr, 3 },
                { "Score", nullptr, 1.2 }, { "EvaEmpId", "EvaEmpName", 1.8 } } },
        { QT_TRANSLATE_NOOP("DossierReport", "奖罚记录"), "Prize", employeePrizesStatement,
            { { "PDate", nullptr, 2 }, { "TypeId", "TypeName", 1.5 }, { "PReason", nullptr, 4 },
                { "PDetail", nullptr, 3 } } },
    };
    return tables;
}

// A text of the report in the interface's language (the table titles are marked above).
QString translated(const char *text)
{
    return QCoreApplication::translate(kContext, text);
}

// What a clerk reads for a column of a row: the name the statement gives beside a reference
// or a code, else the catalogue's reading of the stored value.
QString cellText(
    const RowSet &rows, int row, const QString &table, const QString &column, const char *shownAs)
{
    if (shownAs && rows.columnIndex(QLatin1String(shownAs)) >= 0)
        return textOf(rows.value(row, QLatin1String(shownAs)));
    return Fields::readable(table, column, rows.value(row, column));
}

// The register's fields a dossier prints: every column with a caption but the record
// identifier and the photo (which is shown as a picture), in the catalogue's order.
QVector<const ColumnDef *> dossierFields()
{
    QVector<const ColumnDef *> out;
    for (const ColumnDef &c : Schema::requireTable(QStringLiteral("Employees")).columns) {
        if (c.key || !c.caption || c.meaning == ColumnDef::Picture)
            continue;
        out << &c;
    }
    return out;
}

void layoutFields(PageCanvas &canvas, const RowSet &detail)
{
    const QFont f = canvas.font(9.5);
    const QFont bold = canvas.font(9.5, true);
    const QRectF body = canvas.body();
    const qreal pad = canvas.padding();
    // The photo's box: as on screen, about 73 by 88 points, at the top right.
    const QSizeF photoSize(canvas.mm(30), canvas.mm(36));
    const qreal gap = canvas.mm(3);
    const QRectF photoBox(QPointF(body.right() - photoSize.width(), canvas.y()), photoSize);
    const qreal photoBottom = photoBox.bottom() + gap;
    const int photoPage = canvas.page();
    if (QPainter *p = canvas.painter()) {
        p->save();
        p->setPen(QPen(Qt::black, canvas.mm(0.15)));
        p->drawRect(photoBox);
        const QImage photo
            = QImage::fromData(detail.value(0, QStringLiteral("Photo")).toByteArray());
        if (!photo.isNull()) {
            const QSizeF fitted
                = QSizeF(photo.size())
                      .scaled(photoBox.size() - QSizeF(2 * pad, 2 * pad), Qt::KeepAspectRatio);
            const QRectF at(
                photoBox.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
            p->drawImage(at, photo);
        }
        p->restore();
    }

    const QString table = QStringLiteral("Employees");
    const QVector<const ColumnDef *> fields = dossierFields();
    const qreal captionWidth = canvas.mm(24);
    for (int i = 0; i < fields.size(); i += 2) {
        const bool besidePhoto = canvas.page() == photoPage && canvas.y() < photoBottom;
        const qreal width = besidePhoto ? body.width() - photoSize.width() - gap : body.width();
        const qreal valueWidth = (width - 2 * captionWidth) / 2;
        QVector<PageCanvas::Cell> cells;
        qreal left = body.left();
        for (int k = i; k < i + 2; ++k) {
            const ColumnDef *c = k < fields.size() ? fields.at(k) : nullptr;
            const QString caption = c ? c->shownCaption() : QString();
            const QString value
                = c ? cellText(detail, 0, table, QLatin1String(c->name), c->shownAs) : QString();
            cells << PageCanvas::Cell { left, captionWidth,
                canvas.wrap(caption, bold, captionWidth - 2 * pad), true, true };
            left += captionWidth;
            cells << PageCanvas::Cell { left, valueWidth,
                canvas.wrap(value, f, valueWidth - 2 * pad) };
            left += valueWidth;
        }
        int lines = 1;
        for (const PageCanvas::Cell &cell : std::as_const(cells))
            lines = qMax(lines, int(cell.lines.size()));
        const qreal height = lines * canvas.lineHeight(f) + 2 * pad;
        if (height > canvas.remaining() && !canvas.atTop())
            canvas.newPage();
        canvas.drawRow(cells, 0, lines, f, bold);
    }
    // The grid is shorter than the photo when there are few fields: the text goes on below it.
    if (canvas.page() == photoPage && canvas.y() < photoBottom)
        canvas.skip(photoBottom - canvas.y());
}

} // namespace

DossierReport::DossierReport(DbConn &conn, QStringList empIds)
    : m_conn(conn)
    , m_empIds(std::move(empIds))
{
}

QString DossierReport::title()
{
    return QCoreApplication::translate("DossierReport", "员工档案");
}

void DossierReport::layoutPart(int index, PageCanvas &canvas)
{
    const QString empId = m_empIds.at(index);
    RowSet detail;
    const Statement s = employeeDetailStatement(empId);
    detail.open(m_conn, s.sql, s.params);
    if (detail.count() == 0)
        return;
    canvas.breakPage();
    const QString badge = textOf(detail.value(0, QStringLiteral("BadgeID")));
    const QString name = textOf(detail.value(0, QStringLiteral("EmpName")));
    // Every page of the dossier names whose it is.
    canvas.setRunningTitle(
        QCoreApplication::translate("DossierReport", "%1（工号 %2）").arg(name, badge));
    canvas.paragraph(title(), canvas.font(16, true), Qt::AlignHCenter);
    canvas.skip(canvas.mm(3));
    layoutFields(canvas, detail);

    for (const EventTable &t : eventTables()) {
        RowSet rows;
        const Statement q = t.statement(empId);
        rows.open(m_conn, q.sql, q.params);
        const QString table = QLatin1String(t.table);
        QVector<PageColumn> columns;
        for (const EventColumn &c : t.columns)
            columns << PageColumn { Fields::caption(table, QLatin1String(c.column)), c.weight };
        QVector<QStringList> texts;
        texts.reserve(rows.count());
        for (int r = 0; r < rows.count(); ++r) {
            QStringList line;
            for (const EventColumn &c : t.columns)
                line << cellText(rows, r, table, QLatin1String(c.column), c.shownAs);
            texts << line;
        }
        canvas.skip(canvas.mm(4));
        canvas.table(columns, texts, QCoreApplication::translate("DossierReport", "（无记录）"),
            translated(t.title));
    }
}

} // namespace tess
