/*
 * Counts the nesting depth and the releases of an object and logs each call; it deletes nothing
 * itself.
 */
#include "lobby/quiesce.h"

#include <iomanip>

#include "foundation/logstream.h"

namespace XQ {

bool CQuiesce::Quiesce(int delta) {
    m_depth += delta;
    Log(5) << Name() << "::Q(" << std::setw(2) << delta << ") to depth " << m_depth << "."
           << std::endl;
    return m_depth == 0 && m_releases != 0;
}

void CQuiesce::Release() {
    ++m_releases;
    Log(5) << Name() << "::R() at rel " << m_releases << "." << std::endl;
    // A virtual call, so an override learns of the release too.
    Quiesce(0);
}

} // namespace XQ
