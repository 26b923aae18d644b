#include "KeyStates.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLibrary>

#if __has_include(<QtGui/qguiapplication_platform.h>)
#include <QtGui/qguiapplication_platform.h>
#endif

namespace tess {

namespace {

#if QT_CONFIG(xcb)
// XkbGetIndicatorState of libX11, looked up at run time so that the program needs no X11
// library on other platforms.
using GetIndicatorState = int (*)(Display *, unsigned int, unsigned int *);

GetIndicatorState indicatorFunction()
{
    static const auto fn = reinterpret_cast<GetIndicatorState>(
        QLibrary::resolve(QStringLiteral("X11"), 6, "XkbGetIndicatorState"));
    return fn;
}
#endif

} // namespace

KeyStates::KeyStates(QObject *parent)
    : QObject(parent)
{
    readPlatform();
    qApp->installEventFilter(this);
}

KeyStates::~KeyStates()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool KeyStates::readPlatform()
{
#if QT_CONFIG(xcb)
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    GetIndicatorState fn = x11 && x11->display() ? indicatorFunction() : nullptr;
    unsigned int state = 0;
    constexpr unsigned int useCoreKeyboard = 0x0100;
    if (!fn || fn(x11->display(), useCoreKeyboard, &state) != 0)
        return false;
    // The core keyboard's indicators in their usual order: Caps Lock, Num Lock, Scroll Lock.
    m_on[Caps] = state & 0x1;
    m_on[Num] = state & 0x2;
    m_on[Scroll] = state & 0x4;
    return true;
#else
    return false;
#endif
}

void KeyStates::keyPressed(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Insert:
        m_on[Insert] = !m_on[Insert];
        break;
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        if (!readPlatform()) {
            const Key k = qtKey == Qt::Key_CapsLock ? Caps
                : qtKey == Qt::Key_NumLock          ? Num
                                                    : Scroll;
            m_on[k] = !m_on[k];
        }
        break;
    default:
        return;
    }
    Q_EMIT changed();
}

bool KeyStates::eventFilter(QObject *watched, QEvent *event)
{
    // Every key press reaches the filter once per receiver it travels through; only the
    // one delivered to a window counts.
    if (event->type() == QEvent::KeyPress && watched->isWindowType()) {
        const auto *ke = static_cast<QKeyEvent *>(event);
        if (!ke->isAutoRepeat())
            keyPressed(ke->key());
    } else if (event->type() == QEvent::ApplicationActivate) {
        // The keys may have changed while another program had the keyboard.
        if (readPlatform())
            Q_EMIT changed();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tess
