/*
 * Tests XLMGroup, the factory that builds a CXLMLayoutGroup from flags, a second argument given as
 * nullptr here, and children listed up to a terminator. The tests fix the ownership rules: counted
 * leaves must all be destroyed with the group, embedded children are unlinked rather than deleted,
 * a failed build leaves nothing behind, and a child taken from another group moves to the new one.
 */
#include "layout/XLMFactory.h"

#include "LayoutTestLeaf.h"

#include <gtest/gtest.h>

#include <memory>

namespace {
// An unchecked cast; valid only for objects XLMGroup returned, which are groups.
CXLMLayoutGroup* AsGroup(CXLMLayoutObject* o) {
    return static_cast<CXLMLayoutGroup*>(o);
}
} // namespace

TEST(XLMGroup, TakesTheChildrenUpToTheTerminatorAndSkipsNullEntries) {
    int live = 0;
    auto* a = new CTestLeaf(1, 1, 1, 1, &live);
    auto* b = new CTestLeaf(1, 1, 1, 1, &live);
    // Null entries before the last one are skipped, so only a and b become children, in order.
    std::unique_ptr<CXLMLayoutObject> row(XLMGroup(XLM_HORZ, nullptr, a, nullptr, b, -1));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetFlags(), XLM_HORZ);
    EXPECT_EQ(AsGroup(row.get())->GetChildCount(), 2);
    EXPECT_EQ(AsGroup(row.get())->GetChild(0), a);
    EXPECT_EQ(AsGroup(row.get())->GetChild(1), b);
    EXPECT_EQ(b->GetParent(), row.get());
    // Destroying the group deletes both heap leaves, so the live count read by the test falls back
    // to zero.
    row.reset();
    EXPECT_EQ(live, 0);
}

TEST(XLMGroup, TerminatorFormsAreAllRecognised) {
    int live = 0;
    std::unique_ptr<CXLMLayoutObject> byInt(XLMGroup(0, nullptr, new CTestLeaf(1, 1, 1, 1, &live), -1));
    // The terminator is accepted as an int, an unsigned -1 and XLM_END_OF_LIST alike.
    std::unique_ptr<CXLMLayoutObject> byUnsigned(XLMGroup(0, nullptr, new CTestLeaf(1, 1, 1, 1, &live), (UINT)-1));
    std::unique_ptr<CXLMLayoutObject> byPointer(
        XLMGroup(0, nullptr, new CTestLeaf(1, 1, 1, 1, &live), XLM_END_OF_LIST));
    for (CXLMLayoutObject* g : {byInt.get(), byUnsigned.get(), byPointer.get()}) {
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(AsGroup(g)->GetChildCount(), 1);
    }
    // With no children the factory returns nullptr instead of an empty group.
    std::unique_ptr<CXLMLayoutObject> empty(XLMGroup(0, nullptr, -1));
    EXPECT_EQ(empty, nullptr);
    byInt.reset(), byUnsigned.reset(), byPointer.reset();
    EXPECT_EQ(live, 0);
}

TEST(XLMGroup, AListEndingInNullFailsWithoutLeakingOrDeletingEmbeddedObjects) {
    int live = 0;
    CTestLeaf embedded; // owned by something else, like a child dialog's own layout object
    embedded.Embed();
    auto* heap = new CTestLeaf(1, 1, 1, 1, &live);
    // A null entry just before the terminator fails the whole build: the heap leaf is deleted, the
    // embedded one only unlinked, and nothing is returned.
    EXPECT_EQ(XLMGroup(XLM_CARD, nullptr, &embedded, heap, nullptr, -1), nullptr);
    EXPECT_EQ(live, 0);
    EXPECT_EQ(embedded.GetOwner(), nullptr);
    EXPECT_EQ(embedded.GetParent(), nullptr);
    EXPECT_EQ(XLMGroup(0, nullptr, nullptr, -1), nullptr);
}

TEST(XLMGroup, AGroupUnlinksEmbeddedChildrenInsteadOfDeletingThem) {
    CTestLeaf embedded;
    embedded.Embed();
    CXLMLayoutObject* cards = XLMGroup(XLM_CARD, nullptr, &embedded, -1);
    ASSERT_NE(cards, nullptr);
    EXPECT_EQ(embedded.GetParent(), cards);
    delete cards;
    EXPECT_EQ(embedded.GetOwner(), nullptr);
    EXPECT_EQ(embedded.GetParent(), nullptr);
}

TEST(XLMGroup, ChildrenOfAnotherGroupMoveToTheNewOne) {
    CXLMLayoutGroup* first = AsGroup(XLMGroup(0, nullptr, new CTestLeaf, -1));
    CXLMLayoutObject* child = first->GetChild(0);
    // Passing a child of another group moves it, so first holds no pointer to it and deleting
    // first afterwards does not delete it again.
    std::unique_ptr<CXLMLayoutObject> second(XLMGroup(0, nullptr, child, -1));
    EXPECT_EQ(first->GetChildCount(), 0);
    EXPECT_EQ(child->GetParent(), second.get());
    delete first;
}
