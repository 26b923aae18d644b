#include "WindowRegistry.h"

namespace tess {

WindowRegistry &WindowRegistry::instance()
{
    static WindowRegistry registry;
    static const bool filled = (registerWindows(registry), true);
    Q_UNUSED(filled)
    return registry;
}

void WindowRegistry::add(WindowId id, Factory factory)
{
    m_factories.insert(int(id), std::move(factory));
}

void WindowRegistry::remove(WindowId id)
{
    m_factories.remove(int(id));
}

bool WindowRegistry::has(WindowId id) const
{
    return m_factories.contains(int(id));
}

QWidget *WindowRegistry::create(WindowId id, QWidget *mainWindow) const
{
    const auto it = m_factories.constFind(int(id));
    return it == m_factories.constEnd() ? nullptr : (*it)(mainWindow);
}

} // namespace tess
