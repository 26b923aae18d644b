#include "AppExit.h"

#include "data/DbConn.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace tess {
namespace AppExit {

namespace {

struct Recorder
{
    bool on = false;
    QVector<int> codes;
};

Recorder &recorder()
{
    static Recorder r;
    return r;
}

} // namespace

void exit(int code)
{
    DbConn::shared().close();
    Recorder &r = recorder();
    if (r.on) {
        r.codes << code;
        return;
    }
    // Queued, so that an end requested before the event loop runs (a refusal at start-up)
    // takes effect as soon as it starts.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [code] { QCoreApplication::exit(code); },
        Qt::QueuedConnection);
}

void startTest()
{
    recorder() = Recorder();
    recorder().on = true;
}

void reset()
{
    recorder() = Recorder();
}

QVector<int> recorded()
{
    return recorder().codes;
}

} // namespace AppExit
} // namespace tess
