#pragma once
// A doubly linked list of object pointers, as the board's collectors and
// the hunting home lists build them. The first node is the list: an empty
// first node takes the first value given to it, and deleting the first node
// deletes the whole list.
#include <vector>

template <class T> class QVNode {
public:
    explicit QVNode(T* value = nullptr) : m_value(value) {}
    // Deletes this node and every node after it.
    ~QVNode() {
        if (m_prev) m_prev->m_next = nullptr;
        QVNode* n = m_next;
        while (n) {
            QVNode* next = n->m_next;
            n->m_prev = nullptr;
            n->m_next = nullptr;
            delete n;
            n = next;
        }
    }
    QVNode(const QVNode&) = delete;
    QVNode& operator=(const QVNode&) = delete;

    T* Value() const { return m_value; }
    void SetValue(T* value) { m_value = value; }
    QVNode* Next() const { return m_next; }
    QVNode* Prev() const { return m_prev; }

    // Adds the value at the end of the list this node belongs to; an empty
    // lone node takes it itself. Answers the node holding the value.
    QVNode* Append(T* value) {
        QVNode* last = this;
        while (last->m_next) last = last->m_next;
        return last->InsertAfter(value);
    }
    // Adds the value right after this node; an empty lone node takes it
    // itself. Answers the node holding the value.
    QVNode* InsertAfter(T* value) {
        if (!m_value && !m_next && !m_prev) {
            m_value = value;
            return this;
        }
        QVNode* n = new QVNode(value);
        n->m_prev = this;
        n->m_next = m_next;
        if (m_next) m_next->m_prev = n;
        m_next = n;
        return n;
    }

    // Called on the first node: takes the first node holding the value out
    // of the list and deletes it alone. Answers the first node afterwards,
    // null when the list became empty; a value not in the list changes
    // nothing.
    QVNode* Remove(T* value) {
        QVNode* n = this;
        while (n && n->m_value != value) n = n->m_next;
        if (!n) return this;
        QVNode* head = n == this ? m_next : this;
        if (n->m_prev) n->m_prev->m_next = n->m_next;
        if (n->m_next) n->m_next->m_prev = n->m_prev;
        n->m_prev = n->m_next = nullptr;
        delete n;
        return head;
    }

    // The values from this node on, empty nodes skipped.
    std::vector<T*> Values() const {
        std::vector<T*> out;
        for (const QVNode* n = this; n; n = n->m_next)
            if (n->m_value) out.push_back(n->m_value);
        return out;
    }

private:
    T* m_value;
    QVNode* m_prev = nullptr;
    QVNode* m_next = nullptr;
};
