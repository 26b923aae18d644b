#pragma once

#include <QDate>
#include <QWidget>

class QCheckBox;
class QDateEdit;

namespace tess {

// A date box with a tick box in front of it: ticked, it holds a date; unticked, it holds no
// date (NULL) and the date part is greyed out. The date shows as yyyy-mm-dd and a calendar
// drops down. The employee editor, the event editors and the query use it.
//
// Its caption is its accessible name, else the label whose buddy it is: when it is first
// shown, the date takes the caption as its accessible name and the tick box "填写" and the
// caption, so that a screen reader names both parts.
class DateBox : public QWidget
{
    Q_OBJECT

public:
    explicit DateBox(QWidget *parent = nullptr);

    // The date when ticked, else a null date.
    QDate date() const;
    // A valid date ticks the box and shows it; a null or invalid one unticks it.
    void setDate(const QDate &date);
    bool hasDate() const;
    void setHasDate(bool on);

    QCheckBox *checkBox() const { return m_check; }
    QDateEdit *dateEdit() const { return m_edit; }

Q_SIGNALS:
    void changed();

protected:
    bool event(QEvent *event) override;

private:
    void nameParts();

    QCheckBox *m_check;
    QDateEdit *m_edit;
};

} // namespace tess
