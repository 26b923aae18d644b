#pragma once

#include "EmployeeQuery.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

namespace tess {

class DbConn;
class Dialect;
class RowSet;

// Whom the figures count: the employees of an existing department (all of them, or those of
// one department and of every department below it), in one state or in any, with ages and
// years of service counted up to `today` and the events of one year.
struct StatsScope
{
    QString depId; // empty: every department
    int state = 0; // state code 1 to 6; 0: any state
    QDate today;
    int year = 0; // the year of the event figures (events per month, evaluation scores)
};

// The figures of the statistics window, one statement each.
enum class Figure {
    Departments, // head count per department, largest first
    States, // head count per state, in the order of the state codes
    Sexes, // head count per sex, largest first
    Education, // head count per education level (文化程度), largest first
    Ages, // head count per age band, youngest first, unknown birth dates last
    Service, // head count per band of years of service (from the hire date), unknown last
    Salaries, // per department: head count, average, lowest, median and highest base salary
    EventsByMonth, // transfers, evaluations and rewards/punishments per month of the year:
                   // every event over the whole register, the events of the employees held
                   // by a department or a state
    Scores, // per department: the year's evaluations and their average score, best first
};

namespace Statistics {

// Every figure, in the order the window shows them.
const QVector<Figure> &figures();
// The figure's title, as the window and its files name it.
QString title(Figure figure);

// The one statement that computes the figure, grouped by the database: the group ("Label",
// a department's name or a text; "Code" for states and bands; "Kind" and "Month" for the
// events) and its numbers, under names of their own that read() turns into the table.
Statement statement(Figure figure, const Dialect &dialect, const StatsScope &scope);

// The figure as a table of the captions columns() names: the group's caption first (states
// and bands by their names, an empty text as "未填写"), then its numbers. Every band, state
// with employees and month appears in its order, bands and months also when nobody is in
// them; averages are rounded to two decimals. `into` is replaced. Throws DbError.
void read(DbConn &conn, Figure figure, const StatsScope &scope, RowSet &into);
// The captions of the table's columns, in order.
QStringList columns(Figure figure);

// The bands of whole years, by their lower edges: ages under 25, 25 to 34, …, 55 and over;
// years of service under 1, 1 to 4, …, 30 and over.
const QVector<int> &ageEdges();
const QVector<int> &serviceEdges();

} // namespace Statistics
} // namespace tess
