#pragma once

#include <cstddef>

namespace prismo::test {

// How far the process's resident memory rose above what it held when the object was
// made: Linux keeps the peak (VmHWM), and the object resets it at its start. A test
// sees that way whether a call touched memory of a size it was told, even memory it
// let go of before returning.
class PeakMemory {
public:
    PeakMemory();
    // False where the peak cannot be reset (no /proc): rise() then means nothing.
    bool available() const { return available_; }
    // The peak since the object was made, above the resident memory then, in bytes.
    std::size_t rise() const;

private:
    bool available_ = false;
    std::size_t start_ = 0;
};

}  // namespace prismo::test
