#pragma once
// The array behind a layer element: its values, or indices into its values.
// A read outside the array gives a zero value, so that a bad index in a file
// yields a wrong value and never a read outside the data.
//
// Vector values (normals, texture coordinates) are kept as the file's plain
// run of doubles, so a large array is taken over as it was read, not copied.
#include <utility>

#include "fbxbuffer.h"

template <typename T>
class KFbxLayerElementArrayTemplate {
public:
    static const int kWidth = sizeof(T::mData) / sizeof(T::mData[0]);

    int GetCount() const { return count; }
    T GetAt(int index) const {
        T value;
        for (int k = 0; k < kWidth; ++k) value.mData[k] = 0.0;
        if (index < 0 || index >= count) return value;
        const double* item = components.data() + static_cast<size_t>(index) * stride;
        if (stride == kWidth - 1) {  // normals kept as x, y, z: the common case, unrolled
            for (int k = 0; k < kWidth - 1; ++k) value.mData[k] = item[k];
        } else {
            for (int k = 0; k < stride; ++k) value.mData[k] = item[k];
        }
        return value;
    }
    bool SetAt(int index, const T& value) {
        if (index < 0 || index >= count) return false;
        for (int k = 0; k < stride; ++k) components[static_cast<size_t>(index) * stride + k] = value.mData[k];
        return true;
    }
    int Add(const T& value) {
        for (int k = 0; k < stride; ++k) components.push_back(value.mData[k]);
        return count++;
    }
    void Clear() {
        components.clear();
        count = 0;
    }
    // Takes over values stored `perItem` doubles each (at most kWidth); the
    // components an item lacks read as zero.
    void Assign(FbxBuffer<double>&& values, int perItem) {
        stride = (perItem > 0 && perItem <= kWidth) ? perItem : kWidth;
        count = static_cast<int>(values.size() / static_cast<size_t>(stride));
        components = std::move(values);
    }

private:
    FbxBuffer<double> components;
    int stride = kWidth;
    int count = 0;
};

// Index arrays hold plain ints.
template <>
class KFbxLayerElementArrayTemplate<int> {
public:
    int GetCount() const { return static_cast<int>(items.size()); }
    int GetAt(int index) const { return (index >= 0 && index < GetCount()) ? items[static_cast<size_t>(index)] : 0; }
    bool SetAt(int index, int value) {
        if (index < 0 || index >= GetCount()) return false;
        items[static_cast<size_t>(index)] = value;
        return true;
    }
    int Add(int value) {
        items.push_back(value);
        return GetCount() - 1;
    }
    void Clear() { items.clear(); }
    void Assign(FbxBuffer<int>&& values) { items = std::move(values); }

private:
    FbxBuffer<int> items;
};
