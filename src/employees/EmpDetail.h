#pragma once

#include "core/Session.h"
#include "widgets/FieldTable.h"

#include <QFrame>

#include <functional>
#include <optional>

class QLabel;
class QMenu;

namespace tess {

class PhotoLoader;
class PhotoView;

// The employee manager's detail panel (Frame1 of its form): the value labels of one employee
// (each names its column), the photo with its own right-click menu ("设置照片..." /
// "删除照片...", the Pic_Menu panel) and the panel's menu ("查看修改记录"). The photo
// commands act on the employee selected in the manager's list.
class EmpDetail : public QFrame
{
    Q_OBJECT

public:
    explicit EmpDetail(QWidget *parent = nullptr);

    // Called once its form is set up: the session, and how to learn the employee selected
    // in the list (empty: none).
    void attach(const Session &session, std::function<QString()> selectedEmpId);

    // Fills the labels and the photo with one employee; empties them when the employee is
    // not there (any more).
    void ShowEmpDetail(const QString &empId);
    void ClearEmpDetail();
    // The badge shown.
    QString shownBadge() const;

    PhotoView *photo() const { return m_photo; }
    // Whether the photo of the employee shown is still on its way.
    bool photoPending() const;
    QWidget *photoMenu() const { return m_menu; }
    QMenu *detailMenu() const { return m_detailMenu; }

Q_SIGNALS:
    // "查看修改记录" was chosen while an employee is selected.
    void changeLogRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void photoPressed(Qt::MouseButton button, const QPoint &pos);
    void highlightMenuEntry(QLabel *entry);
    void setPhoto();
    void deletePhoto();
    void showPhotoProblem(const QString &why);
    // Forgets the photo asked for: an answer still to come is not shown.
    void forgetPhotoRequest();
    void photoLoaded(quint64 request, const QByteArray &bytes, const QImage &image,
        const QSize &size, const QString &error, bool fetchFailed);

    std::optional<Session> m_session;
    std::function<QString()> m_selectedEmpId;
    FieldTable m_fields;
    PhotoView *m_photo = nullptr;
    QWidget *m_menu = nullptr;
    QLabel *m_setPhoto = nullptr;
    QLabel *m_delPhoto = nullptr;
    QLabel *m_badge = nullptr;
    QMenu *m_detailMenu = nullptr;
    PhotoLoader *m_loader = nullptr;
    quint64 m_photoRequest = 0; // the photo asked for and not yet shown; 0: none
};

} // namespace tess
