#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// What a run did, written as JSON when it ends: the frames, their times and draw
// calls, and whatever fields the game adds (score, best, balls in play, ...).
class FrameReport {
public:
    using Numbers = std::vector<std::int64_t>;
    using Names = std::vector<std::string>;
    using Value = std::variant<bool, std::int64_t, double, std::string, Numbers, Names>;

    // One frame of the host loop: its work time, and the renderer's counts when the
    // frame was drawn (a frame in the background draws nothing).
    void recordFrame(double milliseconds, bool drawn, std::uint64_t drawCalls = 0,
                     std::uint64_t vertices = 0);

    std::uint64_t getFrames() const { return frameTimes_.size(); }
    std::uint64_t getFramesDrawn() const { return framesDrawn_; }
    double getMeanFrameMilliseconds() const;
    // The time that `percent` per cent of the frames stayed within (nearest rank).
    double getFramePercentileMilliseconds(double percent) const;
    double getMeanDrawCalls() const;
    double getMeanVertices() const;

    // Adds a field after the frame figures, or replaces the one of that name.
    void setField(const std::string& name, bool value) { storeField(name, value); }
    void setField(const std::string& name, int value) { storeField(name, std::int64_t{value}); }
    void setField(const std::string& name, std::int64_t value) { storeField(name, value); }
    void setField(const std::string& name, double value) { storeField(name, value); }
    void setField(const std::string& name, std::string value) { storeField(name, std::move(value)); }
    void setField(const std::string& name, const char* value) { storeField(name, std::string(value)); }
    // JSON arrays.
    void setField(const std::string& name, Numbers value) { storeField(name, std::move(value)); }
    void setField(const std::string& name, Names value) { storeField(name, std::move(value)); }
    const Value* getField(const std::string& name) const;
    // Sets every field of `other`, in its order.
    void setFields(const FrameReport& other);

    // One JSON object: the frame figures first, then the fields in the order they
    // were first set.
    std::string toJson() const;

private:
    void storeField(const std::string& name, Value value);

    std::vector<double> frameTimes_;
    std::uint64_t framesDrawn_ = 0;
    std::uint64_t drawCalls_ = 0;
    std::uint64_t vertices_ = 0;
    std::vector<std::pair<std::string, Value>> fields_;
};
