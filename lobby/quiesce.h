#pragma once
// The nesting counter of a chat socket: deliveries raise and lower its depth,
// and a socket released while a delivery runs is deleted only when the
// outermost delivery returns.
#include <string>

namespace XQ {

class CQuiesce {
public:
    virtual ~CQuiesce() = default;
    virtual const char* Name() const { return "CQ"; }
    // Adds `delta` to the depth; true when the depth is 0 after a release.
    virtual bool Quiesce(int delta);
    // Counts one release, then Quiesce (0). The object may be gone afterwards.
    virtual void Release();

    int Depth() const { return m_depth; }
    int ReleaseCount() const { return m_releases; }
    bool IsReleased() const { return m_releases != 0; }

private:
    int m_releases = 0;
    int m_depth = 0;
};

} // namespace XQ
