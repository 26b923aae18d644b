#pragma once

#include "EventEditor.h"

#include <memory>

namespace Ui {
class FrmPrizeEdit;
}

namespace tess {

// The reward and punishment editor: the employee, the day within the list's month, the
// type, the reason and a short detail. Saving writes the row (one statement, no
// transaction), has the list read its month again with the saved row current, and closes.
class FrmPrizeEdit : public EventEditor
{
    Q_OBJECT

public:
    // Loads the editor (in Modify mode on the list's current record) and opens it modally.
    // Returns whether it closed after a save. Throws tess::Error when the record cannot be
    // read; the editor then does not open.
    static bool edit(const Session &session, QWidget *parent, EventList &list, EditMode mode);

    ~FrmPrizeEdit() override;

private:
    FrmPrizeEdit(const Session &session, EventList &list, EditMode mode, QWidget *parent);

    void showNew() override;
    void showRow(const EventRow &row) override;
    bool refused() override;
    EventRow write() override;
    void showMerged(const ColumnValues &merged) override;
    // No type for NULL; any code but 0 is a punishment, as the list shows it.
    void showType(const QVariant &typeId);

    std::unique_ptr<Ui::FrmPrizeEdit> m_ui;
};

} // namespace tess
