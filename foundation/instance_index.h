#pragma once
// Instance numbers of live objects: each numbered class has a high mark, and
// each new number is the mark plus one (1, 2, 3 ...); numbers are never reused.
//
// The mark is process-wide by default. Code that runs two games in one
// process points a class's mark at per-game storage with SInstanceMarkScope,
// so the numbers each game hands out do not depend on the other game.

namespace KZ {

class IInstanceIndex {
public:
    virtual ~IInstanceIndex() = default;
    virtual int GetInstanceIndex() const = 0;
    virtual void SetInstanceIndex(int index) = 0;
};

template <class T> class TInstanceHmark : public IInstanceIndex {
public:
    // The mark in use: the process-wide one, or the one a scope put in place.
    static int& Mark() { return *CurrentMark(); }
    static int NextIndex() { return ++Mark(); }

    // Points the mark at other storage and returns the storage it replaced.
    static int* RedirectMark(int* mark) {
        int* old = CurrentMark();
        CurrentMark() = mark ? mark : &ProcessMark();
        return old;
    }

private:
    static int& ProcessMark() {
        static int mark = 0;
        return mark;
    }
    static int*& CurrentMark() {
        static int* current = &ProcessMark();
        return current;
    }
};

// Holds one instance number. Numbered by default at construction; a class
// that is numbered later (a spell, on its first cast) builds the base with
// kNumberLater and calls AssignInstanceIndex.
template <class T> class TInstanceIndex : public TInstanceHmark<T> {
public:
    enum NumberLater { kNumberLater };

    TInstanceIndex() : m_index(TInstanceHmark<T>::NextIndex()) {}
    explicit TInstanceIndex(NumberLater) {}
    // A copy is a new object and gets a number of its own.
    TInstanceIndex(const TInstanceIndex&) : m_index(TInstanceHmark<T>::NextIndex()) {}
    TInstanceIndex& operator=(const TInstanceIndex&) { return *this; }

    int GetInstanceIndex() const override { return m_index; }
    void SetInstanceIndex(int index) override { m_index = index; }

    // Gives the object the next number unless it has one; false when it had.
    bool AssignInstanceIndex() {
        if (m_index != 0) return false;
        m_index = TInstanceHmark<T>::NextIndex();
        return true;
    }

private:
    int m_index = 0;
};

// Points T's high mark at `mark` for the scope's life.
template <class T> class SInstanceMarkScope {
public:
    explicit SInstanceMarkScope(int& mark) : m_old(TInstanceHmark<T>::RedirectMark(&mark)) {}
    ~SInstanceMarkScope() { TInstanceHmark<T>::RedirectMark(m_old); }
    SInstanceMarkScope(const SInstanceMarkScope&) = delete;
    SInstanceMarkScope& operator=(const SInstanceMarkScope&) = delete;

private:
    int* m_old;
};

} // namespace KZ
