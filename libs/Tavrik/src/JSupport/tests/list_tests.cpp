#include <gtest/gtest.h>

#include <vector>

#include "JSupport/JSUList.h"

namespace {

std::vector<int> contents(const JSUPtrList& list) {
  std::vector<int> out;
  for (JSUPtrVoru* v = list.getFirstVoru(); v != nullptr; v = v->getNext()) {
    out.push_back(*static_cast<int*>(v->getObjectPtr()));
  }
  return out;
}

struct Fixture {
  int values[4] = {0, 1, 2, 3};
  JSUPtrVoru a{&values[0]};
  JSUPtrVoru b{&values[1]};
  JSUPtrVoru c{&values[2]};
  JSUPtrVoru d{&values[3]};
};

}  // namespace

TEST(JSUPtrList, AppendPrependAndLinks) {
  Fixture f;
  JSUPtrList list;
  EXPECT_TRUE(list.append(&f.b));
  EXPECT_TRUE(list.append(&f.c));
  EXPECT_TRUE(list.prepend(&f.a));
  EXPECT_EQ(contents(list), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list.getNumVorus(), 3u);
  EXPECT_EQ(f.a.getPrev(), nullptr);
  EXPECT_EQ(f.c.getNext(), nullptr);
  EXPECT_EQ(list.getLastVoru(), &f.c);
  EXPECT_EQ(f.b.getList(), &list);
}

TEST(JSUPtrList, AppendMovesAVoruFromAnyList) {
  Fixture f;
  JSUPtrList one;
  JSUPtrList two;
  one.append(&f.a);
  one.append(&f.b);
  two.append(&f.c);
  two.append(&f.a);
  EXPECT_EQ(contents(one), (std::vector<int>{1}));
  EXPECT_EQ(contents(two), (std::vector<int>{2, 0}));
  two.append(&f.c);  // already on this list: moves to the end
  EXPECT_EQ(contents(two), (std::vector<int>{0, 2}));
  EXPECT_EQ(two.getNumVorus(), 2u);
}

TEST(JSUPtrList, InsertRules) {
  Fixture f;
  JSUPtrList list;
  list.append(&f.a);
  list.append(&f.c);
  EXPECT_TRUE(list.insert(&f.c, &f.b));
  EXPECT_EQ(contents(list), (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(list.insert(nullptr, &f.d));
  EXPECT_EQ(contents(list), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(list.insert(&f.b, &f.a));  // moving a member in front of its successor
  EXPECT_EQ(contents(list), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(list.insert(&f.a, &f.d));  // before the head: prepend
  EXPECT_EQ(contents(list), (std::vector<int>{3, 0, 1, 2}));

  JSUPtrList other;
  int extra = 9;
  JSUPtrVoru e(&extra);
  JSUPtrVoru g(&extra);
  other.append(&e);
  EXPECT_FALSE(list.insert(&e, &g));  // before a voru of another list
  EXPECT_EQ(contents(list), (std::vector<int>{3, 0, 1, 2}));
  EXPECT_EQ(other.getNumVorus(), 1u);
  EXPECT_EQ(g.getList(), nullptr);
}

TEST(JSUPtrList, RemoveAndNth) {
  Fixture f;
  JSUPtrList list;
  list.append(&f.a);
  list.append(&f.b);
  list.append(&f.c);
  EXPECT_EQ(list.getNthVoru(0), &f.a);
  EXPECT_EQ(list.getNthVoru(2), &f.c);
  EXPECT_EQ(list.getNthVoru(3), nullptr);
  EXPECT_FALSE(list.remove(&f.d));
  EXPECT_TRUE(list.remove(&f.b));
  EXPECT_EQ(f.b.getList(), nullptr);
  EXPECT_EQ(f.b.getNext(), &f.c);  // a removed voru keeps its old links
  EXPECT_EQ(contents(list), (std::vector<int>{0, 2}));
  EXPECT_TRUE(list.remove(&f.a));
  EXPECT_TRUE(list.remove(&f.c));
  EXPECT_EQ(list.getFirstVoru(), nullptr);
  EXPECT_EQ(list.getLastVoru(), nullptr);
  EXPECT_EQ(list.getNumVorus(), 0u);
}

TEST(JSUPtrList, DestroyingAListDetachesItsVorus) {
  Fixture f;
  {
    JSUPtrList list;
    list.append(&f.a);
    list.append(&f.b);
  }
  EXPECT_EQ(f.a.getList(), nullptr);
  EXPECT_EQ(f.b.getList(), nullptr);
  // Their destructors now do nothing.
}

TEST(JSUPtrVoru, DestructorLeavesItsList) {
  JSUPtrList list;
  int v = 1;
  JSUPtrVoru keep(&v);
  list.append(&keep);
  {
    JSUPtrVoru temp(&v);
    list.append(&temp);
    EXPECT_EQ(list.getNumVorus(), 2u);
  }
  EXPECT_EQ(list.getNumVorus(), 1u);
  EXPECT_EQ(list.getLastVoru(), &keep);
}

TEST(JSUTree, ChildrenAndParent) {
  struct Node {
    Node() : tree(this) {}
    JSUTree<Node> tree;
  };
  Node root;
  Node child1;
  Node child2;
  root.tree.appendChild(&child1.tree);
  root.tree.appendChild(&child2.tree);
  EXPECT_EQ(root.tree.getNumChildren(), 2u);
  EXPECT_EQ(root.tree.getFirstChild(), &child1.tree);
  EXPECT_EQ(child1.tree.getNextChild(), &child2.tree);
  EXPECT_EQ(child2.tree.getParent(), &root.tree);
  EXPECT_EQ(child2.tree.getObject(), &child2);
  int count = 0;
  for (JSUListIterator<Node> it(static_cast<JSUList<Node>*>(&root.tree)); it != nullptr; ++it) {
    ++count;
  }
  EXPECT_EQ(count, 2);
}
