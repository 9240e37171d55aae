#pragma once

#include <rapidjson/writer.h>

#include <charconv>
#include <cmath>
#include <cstring>

// A JSON writer whose numbers are the shortest text that reads back as the same
// double, so a float widened to double survives a save and a load bit for bit.
template <typename OutputStream>
class JsonNumberWriter : public rapidjson::Writer<OutputStream> {
public:
    using Base = rapidjson::Writer<OutputStream>;
    using Base::Base;

    bool Double(double value)
    {
        if (!std::isfinite(value)) return Base::Double(value);  // refused, as JSON has no such number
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
