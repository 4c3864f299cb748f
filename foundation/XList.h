// CXList / CXNode: an intrusive doubly linked list that owns its nodes.
// A node is in at most one list; every insertion first takes it out of the list that holds it, and a destroyed
// node unlinks itself. Destroying a list deletes the nodes still in it, so those must be heap objects.
#pragma once

class CXList;

class CXNode {
public:
    CXNode() = default;
    // A copy is a new, free node: links belong to the list, not to the value.
    CXNode(const CXNode&) {}
    CXNode& operator=(const CXNode&) { return *this; }
    virtual ~CXNode() { Remove(); }

    // Order for CXList::InsertSorted: greater than 0 means this node belongs after other.
    virtual int Compare(const CXNode* other) const;

    // Leaves the list that holds the node; nothing happens when it is in none.
    void Remove();

    CXList* GetOwner() const { return m_owner; }
    CXNode* GetPrev() const { return m_prev; }
    CXNode* GetNext() const { return m_next; }

private:
    friend class CXList;
    CXList* m_owner = nullptr;
    CXNode* m_prev = nullptr; // toward the head
    CXNode* m_next = nullptr; // toward the tail
};

class CXList {
public:
    CXList() = default;
    CXList(const CXList&) = delete;
    CXList& operator=(const CXList&) = delete;
    virtual ~CXList() { DeleteAll(); }

    // Each insertion ignores NULL and first takes the node out of whatever list holds it.
    void AddTail(CXNode* node);
    void AddHead(CXNode* node);
    // Before the first node that compares greater than node; equal nodes keep their insertion order.
    void InsertSorted(CXNode* node);
    // before NULL appends; a before that is node itself or not in this list leaves everything unchanged.
    void InsertBefore(CXNode* node, CXNode* before);

    CXNode* GetHead() const { return m_head; }
    CXNode* GetTail() const { return m_tail; }
    int GetCount() const { return m_count; }

    // Deletes every node through its virtual destructor.
    void DeleteAll();
    // Unlinks every node without deleting it; the nodes become free.
    void RemoveAll();

private:
    friend class CXNode;
    int m_count = 0;
    CXNode* m_tail = nullptr;
    CXNode* m_head = nullptr;
};
