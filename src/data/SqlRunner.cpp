#include "SqlRunner.h"

namespace tess {

Transaction::Transaction(SqlRunner &conn)
    : m_conn(conn)
{
    m_conn.begin();
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    try {
        m_conn.rollback();
    } catch (...) {
        // The first failure is what the caller reports; a failed rollback adds nothing.
    }
}

void Transaction::commit()
{
    m_conn.commit();
    m_done = true;
}

} // namespace tess
