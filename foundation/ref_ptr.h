#pragma once
// The one counted pointer for reference-counted objects (XQ::CRefCount and
// anything else with AddRef and Release): holding takes a reference,
// letting go releases it.
#include <cstddef>
#include <utility>

namespace XQ {

template <class T> class TRefPtr {
public:
    TRefPtr() = default;
    TRefPtr(std::nullptr_t) {}
    TRefPtr(T* p) : m_p(p) {
        if (m_p) m_p->AddRef();
    }
    TRefPtr(const TRefPtr& o) : TRefPtr(o.m_p) {}
    TRefPtr(TRefPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    template <class U> TRefPtr(const TRefPtr<U>& o) : TRefPtr(o.get()) {}
    ~TRefPtr() { reset(); }

    TRefPtr& operator=(const TRefPtr& o) {
        reset(o.m_p);
        return *this;
    }
    TRefPtr& operator=(TRefPtr&& o) noexcept {
        if (this != &o) {
            T* old = std::exchange(m_p, std::exchange(o.m_p, nullptr));
            if (old) old->Release();
        }
        return *this;
    }
    TRefPtr& operator=(T* p) {
        reset(p);
        return *this;
    }

    // References the new object before releasing the old one, so that
    // resetting to the object already held is safe.
    void reset(T* p = nullptr) {
        if (p) p->AddRef();
        T* old = std::exchange(m_p, p);
        if (old) old->Release();
    }

    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    friend bool operator==(const TRefPtr& a, const TRefPtr& b) { return a.m_p == b.m_p; }
    friend bool operator==(const TRefPtr& a, const T* b) { return a.m_p == b; }
    friend bool operator==(const TRefPtr& a, std::nullptr_t) { return a.m_p == nullptr; }

private:
    T* m_p = nullptr;
};

} // namespace XQ
