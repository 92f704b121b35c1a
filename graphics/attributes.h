#pragma once
// Attributes: small owned holders through which parts receive settings
// and keep their own copies. A holder owns the attribute it keeps and
// takes a Clone of whatever it is given.
//
// A local attribute owns its value. An external one points at a value
// that lives elsewhere (usually in the owner's local attribute), so a
// change in the owner is seen by every part at once; it must not outlive
// that value. Parts write through Get only into local attributes.
#include <memory>

template <class T> class IAttr {
public:
    virtual ~IAttr() = default;
    virtual IAttr* Clone() const = 0;
    // A local target copies the value; an external one takes the pointer.
    void CopyFrom(const IAttr& other) { Set(other.Get()); }
    // The value; holders of a local attribute may change it through the
    // pointer.
    virtual T* Get() = 0;
    virtual const T* Get() const = 0;
    virtual void Set(const T* value) = 0;
    virtual bool IsLocal() const = 0;
};

template <class T> class TLocalAttr final : public IAttr<T> {
public:
    TLocalAttr() = default;
    explicit TLocalAttr(T value) : m_value(std::move(value)) {}
    // Always a local copy, whatever kind the original is.
    IAttr<T>* Clone() const override { return new TLocalAttr(m_value); }
    T* Get() override { return &m_value; }
    const T* Get() const override { return &m_value; }
    void Set(const T* value) override {
        if (value) m_value = *value;
    }
    bool IsLocal() const override { return true; }

private:
    T m_value{};
};

// The value an external attribute without a target answers: one object
// per type, made on first use and kept to the end of the program (a format
// of kind 2 with no text, null pointer pairs, 0).
template <class T> const T& SharedAttrDefault() {
    static const T* value = new T{};
    return *value;
}

template <class T> class TExternAttr final : public IAttr<T> {
public:
    TExternAttr() = default;
    explicit TExternAttr(const T* value) : m_value(value) {}
    // The same pointer, so the clone follows the owner's value too.
    IAttr<T>* Clone() const override { return new TExternAttr(m_value); }
    // Writers check IsLocal first; the pointer is the owner's value.
    T* Get() override { return const_cast<T*>(static_cast<const TExternAttr*>(this)->Get()); }
    const T* Get() const override { return m_value ? m_value : &SharedAttrDefault<T>(); }
    void Set(const T* value) override { m_value = value; }
    bool IsLocal() const override { return false; }
    // The target as given (null when it points at nothing).
    const T* Target() const { return m_value; }

private:
    const T* m_value = nullptr;
};

// A held attribute: the clone of what the holder was given, or none.
template <class T> std::unique_ptr<IAttr<T>> CloneAttr(const IAttr<T>* attr) {
    return std::unique_ptr<IAttr<T>>(attr ? attr->Clone() : nullptr);
}

// An external view of an owner's attribute: points at its value, or at
// nothing (the shared default) when the owner holds none.
template <class T> std::unique_ptr<IAttr<T>> ExternOf(const IAttr<T>* owner) {
    return std::make_unique<TExternAttr<T>>(owner ? owner->Get() : nullptr);
}
