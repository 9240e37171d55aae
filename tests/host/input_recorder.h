#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Node;
}

namespace prismo::test {

// Listens on a node for touches (claiming every one) and keys, and writes down each
// as "<frame> <what> <id> <x>,<y>" in world points, or "<frame> key <code> down|up".
class InputRecorder {
public:
    using FrameSource = std::function<std::uint64_t()>;

    InputRecorder(engine::Node& node, FrameSource frame);

    // Another line, for what the test's own hooks see (background, close, ...).
    void note(const std::string& what);
    const std::vector<std::string>& lines() const { return lines_; }

private:
    FrameSource frame_;
    std::vector<std::string> lines_;
};

}  // namespace prismo::test
