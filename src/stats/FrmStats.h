#pragma once

#include "core/Session.h"
#include "data/Statistics.h"

#include <QString>
#include <QVector>
#include <QWidget>

#include <memory>

class QChartView;
class QTableView;

namespace Ui {
class FrmStats;
}

namespace tess {

class RowSet;

// The statistics of the register: head counts by department, state, sex, education, age and
// years of service, salaries by department, the events of a year month by month and the
// year's evaluation scores by department, over the whole register or one department with
// the departments below it, in one state or any. Each figure on a tab of its own, its chart
// beside its table; each table exported to a workbook, each chart saved as a picture,
// printed or written to a PDF file.
class FrmStats : public QWidget
{
    Q_OBJECT

public:
    // Computes every figure for the whole register; throws tess::Error when it cannot be
    // read. `programDir` holds the files an export must never replace (the program's folder
    // when empty).
    explicit FrmStats(
        const Session &session, const QString &programDir = {}, QWidget *parent = nullptr);
    ~FrmStats() override;

    const RowSet &table(Figure figure) const;
    QChartView *chartView(Figure figure) const;
    QTableView *grid(Figure figure) const;
    // The figure of the tab that is showing.
    Figure currentFigure() const;
    void showFigure(Figure figure);

    // Computes every figure again for the scope the controls show.
    void refresh();
    // Who the figures count, as the controls say.
    StatsScope scope() const;
    // The scope in words ("全部部门，全部状态", "销售部及下属部门，在职人员，2025年").
    QString scopeText(Figure figure) const;

private:
    struct Page
    {
        Figure figure;
        RowSet *rows;
        QChartView *view;
        QTableView *grid;
    };
    const Page &page(Figure figure) const;
    void clearCriteria();
    void chooseDepartment();
    void exportTable();
    void exportAll();
    void saveImage();
    void printChart();
    void exportPdf();

    Session m_session;
    std::unique_ptr<Ui::FrmStats> m_ui;
    QString m_programDir;
    // The department chosen; empty for the whole register.
    QString m_depId;
    QString m_depName;
    QVector<Page> m_pages;
};

} // namespace tess
