/*
 * Links and unlinks nodes of the intrusive list. Every insertion starts with Remove, so a node is
 * detached from any list first. InsertBefore falls back on AddHead and AddTail at the ends, and
 * InsertSorted falls back on AddTail, so the end cases are handled in those two methods.
 */
#include "foundation/XList.h"

// In the base order all nodes compare equal, so InsertSorted appends them.
int CXNode::Compare(const CXNode*) const {
    return 0;
}

void CXNode::Remove() {
    CXList* list = m_owner;
    if (!list) {
        return;
    }
    // A node without a predecessor is the head, so the list's head moves past it.
    if (m_prev) {
        m_prev->m_next = m_next;
    } else {
        list->m_head = m_next;
    }
    if (m_next) {
        m_next->m_prev = m_prev;
    } else {
        list->m_tail = m_prev;
    }
    // The links are cleared so a later Remove, including the one in the destructor, finds no owner
    // and does nothing.
    --list->m_count;
    m_owner = nullptr;
    m_prev = nullptr;
    m_next = nullptr;
}

void CXList::AddTail(CXNode* node) {
    if (!node) {
        return;
    }
    // A node already in this list is unlinked and relinked at the tail; the count drops and rises
    // again, so it ends unchanged.
    node->Remove();
    node->m_owner = this;
    node->m_prev = m_tail;
    if (m_tail) {
        m_tail->m_next = node;
    } else {
        m_head = node;
    }
    m_tail = node;
    ++m_count;
}

void CXList::AddHead(CXNode* node) {
    if (!node) {
        return;
    }
    node->Remove();
    node->m_owner = this;
    node->m_next = m_head;
    if (m_head) {
        m_head->m_prev = node;
    } else {
        m_tail = node;
    }
    m_head = node;
    ++m_count;
}

void CXList::InsertSorted(CXNode* node) {
    if (!node) {
        return;
    }
    // The node is removed before the scan, so it is never compared against itself.
    node->Remove();
    for (CXNode* n = m_head; n; n = n->m_next) {
        // Only a strictly greater node stops the scan, so a node equal to existing ones goes after
        // them.
        if (n->Compare(node) > 0) {
            InsertBefore(node, n);
            return;
        }
    }
    AddTail(node);
}

void CXList::InsertBefore(CXNode* node, CXNode* before) {
    if (!node) {
        return;
    }
    // Linking next to a node of another list (or to itself) would corrupt both lists' ends and counts.
    if (before && (before == node || before->m_owner != this)) {
        return;
    }
    // Leave first: when node is before's neighbour, that changes before's links.
    node->Remove();
    if (!before) {
        AddTail(node);
        return;
    }
    if (!before->m_prev) {
        AddHead(node);
        return;
    }
    node->m_owner = this;
    node->m_prev = before->m_prev;
    node->m_next = before;
    before->m_prev->m_next = node;
    before->m_prev = node;
    ++m_count;
}

void CXList::DeleteAll() {
    // Remove runs before delete, so the node's own destructor then finds no owner and does
    // nothing.
    while (CXNode* node = m_head) {
        node->Remove();
        delete node;
    }
}

void CXList::RemoveAll() {
    while (m_head) {
        m_head->Remove();
    }
}
