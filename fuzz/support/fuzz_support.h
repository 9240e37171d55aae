#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace prismo::fuzz {

// Once per process: the engine's log is silenced (a fuzzer makes millions of the
// same complaints), and the writable directory is a fresh folder of this process's
// own under the system's temporary folder, removed at exit.
void setUpOnce();
// That folder, ending in '/'.
const std::string& scratch();
// Replaces the file `name` in the scratch folder with `bytes`.
void writeScratch(const std::string& name, const std::string& bytes);

// An enciphered file's content from a fuzzer's input: the input itself when it
// is all capital letters (it already looks like such a file, damaged or not),
// otherwise the input taken as the plain text and enciphered, so that the fuzzer
// reaches the JSON reader behind the cipher as easily as the cipher itself.
std::string asEncipheredFile(const std::string& input);

// A test the fuzzer must never see fail: aborts, which libFuzzer reports as a crash.
void require(bool condition, const char* what);

inline std::string text(const std::uint8_t* data, std::size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace prismo::fuzz
