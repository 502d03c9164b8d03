// The part of jsoncpp's interface the game server client uses, for the browser build, where
// Debian's jsoncpp (a native library) cannot be linked. Same names and behaviour for that part:
// objects keep their members sorted by name, FastWriter writes one line.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Json {

enum ValueType {
    nullValue = 0,
    intValue,
    uintValue,
    realValue,
    stringValue,
    booleanValue,
    arrayValue,
    objectValue
};

class Value {
public:
    using Members = std::vector<std::string>;
    using Object = std::map<std::string, Value>;
    using Array = std::vector<Value>;

    // Walks an array's items or an object's member values, in order.
    class iterator {
    public:
        iterator(Array::iterator a) : array_(a), isArray_(true) {}
        iterator(Object::iterator o) : object_(o), isArray_(false) {}
        Value& operator*() const { return isArray_ ? *array_ : object_->second; }
        Value* operator->() const { return &**this; }
        iterator& operator++() {
            if (isArray_)
                ++array_;
            else
                ++object_;
            return *this;
        }
        bool operator==(const iterator& o) const {
            return isArray_ == o.isArray_ && (isArray_ ? array_ == o.array_ : object_ == o.object_);
        }
        bool operator!=(const iterator& o) const { return !(*this == o); }

    private:
        Array::iterator array_{};
        Object::iterator object_{};
        bool isArray_;
    };

    Value(ValueType type = nullValue);
    Value(int value);
    Value(unsigned value);
    Value(int64_t value);
    Value(uint64_t value);
    Value(double value);
    Value(bool value);
    Value(const char* value);
    Value(const std::string& value);

    ValueType type() const { return type_; }
    bool isNull() const { return type_ == nullValue; }
    bool isObject() const { return type_ == objectValue; }
    bool isArray() const { return type_ == arrayValue; }
    bool isString() const { return type_ == stringValue; }
    bool isMember(const char* name) const;
    bool isMember(const std::string& name) const { return isMember(name.c_str()); }
    Members getMemberNames() const;
    // Items of an array, members of an object, 0 otherwise.
    unsigned size() const;

    // Text of a string, number or bool; "" for null. Arrays and objects give "".
    std::string asString() const;
    int asInt() const;
    double asDouble() const;
    bool asBool() const;

    // Turns null into an object and adds the member when missing.
    Value& operator[](const char* name);
    Value& operator[](const std::string& name) { return (*this)[name.c_str()]; }
    // A null value when absent or not an object.
    const Value& operator[](const char* name) const;
    const Value& operator[](const std::string& name) const { return (*this)[name.c_str()]; }
    // Turns null into an array and appends.
    Value& append(const Value& value);

    iterator begin();
    iterator end();

private:
    friend class Reader;
    friend class FastWriter;

    ValueType type_ = nullValue;
    int64_t int_ = 0;  // int, uint (as its bits) and bool
    double real_ = 0;
    std::string string_;
    std::shared_ptr<Array> array_;
    std::shared_ptr<Object> object_;
    void copyContainers();

public:
    Value(const Value& other);
    Value& operator=(const Value& other);
    Value(Value&&) noexcept = default;
    Value& operator=(Value&&) noexcept = default;
};

class Reader {
public:
    // Strict JSON; false on any error. Nesting deeper than 1000 is an error, not a crash.
    bool parse(const std::string& text, Value& root, bool collectComments = true);
    std::string getFormattedErrorMessages() const { return error_; }

private:
    std::string error_;
};

class FastWriter {
public:
    // One line, ending in a newline.
    std::string write(const Value& root);
};

}  // namespace Json
