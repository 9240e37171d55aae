/*
 * Gathers the figures of a run and turns them into one JSON object. Each frame adds its time to a
 * list and, if drawn, its counts to running totals; means and percentiles are worked out from
 * these on request. Extra fields sit in a list of name and value pairs, searched by name, so that
 * they're written in the order they were first set.
 */
#include "host/frame_report.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cmath>
#include <numeric>

void FrameReport::recordFrame(double milliseconds, bool drawn, std::uint64_t drawCalls,
                              std::uint64_t vertices)
{
    // Undrawn frames count towards the times but not the draw figures. With three frames, two of
    // them drawn with 10 and 20 draw calls, the mean is 15 draw calls, while the mean time is over
    // all three.
    frameTimes_.push_back(milliseconds);
    if (!drawn) return;
    ++framesDrawn_;
    drawCalls_ += drawCalls;
    vertices_ += vertices;
}

double FrameReport::getMeanFrameMilliseconds() const
{
    if (frameTimes_.empty()) return 0.0;
    return std::accumulate(frameTimes_.begin(), frameTimes_.end(), 0.0) /
           static_cast<double>(frameTimes_.size());
}

double FrameReport::getFramePercentileMilliseconds(double percent) const
{
    if (frameTimes_.empty()) return 0.0;
    // A copy, since the selection below reorders its input and the recorded order must stay as it
    // is.
    std::vector<double> sorted = frameTimes_;
    // Ranks count from 1. For 150 frames at 99 per cent, 148.5 rounds up to rank 149, index 148;
    // at 100 per cent the rank is the size, which gives the slowest frame. At 0 per cent the rank
    // is 0, held to index 0.
    const double rank =
        std::ceil(std::clamp(percent, 0.0, 100.0) / 100.0 * static_cast<double>(sorted.size()));
    const std::size_t index = rank < 1.0 ? 0 : static_cast<std::size_t>(rank) - 1;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(index), sorted.end());
    return sorted[index];
}

double FrameReport::getMeanDrawCalls() const
{
    // With no frame drawn this gives 0 rather than dividing by zero.
    return framesDrawn_ ? static_cast<double>(drawCalls_) / static_cast<double>(framesDrawn_) : 0.0;
}

double FrameReport::getMeanVertices() const
{
    return framesDrawn_ ? static_cast<double>(vertices_) / static_cast<double>(framesDrawn_) : 0.0;
}

void FrameReport::storeField(const std::string& name, Value value)
{
    // A replaced field keeps its place: setting score, best and then score again leaves score
    // first, with the new value. The type may change too.
    for (auto& [existing, stored] : fields_) {
        if (existing == name) {
            stored = std::move(value);
            return;
        }
    }
    fields_.emplace_back(name, std::move(value));
}

void FrameReport::setFields(const FrameReport& other)
{
    for (const auto& [name, value] : other.fields_) storeField(name, value);
}

const FrameReport::Value* FrameReport::getField(const std::string& name) const
{
    // The pointer is into the list itself, so adding a field can leave it dangling.
    for (const auto& [existing, stored] : fields_)
        if (existing == name) return &stored;
    return nullptr;
}

std::string FrameReport::toJson() const
{
    rapidjson::StringBuffer buffer;
    rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
    // JSON has no infinities or NaNs; a field that holds one is written as null.
    const auto number = [&](double value) {
        if (std::isfinite(value))
            writer.Double(value);
        else
            writer.Null();
    };
    // Milliseconds to the microsecond are plenty and keep the file readable.
    const auto rounded = [](double value) { return std::round(value * 1000.0) / 1000.0; };

    writer.StartObject();
    writer.Key("frames");
    writer.Uint64(getFrames());
    writer.Key("frames_drawn");
    writer.Uint64(framesDrawn_);
    writer.Key("frame_time_mean_ms");
    number(rounded(getMeanFrameMilliseconds()));
    writer.Key("frame_time_p99_ms");
    number(rounded(getFramePercentileMilliseconds(99.0)));
    writer.Key("frame_time_max_ms");
    number(rounded(getFramePercentileMilliseconds(100.0)));
    writer.Key("draw_calls_per_frame");
    number(rounded(getMeanDrawCalls()));
    writer.Key("vertices_per_frame");
    number(rounded(getMeanVertices()));
    for (const auto& [name, value] : fields_) {
        writer.Key(name.c_str(), static_cast<rapidjson::SizeType>(name.size()));
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The last branch takes std::string; a new alternative in Value needs a branch of
                // its own here.
                if constexpr (std::is_same_v<T, bool>)
                    writer.Bool(v);
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    writer.Int64(v);
                else if constexpr (std::is_same_v<T, double>)
                    number(v);
                else if constexpr (std::is_same_v<T, Numbers>) {
                    writer.StartArray();
                    for (const std::int64_t n : v) writer.Int64(n);
                    writer.EndArray();
                } else if constexpr (std::is_same_v<T, Names>) {
                    writer.StartArray();
                    for (const std::string& text : v)
                        writer.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
                    writer.EndArray();
                } else
                    writer.String(v.c_str(), static_cast<rapidjson::SizeType>(v.size()));
            },
            value);
    }
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}
