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
    virtual ~QVNode() {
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

    // A list held as a pointer to its head (null when empty): a new head
    // holding the value, or Add on the head. Answers the node holding it.
    static QVNode* Append(QVNode*& list, T* value) {
        if (!list) return list = new QVNode(value);
        return list->Add(value);
    }
    // Stores the value in the first node from here on that holds none, or
    // links a new node after the last one. Answers the node holding it.
    QVNode* Add(T* value) {
        QVNode* n = this;
        while (n->m_value && n->m_next) n = n->m_next;
        if (!n->m_value) {
            n->m_value = value;
            return n;
        }
        QVNode* added = new QVNode(value);
        added->m_prev = n;
        n->m_next = added;
        return added;
    }
    // Takes the first node from here on that holds the value out of the list
    // whose head is `head`, and deletes it alone. Answers the head afterwards:
    // the next node when the head itself went (null for a list of one), the
    // head unchanged when the value is not in the list.
    virtual QVNode* Remove(T* value, QVNode* head) {
        QVNode* n = this;
        while (n && n->m_value != value) n = n->m_next;
        if (!n) return head;
        QVNode* newHead = head;
        if (n->m_prev) {
            n->m_prev->m_next = n->m_next;
            if (n->m_next) n->m_next->m_prev = n->m_prev;
        } else {
            newHead = n->m_next;
            if (newHead) newHead->m_prev = nullptr;
        }
        n->m_prev = n->m_next = nullptr;
        delete n;
        return newHead;
    }

    // Called on the first node: takes the first node holding the value out
    // of the list and deletes it alone. Answers the first node afterwards,
    // null when the list became empty; a value not in the list changes
    // nothing.
    QVNode* Remove(T* value) { return Remove(value, this); }

    // How many values the nodes from this one on hold.
    int CountValues() const {
        int count = 0;
        for (const QVNode* n = this; n; n = n->m_next)
            if (n->m_value) ++count;
        return count;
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
