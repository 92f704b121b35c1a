#pragma once
// The base of serialisable objects and their run-time class, without the
// archive itself: headers that declare such a class include this, and only
// the files that read or write an archive include foundation/archive.h.

namespace XQ {

class CArchive;
class CObject;

// The run-time class of a serialisable object: its name and schema as the
// archive records them, and how to make an empty one when loading.
struct CRuntimeClass {
    const char* m_lpszClassName;
    int m_wSchema;
    CObject* (*m_pfnCreateObject)();
};

// Base of serialisable objects.
class CObject {
public:
    virtual ~CObject();
    virtual const CRuntimeClass* GetRuntimeClass() const = 0;
    virtual void Serialize(CArchive& ar);
};

} // namespace XQ
