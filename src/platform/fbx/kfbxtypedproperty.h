#pragma once
// A property that holds one value of type T, such as a node's "Lcl Translation".

template <typename T>
class KFbxTypedProperty {
public:
    KFbxTypedProperty() : value() {}
    explicit KFbxTypedProperty(const T& initial) : value(initial) {}

    T Get() const { return value; }
    bool Set(const T& newValue) {
        value = newValue;
        return true;
    }

private:
    T value;
};
