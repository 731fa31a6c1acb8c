#pragma once
// Intrusive doubly linked lists: a voru stands for its owner object on at most one list.
#include "narwick/types.h"

class JSUPtrList;

class JSUPtrVoru {
 public:
  explicit JSUPtrVoru(void* object);
  ~JSUPtrVoru();
  JSUPtrVoru(const JSUPtrVoru&) = delete;
  JSUPtrVoru& operator=(const JSUPtrVoru&) = delete;

  void* getObjectPtr() const { return mObject; }
  JSUPtrList* getList() const { return mList; }
  JSUPtrVoru* getNext() const { return mNext; }
  JSUPtrVoru* getPrev() const { return mPrev; }

  void* mObject;
  JSUPtrList* mList;
  JSUPtrVoru* mPrev;
  JSUPtrVoru* mNext;
};

class JSUPtrList {
 public:
  JSUPtrList() { initiate(); }
  // With init false the fields are left for a later initiate (lists in static storage).
  explicit JSUPtrList(bool init);
  ~JSUPtrList();
  JSUPtrList(const JSUPtrList&) = delete;
  JSUPtrList& operator=(const JSUPtrList&) = delete;

  void initiate();
  bool append(JSUPtrVoru* voru);
  bool prepend(JSUPtrVoru* voru);
  bool insert(JSUPtrVoru* before, JSUPtrVoru* voru);
  bool remove(JSUPtrVoru* voru);
  JSUPtrVoru* getNthVoru(u32 n) const;

  JSUPtrVoru* getFirstVoru() const { return mHead; }
  JSUPtrVoru* getLastVoru() const { return mTail; }
  u32 getNumVorus() const { return mLength; }

  JSUPtrVoru* mHead;
  JSUPtrVoru* mTail;
  u32 mLength;

 private:
  void setFirst(JSUPtrVoru* voru);
};

template <typename T>
class JSUList;

template <typename T>
class JSUVoru : public JSUPtrVoru {
 public:
  explicit JSUVoru(T* object) : JSUPtrVoru(object) {}

  T* getObject() const { return static_cast<T*>(mObject); }
  JSUList<T>* getSupervisor() const { return static_cast<JSUList<T>*>(mList); }
  JSUVoru<T>* getNext() const { return static_cast<JSUVoru<T>*>(mNext); }
  JSUVoru<T>* getPrev() const { return static_cast<JSUVoru<T>*>(mPrev); }
};

template <typename T>
class JSUList : public JSUPtrList {
 public:
  JSUList() : JSUPtrList() {}
  explicit JSUList(bool init) : JSUPtrList(init) {}

  bool append(JSUVoru<T>* voru) { return JSUPtrList::append(voru); }
  bool prepend(JSUVoru<T>* voru) { return JSUPtrList::prepend(voru); }
  bool insert(JSUVoru<T>* before, JSUVoru<T>* voru) { return JSUPtrList::insert(before, voru); }
  bool remove(JSUVoru<T>* voru) { return JSUPtrList::remove(voru); }

  JSUVoru<T>* getFirst() const { return static_cast<JSUVoru<T>*>(mHead); }
  JSUVoru<T>* getLast() const { return static_cast<JSUVoru<T>*>(mTail); }
  JSUVoru<T>* getNth(u32 n) const { return static_cast<JSUVoru<T>*>(getNthVoru(n)); }
};

// A tree node: the list of its children followed by its own voru in the parent's list.
template <typename T>
class JSUTree : public JSUList<T>, public JSUVoru<T> {
 public:
  explicit JSUTree(T* owner) : JSUList<T>(), JSUVoru<T>(owner) {}

  bool appendChild(JSUTree<T>* child) { return this->append(child); }
  bool removeChild(JSUTree<T>* child) { return this->remove(child); }
  u32 getNumChildren() const { return this->getNumVorus(); }
  JSUTree<T>* getFirstChild() const { return static_cast<JSUTree<T>*>(this->getFirst()); }
  JSUTree<T>* getNextChild() const { return static_cast<JSUTree<T>*>(JSUVoru<T>::getNext()); }
  JSUTree<T>* getParent() const { return static_cast<JSUTree<T>*>(this->getSupervisor()); }
};

template <typename T>
class JSUListIterator {
 public:
  JSUListIterator() : mVoru(nullptr) {}
  explicit JSUListIterator(JSUVoru<T>* voru) : mVoru(voru) {}
  explicit JSUListIterator(const JSUList<T>* list) : mVoru(list->getFirst()) {}

  T* getObject() const { return mVoru->getObject(); }
  T* operator->() const { return mVoru->getObject(); }
  T& operator*() const { return *mVoru->getObject(); }
  JSUListIterator& operator++() {
    mVoru = mVoru->getNext();
    return *this;
  }
  bool operator==(const JSUListIterator& other) const { return mVoru == other.mVoru; }
  bool operator!=(const JSUListIterator& other) const { return mVoru != other.mVoru; }
  bool operator==(const JSUVoru<T>* voru) const { return mVoru == voru; }
  bool operator!=(const JSUVoru<T>* voru) const { return mVoru != voru; }

 private:
  JSUVoru<T>* mVoru;
};
