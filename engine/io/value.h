#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::unordered_map<std::string, Value>;

// One loosely typed value as property lists carry them: nothing, a bool, a
// whole number, a real, a text, an array or a dictionary. The `as…` readers
// convert between the scalar kinds the way a property-list reader is expected
// to (an integer read as a real, "true" read as a bool); a container asked for
// as a container of the other kind, or a scalar asked for as a container,
// gives an empty one.
class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, REAL, STRING, VECTOR, MAP };

    Value() = default;
    explicit Value(bool v);
    explicit Value(int v);
    explicit Value(std::int64_t v);
    explicit Value(double v);
    explicit Value(float v);
    explicit Value(const char* v);
    explicit Value(std::string v);
    explicit Value(ValueVector v);
    explicit Value(ValueMap v);

    Value(const Value& other);
    Value(Value&& other) noexcept;
    Value& operator=(const Value& other);
    Value& operator=(Value&& other) noexcept;
    ~Value();

    Type getType() const { return type_; }
    bool isNull() const { return type_ == Type::NONE; }

    bool asBool() const;
    int asInt() const;
    std::int64_t asInt64() const;
    float asFloat() const;
    double asDouble() const;
    std::string asString() const;

    // Empty containers for values of another kind.
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;
    // Mutable access turns a value of another kind into an empty container first.
    ValueVector& asValueVector();
    ValueMap& asValueMap();

    bool operator==(const Value& other) const;

private:
    void clear() noexcept;

    Type type_ = Type::NONE;
    bool bool_ = false;
    std::int64_t integer_ = 0;
    double real_ = 0.0;
    std::string string_;
    // Containers live behind pointers so that Value can hold its own kind.
    std::unique_ptr<ValueVector> vector_;
    std::unique_ptr<ValueMap> map_;
};

}  // namespace engine
