#pragma once

#include <string>
#include <string_view>

// Text across the JNI boundary. Java strings are UTF-16; ours are UTF-8 bytes
// of any provenance. JNI's own "UTF" calls use a modified UTF-8 that
// misreads ordinary bytes, so the bridge converts through these instead.
namespace engine::jni {

// Valid UTF-8 is converted exactly (NUL bytes included); every ill-formed
// sequence (stray continuation bytes, overlong forms, surrogates, values past
// U+10FFFF, a sequence cut short) becomes one U+FFFD per maximal bad part.
std::u16string utf16FromUtf8(std::string_view bytes);

// A lone surrogate becomes U+FFFD; everything else is converted exactly.
std::string utf8FromUtf16(std::u16string_view text);

}  // namespace engine::jni
