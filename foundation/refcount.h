#pragma once
// The reference-count base of spells and other shared objects. An object is
// made with count 0; each holder calls AddRef and Release, and the Release
// that brings the count to 0 deletes the object.
namespace XQ {

class CRefCount {
public:
    CRefCount() = default;
    CRefCount(const CRefCount&) = delete;
    CRefCount& operator=(const CRefCount&) = delete;
    virtual ~CRefCount();

    // Both answer the new count; Release answers 0 when it deleted the object.
    virtual int AddRef();
    virtual int Release();

    int RefCount() const { return m_refCount; }

private:
    int m_refCount = 0;
};

// Switches the level-7 trace of count changes ("++" / "--", address, count).
void SetRefCountTrace(bool on);
bool IsRefCountTraceOn();

} // namespace XQ
