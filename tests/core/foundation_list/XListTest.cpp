#include "foundation/XList.h"

#include <gtest/gtest.h>

#include <string>

namespace {
int g_liveNodes = 0;

struct Item : CXNode {
    explicit Item(int v, int k = 0) : value(v), key(k) { ++g_liveNodes; }
    Item(const Item& o) : CXNode(o), value(o.value), key(o.key) { ++g_liveNodes; }
    Item& operator=(const Item&) = default;
    ~Item() override { --g_liveNodes; }
    int value;
    int key; // used by SortedItem
};

struct SortedItem : Item {
    using Item::Item;
    int Compare(const CXNode* other) const override { return key - static_cast<const Item*>(other)->key; }
};

// The list's values head to tail, after checking every invariant both ways.
std::string Walk(const CXList& list) {
    std::string out;
    int count = 0;
    const CXNode* prev = nullptr;
    for (CXNode* n = list.GetHead(); n; n = n->GetNext()) {
        EXPECT_EQ(n->GetOwner(), &list);
        EXPECT_EQ(n->GetPrev(), prev);
        out += std::to_string(static_cast<Item*>(n)->value);
        prev = n;
        ++count;
    }
    EXPECT_EQ(list.GetTail(), prev);
    EXPECT_EQ(list.GetCount(), count);
    EXPECT_EQ(list.GetHead() == nullptr, list.GetTail() == nullptr);
    return out;
}

void ExpectFree(const CXNode& n) {
    EXPECT_EQ(n.GetOwner(), nullptr);
    EXPECT_EQ(n.GetPrev(), nullptr);
    EXPECT_EQ(n.GetNext(), nullptr);
}

class CXListTest : public ::testing::Test {
protected:
    void SetUp() override { g_liveNodes = 0; }
    void TearDown() override { EXPECT_EQ(g_liveNodes, 0); }
};
} // namespace

TEST_F(CXListTest, AddTailAndAddHeadMoveANodeThatIsAlreadyLinked) {
    CXList list;
    Item *a = new Item(1), *b = new Item(2), *c = new Item(3);
    list.AddTail(a);
    list.AddTail(b);
    list.AddHead(c);
    EXPECT_EQ(Walk(list), "312");
    list.AddTail(b); // the current tail: nothing changes, count included
    EXPECT_EQ(Walk(list), "312");
    list.AddTail(c);
    EXPECT_EQ(Walk(list), "123");
    list.AddHead(b);
    EXPECT_EQ(Walk(list), "213");
    list.AddTail(nullptr);
    list.AddHead(nullptr);
    EXPECT_EQ(Walk(list), "213");
}

TEST_F(CXListTest, AddingANodeOfAnotherListTakesItOutOfThatList) {
    CXList a, b;
    Item *x = new Item(1), *y = new Item(2), *z = new Item(3);
    a.AddTail(x);
    a.AddTail(y);
    a.AddTail(z);
    b.AddTail(z); // a's tail
    b.AddHead(x); // a's head
    EXPECT_EQ(Walk(a), "2");
    EXPECT_EQ(Walk(b), "13");
    EXPECT_EQ(z->GetOwner(), &b);
}

TEST_F(CXListTest, DestroyedNodesUnlinkThemselves) {
    CXList list;
    Item* only = new Item(1);
    list.AddTail(only);
    delete only;
    EXPECT_EQ(Walk(list), "");

    for (int i = 1; i <= 5; ++i) {
        list.AddTail(new Item(i));
    }
    // Deleting while walking, reading the next link first, keeps the rest intact.
    for (CXNode *n = list.GetHead(), *next; n; n = next) {
        next = n->GetNext();
        if (static_cast<Item*>(n)->value % 2) {
            delete n;
        }
    }
    EXPECT_EQ(Walk(list), "24");
}

TEST_F(CXListTest, InsertSortedKeepsEqualNodesInInsertionOrder) {
    CXList plain;
    plain.AddTail(new Item(1));
    plain.AddTail(new Item(2));
    plain.InsertSorted(plain.GetHead()); // base Compare is always 0: appends
    plain.InsertSorted(new Item(3));
    EXPECT_EQ(Walk(plain), "213");

    CXList sorted;
    const int keys[] = {5, 1, 5, 3, 9, 1};
    for (int i = 0; i < 6; ++i) {
        sorted.InsertSorted(new SortedItem(i, keys[i]));
    }
    EXPECT_EQ(Walk(sorted), "153024"); // keys 1 1 3 5 5 9
    sorted.InsertSorted(nullptr);
    EXPECT_EQ(sorted.GetCount(), 6);
}

TEST_F(CXListTest, InsertBefore) {
    CXList list, other;
    Item *a = new Item(1), *b = new Item(2), *c = new Item(3), *d = new Item(4), *e = new Item(5);
    list.AddTail(a);
    list.AddTail(b);
    list.InsertBefore(c, a); // before the head: new head
    EXPECT_EQ(Walk(list), "312");
    list.InsertBefore(d, b); // in the middle
    EXPECT_EQ(Walk(list), "3142");
    list.InsertBefore(c, b); // the head moves toward the tail
    EXPECT_EQ(Walk(list), "1432");
    list.InsertBefore(b, nullptr); // appends
    EXPECT_EQ(Walk(list), "1432");
    list.InsertBefore(d, c); // node is already right before: unchanged
    EXPECT_EQ(Walk(list), "1432");
    list.InsertBefore(a, b); // the head right before the tail's neighbour
    EXPECT_EQ(Walk(list), "4312");
    list.InsertBefore(d, c); // the head before its own next: unchanged
    EXPECT_EQ(Walk(list), "4312");

    other.AddTail(e);
    list.InsertBefore(a, e); // before of another list: nothing changes in either
    list.InsertBefore(a, a);
    list.InsertBefore(nullptr, b);
    EXPECT_EQ(Walk(list), "4312");
    EXPECT_EQ(Walk(other), "5");
}

TEST_F(CXListTest, RemoveAllFreesTheNodesAndDeleteAllDeletesThem) {
    Item a(1), b(2);
    {
        CXList list;
        list.AddTail(&a);
        list.AddTail(&b);
        list.RemoveAll();
        EXPECT_EQ(Walk(list), "");
    }
    ExpectFree(a);
    ExpectFree(b);
    a.Remove(); // a free node: nothing happens
    ExpectFree(a);

    CXList list;
    list.AddTail(new Item(3));
    list.AddTail(new Item(4));
    EXPECT_EQ(g_liveNodes, 4);
    list.DeleteAll();
    EXPECT_EQ(Walk(list), "");
    EXPECT_EQ(g_liveNodes, 2);
    list.AddTail(new Item(5));
    // the list's destructor deletes the last one; TearDown checks it
}

TEST_F(CXListTest, ACopiedNodeStartsFree) {
    CXList list;
    Item* a = new Item(1);
    list.AddTail(a);
    Item copy(*a);
    ExpectFree(copy);
    copy = *a;
    ExpectFree(copy);
    EXPECT_EQ(Walk(list), "1");
}
