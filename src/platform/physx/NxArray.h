/*
 * Wraps a std::vector, so the elements are contiguous and begin and end are plain pointers into
 * its storage. pushBack may reallocate, which invalidates earlier iterators and references. back
 * and popBack need a non-empty array.
 */
#pragma once
// The small growing array that descriptors use for their lists
// (NxActorDesc::shapes).
#include <cstddef>
#include <vector>

template <class T>
class NxArray {
public:
    typedef T* Iterator;
    typedef const T* ConstIterator;

    void pushBack(const T& value) { items.push_back(value); }
    void popBack() { items.pop_back(); }
    void clear() { items.clear(); }
    void reserve(std::size_t n) { items.reserve(n); }
    std::size_t size() const { return items.size(); }
    bool isEmpty() const { return items.empty(); }
    T& operator[](std::size_t i) { return items[i]; }
    const T& operator[](std::size_t i) const { return items[i]; }
    T& back() { return items.back(); }
    // On an empty array begin equals end, so loops over it, such as NxActorDesc's, run zero times.
    Iterator begin() { return items.data(); }
    Iterator end() { return items.data() + items.size(); }
    ConstIterator begin() const { return items.data(); }
    ConstIterator end() const { return items.data() + items.size(); }

private:
    std::vector<T> items;
};
