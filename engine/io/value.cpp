/*
 * Stores one value as a type tag plus a separate member for each kind, of which only the one named
 * by type_ carries meaning. Constructors set the tag and its member together, and clear() returns
 * everything to the empty state before a kind changes or after a move. The scalar readers switch
 * on the tag and convert, saturating where a number does not fit. Containers are owned through
 * pointers and copied deeply, so two values never share one.
 */
#include "engine/io/value.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

namespace {

template <typename Int>
Int clampedFromReal(double v)
{
    if (std::isnan(v)) return 0;
    if (v <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (v >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(v);
}

std::int64_t leadingInteger(const std::string& text)
{
    // strtoll saturates on overflow instead of wrapping.
    return std::strtoll(text.c_str(), nullptr, 10);
}

// One shared empty container lets the const reader return a reference even when the value holds
// another kind.
const ValueVector& emptyVector()
{
    static const ValueVector empty;
    return empty;
}

const ValueMap& emptyMap()
{
    static const ValueMap empty;
    return empty;
}

}  // namespace

Value::Value(bool v) : type_(Type::BOOLEAN), bool_(v) {}
Value::Value(int v) : type_(Type::INTEGER), integer_(v) {}
Value::Value(std::int64_t v) : type_(Type::INTEGER), integer_(v) {}
Value::Value(double v) : type_(Type::REAL), real_(v) {}
Value::Value(float v) : type_(Type::REAL), real_(v) {}
// A null pointer makes an empty text, not a NONE value.
Value::Value(const char* v) : type_(Type::STRING), string_(v ? v : "") {}
Value::Value(std::string v) : type_(Type::STRING), string_(std::move(v)) {}
Value::Value(ValueVector v) : type_(Type::VECTOR), vector_(std::make_unique<ValueVector>(std::move(v))) {}
Value::Value(ValueMap v) : type_(Type::MAP), map_(std::make_unique<ValueMap>(std::move(v))) {}

Value::Value(const Value& other)
    : type_(other.type_),
      bool_(other.bool_),
      integer_(other.integer_),
      real_(other.real_),
      string_(other.string_),
      vector_(other.vector_ ? std::make_unique<ValueVector>(*other.vector_) : nullptr),
      map_(other.map_ ? std::make_unique<ValueMap>(*other.map_) : nullptr)
{
}

Value::Value(Value&& other) noexcept
    : type_(other.type_),
      bool_(other.bool_),
      integer_(other.integer_),
      real_(other.real_),
      string_(std::move(other.string_)),
      vector_(std::move(other.vector_)),
      map_(std::move(other.map_))
{
    // Without this the source would keep its VECTOR or MAP tag with a null pointer behind it, and
    // the mutable accessors would dereference that.
    other.clear();
}

Value& Value::operator=(const Value& other)
{
    if (this != &other) {
        // The copy is finished before anything here changes, so other may be an element inside
        // this value's own container, and a failed allocation leaves this value intact.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Value& Value::operator=(Value&& other) noexcept
{
    // Moving a value onto itself must do nothing, since the clear() below would wipe it.
    if (this != &other) {
        type_ = other.type_;
        bool_ = other.bool_;
        integer_ = other.integer_;
        real_ = other.real_;
        string_ = std::move(other.string_);
        vector_ = std::move(other.vector_);
        map_ = std::move(other.map_);
        other.clear();
    }
    return *this;
}

Value::~Value() = default;

void Value::clear() noexcept
{
    type_ = Type::NONE;
    bool_ = false;
    integer_ = 0;
    real_ = 0.0;
    string_.clear();
    vector_.reset();
    map_.reset();
}

bool Value::asBool() const
{
    switch (type_) {
        case Type::BOOLEAN:
            return bool_;
        case Type::INTEGER:
            return integer_ != 0;
        case Type::REAL:
            return real_ != 0.0;
        case Type::STRING:
            // Text other than "true" counts by its leading whole number: "2" is true, while "yes"
            // and "0.5" are false.
            return string_ == "true" || leadingInteger(string_) != 0;
        default:
            return false;
    }
}

std::int64_t Value::asInt64() const
{
    switch (type_) {
        case Type::BOOLEAN:
            return bool_ ? 1 : 0;
        case Type::INTEGER:
            return integer_;
        case Type::REAL:
            return clampedFromReal<std::int64_t>(real_);
        case Type::STRING:
            return leadingInteger(string_);
        default:
            return 0;
    }
}

int Value::asInt() const
{
    if (type_ == Type::REAL) return clampedFromReal<int>(real_);
    const std::int64_t v = asInt64();
    // Integers and texts arrive as 64 bits and are clamped, so 5000000000 gives 2147483647.
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(v);
}

double Value::asDouble() const
{
    switch (type_) {
        case Type::BOOLEAN:
            return bool_ ? 1.0 : 0.0;
        case Type::INTEGER:
            return static_cast<double>(integer_);
        case Type::REAL:
            return real_;
        case Type::STRING:
            return std::strtod(string_.c_str(), nullptr);
        default:
            return 0.0;
    }
}

float Value::asFloat() const
{
    const double v = asDouble();
    // Out-of-range reals become infinities rather than undefined conversions.
    if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::infinity();
    if (v < std::numeric_limits<float>::lowest()) return -std::numeric_limits<float>::infinity();
    // NaN fails both comparisons above and passes through as NaN.
    return static_cast<float>(v);
}

std::string Value::asString() const
{
    switch (type_) {
        case Type::BOOLEAN:
            return bool_ ? "true" : "false";
        case Type::INTEGER:
            return std::to_string(integer_);
        case Type::REAL: {
            char buffer[64];
            // Gives the shortest text that reads back as the same double, so 2.0 becomes "2" and
            // looks like an integer.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, real_);
            return std::string(buffer, result.ptr);
        }
        case Type::STRING:
            return string_;
        default:
            return std::string();
    }
}

const ValueVector& Value::asValueVector() const
{
    return vector_ ? *vector_ : emptyVector();
}

const ValueMap& Value::asValueMap() const
{
    return map_ ? *map_ : emptyMap();
}

// Relies on vector_ being set whenever the tag is VECTOR. Switching kinds destroys the old
// content, so references into a former map become invalid.
ValueVector& Value::asValueVector()
{
    if (type_ != Type::VECTOR) {
        clear();
        type_ = Type::VECTOR;
        vector_ = std::make_unique<ValueVector>();
    }
    return *vector_;
}

ValueMap& Value::asValueMap()
{
    if (type_ != Type::MAP) {
        clear();
        type_ = Type::MAP;
        map_ = std::make_unique<ValueMap>();
    }
    return *map_;
}

// Kinds are never converted here: integer 1 differs from real 1.0. Containers compare element by
// element through this same operator.
bool Value::operator==(const Value& other) const
{
    if (type_ != other.type_) return false;
    switch (type_) {
        case Type::NONE:
            return true;
        case Type::BOOLEAN:
            return bool_ == other.bool_;
        case Type::INTEGER:
            return integer_ == other.integer_;
        case Type::REAL:
            return real_ == other.real_;
        case Type::STRING:
            return string_ == other.string_;
        case Type::VECTOR:
            return asValueVector() == other.asValueVector();
        case Type::MAP:
            return asValueMap() == other.asValueMap();
    }
    return false;
}

}  // namespace engine
