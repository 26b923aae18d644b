#pragma once

#include <QObject>

namespace tess {

// The state of the Caps Lock, Num Lock and Scroll Lock keys and of the Insert mode, for the
// main window's status panels. Qt reports no lock states, so this watches the key presses
// of the application: where the platform can be asked (X11) the lock states are read from
// it at start and after each lock key; elsewhere each press toggles the state, from off.
class KeyStates : public QObject
{
    Q_OBJECT

public:
    enum Key { Caps, Num, Insert, Scroll };

    explicit KeyStates(QObject *parent = nullptr);
    ~KeyStates() override;

    bool isOn(Key key) const { return m_on[key]; }

Q_SIGNALS:
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Reads the lock states from the platform; false when it cannot tell.
    bool readPlatform();
    void keyPressed(int qtKey);

    bool m_on[4] = { false, false, false, false };
};

} // namespace tess
