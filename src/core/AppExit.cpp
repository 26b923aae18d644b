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
    int calls = 0;
    int code = 0;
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
        ++r.calls;
        r.code = code;
        return;
    }
    // Queued, so that an end requested before the event loop runs (a refusal at start-up)
    // takes effect as soon as it starts.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [code] { QCoreApplication::exit(code); },
        Qt::QueuedConnection);
}

void startRecording()
{
    recorder() = Recorder();
    recorder().on = true;
}

void stopRecording()
{
    recorder() = Recorder();
}

int calls()
{
    return recorder().calls;
}

int lastCode()
{
    return recorder().code;
}

} // namespace AppExit
} // namespace tess
