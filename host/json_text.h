#pragma once

#include <string>

#include "engine/platform/jni_text.h"

// JSON text must be UTF-8: bytes that are not become U+FFFD before they are written.
inline std::string validUtf8(const std::string& bytes)
{
    return engine::jni::utf8FromUtf16(engine::jni::utf16FromUtf8(bytes));
}
