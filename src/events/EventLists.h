#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

namespace tess {

// A transfer as the transfer list shows it: its DepTrans columns and the looked-up names.
struct TransferRow
{
    QString id;
    QString empId;
    QString orgDepId;
    QString newDepId;
    QString title;
    QString reason;
    QString transDate; // "yyyy-mm-dd"
    QString badgeId;
    QString empName;
    QString orgDepName;
    QString newDepName;
};

// What the transfer editor needs of the list that opened it: the current row it modifies,
// and the in-memory patches after a save. The list is not read again.
class TransferList
{
public:
    virtual ~TransferList() = default;
    virtual std::optional<TransferRow> currentTransfer() const = 0;
    // Appended as the last row, which becomes the current row.
    virtual void transferAdded(const TransferRow &row) = 0;
    // Overwrites the current row.
    virtual void transferChanged(const TransferRow &row) = 0;
};

// The year and month a list window shows, as its selectors show them.
struct ShownMonth
{
    QString year;
    QString month;
};

struct EvaluationRow
{
    QString id;
    QString empId;
    QVariant evaDate;
    QString subject;
    QString result;
    QVariant score;
    QString evaEmpId;
    QString badgeId;
    QString empName;
    QString evaEmpName;
};

// What the evaluation editor needs of the evaluation list.
class EvaluationList
{
public:
    virtual ~EvaluationList() = default;
    virtual ShownMonth shownMonth() const = 0;
    virtual std::optional<EvaluationRow> currentEvaluation() const = 0;
    // Appended as the last row, which becomes the current row, whatever the filter.
    virtual void evaluationAdded(const EvaluationRow &row) = 0;
    virtual void evaluationChanged(const EvaluationRow &row) = 0;
};

struct RewardRow
{
    QString id;
    QString empId;
    QVariant pDate;
    QVariant typeId;
    QString reason;
    QString detail;
    QString badgeId;
    QString empName;
};

// What the reward and punishment editor needs of its list.
class RewardList
{
public:
    virtual ~RewardList() = default;
    virtual ShownMonth shownMonth() const = 0;
    virtual std::optional<RewardRow> currentReward() const = 0;
    // Reads the month again and makes the row `id` current (the first row when there is no
    // such row, or `id` is empty).
    virtual void rewardSaved(const QString &id) = 0;
};

} // namespace tess
