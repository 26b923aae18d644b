/*
 * Keeps each window's kind and factory in a hash for lookup by id, and the ids in a vector beside
 * it, since the hash has no order.
 */
#include "WindowRegistry.h"

namespace tess {

void WindowRegistry::add(WindowId id, WindowKind kind, Factory factory)
{
    // Must run before the insert: an id added again gets the new kind and factory but keeps its
    // first place.
    if (!m_entries.contains(int(id)))
        m_ids.append(id);
    m_entries.insert(int(id), { kind, std::move(factory) });
}

bool WindowRegistry::has(WindowId id) const
{
    return m_entries.contains(int(id));
}

WindowKind WindowRegistry::kind(WindowId id) const
{
    const auto it = m_entries.constFind(int(id));
    return it == m_entries.constEnd() ? WindowKind::FrameChild : it->kind;
}

QWidget *WindowRegistry::create(WindowId id, const Session &session) const
{
    const auto it = m_entries.constFind(int(id));
    return it == m_entries.constEnd() ? nullptr : it->factory(session);
}

} // namespace tess
