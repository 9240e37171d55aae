#include "engine/render/texture_atlas_index.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <sstream>
#include <string_view>

namespace engine {

namespace {

constexpr const char* kMagic = "prismo-atlas";
constexpr int kVersion = 1;
// Far beyond any page a renderer can hold, and still exact in a float and an int.
constexpr float kLargestCoordinate = 16777216.f;

// The words of an index one after the other, with the line each is on and what is
// left of the text after it: a count is only believed when the rest of the file is
// long enough to hold that many numbers.
class WordReader {
public:
    explicit WordReader(std::string_view text) : text_(text) {}

    // The next word; empty at the end of the text.
    std::string_view next()
    {
        while (at_ < text_.size() && isSpace(text_[at_])) {
            if (text_[at_] == '\n') ++line_;
            ++at_;
        }
        const std::size_t start = at_;
        while (at_ < text_.size() && !isSpace(text_[at_])) ++at_;
        return text_.substr(start, at_ - start);
    }
    std::size_t bytesLeft() const { return text_.size() - at_; }
    int line() const { return line_; }

private:
    static bool isSpace(char c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
    }

    std::string_view text_;
    std::size_t at_ = 0;
    int line_ = 1;
};

// A word as a reason quotes it: a damaged file may hold a word of any length.
std::string quoted(std::string_view word)
{
    constexpr std::size_t kShown = 40;
    if (word.empty()) return "the end of the file";
    if (word.size() <= kShown) return "\"" + std::string(word) + "\"";
    return "\"" + std::string(word.substr(0, kShown)) + "...\"";
}

bool readNumber(std::string_view word, float& value)
{
    const char* end = word.data() + word.size();
    const auto [stop, error] = std::from_chars(word.data(), end, value);
    return error == std::errc() && stop == end && std::isfinite(value);
}

// A count in decimal digits. One too large for the machine reads as the largest there
// is, which no file can hold either.
bool readCount(std::string_view word, std::size_t& value)
{
    if (word.empty()) return false;
    for (const char c : word)
        if (c < '0' || c > '9') return false;
    const auto [stop, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error == std::errc::result_out_of_range) value = std::numeric_limits<std::size_t>::max();
    return true;
}

// Reads a count of `things` of which each takes at least `bytesEach` bytes of the text
// after it. Empty, or why the count cannot be.
std::string readCountOf(WordReader& in, const char* things, std::size_t bytesEach, std::size_t& value)
{
    const std::string_view word = in.next();
    if (!readCount(word, value)) return quoted(word) + " is not a count of " + things;
    if (value > in.bytesLeft() / bytesEach)
        return std::string(word) + " " + things + ", more than the " + std::to_string(in.bytesLeft()) +
               " bytes left in the file hold";
    return std::string();
}

}  // namespace

// One line per page ("page FILE") and per picture ("frame NAME PAGE X Y W H POINTS
// x y ... INDICES i ..."); names never hold spaces.
bool TextureAtlasIndex::parse(const std::string& text, std::string& error)
{
    pages.clear();
    frames.clear();
    error.clear();
    WordReader in(text);
    int recordLine = 1;
    const auto fail = [&](const std::string& why) {
        pages.clear();
        frames.clear();
        error = "line " + std::to_string(recordLine) + ": " + why;
        return false;
    };

    const std::string_view magic = in.next();
    const std::string_view version = in.next();
    if (magic != kMagic || version != std::to_string(kVersion)) {
        error = std::string("it does not begin with \"") + kMagic + " " + std::to_string(kVersion) + "\"";
        return false;
    }

    for (std::string_view word = in.next(); !word.empty(); word = in.next()) {
        recordLine = in.line();
        if (word == "page") {
            const std::string_view file = in.next();
            if (file.empty()) return fail("a page without a file name");
            pages.emplace_back(file);
            continue;
        }
        if (word != "frame") return fail(quoted(word) + " is neither a page nor a frame");

        const std::string_view nameWord = in.next();
        if (nameWord.empty()) return fail("a frame without a name");
        const std::string name(nameWord);
        const std::string what = "frame " + quoted(name) + ": ";
        if (frames.count(name)) return fail(what + "listed twice");

        Frame frame;
        const std::string_view pageWord = in.next();
        if (!readCount(pageWord, frame.page)) return fail(what + quoted(pageWord) + " is not a page number");
        if (frame.page >= pages.size())
            return fail(what + "page " + std::string(pageWord) + ", and the index has " +
                        std::to_string(pages.size()) + (pages.size() == 1 ? " page" : " pages"));

        float box[4] = {};
        for (float& value : box) {
            const std::string_view number = in.next();
            if (!readNumber(number, value)) return fail(what + quoted(number) + " is not a number");
        }
        const auto onPage = [](float low, float size) {
            return low >= 0.f && size > 0.f && low + size <= kLargestCoordinate;
        };
        if (!onPage(box[0], box[2]) || !onPage(box[1], box[3]))
            return fail(what + "its rectangle lies on no page");
        frame.rect = Rect(box[0], box[1], box[2], box[3]);

        // Each point is two numbers with a space before each, each index one.
        std::size_t points = 0;
        if (const std::string why = readCountOf(in, "points", 4, points); !why.empty())
            return fail(what + why);
        frame.mesh.points.resize(points);
        for (Vec2& point : frame.mesh.points) {
            for (float* value : {&point.x, &point.y}) {
                const std::string_view number = in.next();
                if (!readNumber(number, *value)) return fail(what + quoted(number) + " is not a number");
                if (*value < 0.f || *value > 1.f)
                    return fail(what + "a point of its outline lies outside it");
            }
        }

        std::size_t indices = 0;
        if (const std::string why = readCountOf(in, "indices", 2, indices); !why.empty())
            return fail(what + why);
        if (indices % 3 != 0) return fail(what + std::to_string(indices) + " indices, not whole triangles");
        frame.mesh.indices.resize(indices);
        for (std::uint16_t& index : frame.mesh.indices) {
            const std::string_view number = in.next();
            std::size_t value = 0;
            if (!readCount(number, value)) return fail(what + quoted(number) + " is not an index");
            if (value >= points || value > std::numeric_limits<std::uint16_t>::max())
                return fail(what + "index " + std::string(number) + " of an outline of " +
                            std::to_string(points) + " points");
            index = static_cast<std::uint16_t>(value);
        }
        frames.emplace(name, std::move(frame));
    }
    return true;
}

std::string TextureAtlasIndex::toString() const
{
    std::ostringstream out;
    // Nine significant digits are enough for a float to read back as the same value.
    out.precision(9);
    out << kMagic << ' ' << kVersion << '\n';
    for (const std::string& page : pages) out << "page " << page << '\n';
    for (const auto& [name, frame] : frames) {
        out << "frame " << name << ' ' << frame.page << ' ' << frame.rect.origin.x << ' '
            << frame.rect.origin.y << ' ' << frame.rect.size.width << ' ' << frame.rect.size.height << ' '
            << frame.mesh.points.size();
        for (const Vec2& p : frame.mesh.points) out << ' ' << p.x << ' ' << p.y;
        out << ' ' << frame.mesh.indices.size();
        for (std::uint16_t i : frame.mesh.indices) out << ' ' << i;
        out << '\n';
    }
    return out.str();
}

}  // namespace engine
