#pragma once
// Attributes: small owned holders through which parts receive settings
// and keep their own copies. A holder owns the attribute it keeps and
// takes a Clone of whatever it is given.
#include <memory>

template <class T> class IAttr {
public:
    virtual ~IAttr() = default;
    virtual IAttr* Clone() const = 0;
    void CopyFrom(const IAttr& other) { Set(other.Get()); }
    // The value; holders may change it through the pointer.
    virtual T* Get() = 0;
    virtual const T* Get() const = 0;
    virtual void Set(const T* value) = 0;
    virtual bool IsWritable() const = 0;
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
    bool IsWritable() const override { return true; }

private:
    T m_value{};
};

// A held attribute: the clone of what the holder was given, or none.
template <class T> std::unique_ptr<IAttr<T>> CloneAttr(const IAttr<T>* attr) {
    return std::unique_ptr<IAttr<T>>(attr ? attr->Clone() : nullptr);
}
