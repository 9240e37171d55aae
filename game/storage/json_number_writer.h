#pragma once

#include <rapidjson/writer.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

// A JSON writer whose numbers are the shortest text that reads back as the same
// double, so a float widened to double survives a save and a load bit for bit.
// JSON has no infinities, yet the reader makes one of a number beyond a double's
// range (a file edited by hand): it is written as the largest double of its sign,
// and NaN as 0, so that the file stays JSON and loads again.
template <typename OutputStream>
class JsonNumberWriter : public rapidjson::Writer<OutputStream> {
public:
    using Base = rapidjson::Writer<OutputStream>;
    using Base::Base;

    bool Double(double value)
    {
        if (std::isnan(value)) value = 0.0;
        if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
        char text[40];
        const auto end = std::to_chars(text, text + sizeof text - 2, value).ptr;
        std::size_t length = static_cast<std::size_t>(end - text);
        // Keep a whole number a real number ("2.0", not "2") so it reads back as one.
        if (!std::memchr(text, '.', length) && !std::memchr(text, 'e', length)) {
            text[length++] = '.';
            text[length++] = '0';
        }
        return Base::RawValue(text, length, rapidjson::kNumberType);
    }
};
