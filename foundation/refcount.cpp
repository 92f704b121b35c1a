/*
 * Changes an object's count and, while one switch shared by all objects is on, logs each new
 * value.
 */
#include "foundation/refcount.h"

#include "foundation/logstream.h"

namespace XQ {

namespace {
bool g_trace = false;
}

void SetRefCountTrace(bool on) {
    g_trace = on;
}
bool IsRefCountTraceOn() {
    return g_trace;
}

CRefCount::~CRefCount() = default;

int CRefCount::AddRef() {
    ++m_refCount;
    if (g_trace)
        Log(7) << "++" << static_cast<const void*>(this) << " == " << m_refCount << std::endl;
    return m_refCount;
}

int CRefCount::Release() {
    // A Release on a fresh object gives -1 and deletes nothing; only reaching exactly 0 deletes.
    int count = --m_refCount;
    if (g_trace) Log(7) << "--" << static_cast<const void*>(this) << " == " << count << std::endl;
    if (count != 0) return count;
    delete this;
    return 0;
}

} // namespace XQ
