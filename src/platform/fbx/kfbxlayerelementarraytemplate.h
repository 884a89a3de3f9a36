#pragma once
// The array behind a layer element: its values, or indices into its values.
// A read outside the array gives a zero value, so that a bad index in a file
// yields a wrong value and never a read outside the data.
#include <utility>
#include <vector>

template <typename T>
class KFbxLayerElementArrayTemplate {
public:
    int GetCount() const { return static_cast<int>(items.size()); }
    T GetAt(int index) const {
        return (index >= 0 && index < GetCount()) ? items[static_cast<size_t>(index)] : zeroValue();
    }
    bool SetAt(int index, const T& value) {
        if (index < 0 || index >= GetCount()) return false;
        items[static_cast<size_t>(index)] = value;
        return true;
    }
    int Add(const T& value) {
        items.push_back(value);
        return GetCount() - 1;
    }
    void Clear() { items.clear(); }
    // Takes over a whole array at once, as the file reader fills it.
    void Assign(std::vector<T>&& values) { items = std::move(values); }

private:
    static T zeroValue() {
        T zero{};
        for (size_t i = 0; i < sizeof(zero.mData) / sizeof(zero.mData[0]); ++i) zero.mData[i] = 0;
        return zero;
    }

    std::vector<T> items;
};

// Index arrays hold plain ints.
template <>
inline int KFbxLayerElementArrayTemplate<int>::zeroValue() {
    return 0;
}
