/*
 * Parses an XML property list into a tree of Value objects. parsePropertyList lets pugixml build
 * the document, checks that a plist element holds exactly one value, and hands that value to
 * readValue. readValue chooses by element name and goes down through arrays itself and through
 * dictionaries by readDict, while the small helpers above them decode text, numbers and base64.
 * The first error stops the parse: false travels up the recursion, with the message in the shared
 * error string.
 */
#include "engine/io/property_list.h"

#include <charconv>
#include <cstring>
#include <optional>
#include <pugixml.hpp>

namespace engine {

namespace {

// Far deeper than any real file; keeps a hostile one from exhausting the stack.
constexpr int kMaxDepth = 256;

// Joins the text and CDATA children in document order, so text "ab" followed by a CDATA section
// "cd" gives "abcd". Child elements are left out.
std::string textOf(const pugi::xml_node& node)
{
    std::string text;
    for (const pugi::xml_node& child : node.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
    return text;
}

std::string trimmed(const std::string& text)
{
    const char* space = " \t\r\n";
    const std::size_t first = text.find_first_not_of(space);
    // Blank text must return here, because the subtraction below needs a real position. For "
    // 42\n" first is 2 and the last character kept is at 3, so 3 - 2 + 1 = 2 characters remain.
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// Accepts a decimal number that fills the whole text apart from outer whitespace. "12x" fails
// because parsing stops at the 'x', and a value outside 64 bits fails through ec.
bool parseInteger(const std::string& raw, std::int64_t& out)
{
    std::string text = trimmed(raw);
    // from_chars does not accept a leading '+', so one is removed first.
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    if (text.empty()) return false;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Locale-independent, unlike strtod.
bool parseReal(const std::string& raw, double& out)
{
    std::string text = trimmed(raw);
    if (!text.empty() && text[0] == '+') text.erase(0, 1);
    if (text.empty()) return false;
    // Exponents are understood, so "1e3" gives 1000; a number beyond the range of double is
    // refused.
    const auto result = std::from_chars(text.data(), text.data() + text.size(), out);
    return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

int base64Digit(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

// Collects six bits per digit and emits a byte whenever eight are there. For "TWE=" the digits are
// 19, 22 and 4: after two of them 12 bits are held and the top eight give 77 ('M'), after the
// third 10 bits are held and give 97 ('a'), and the last 2 bits are dropped. Whitespace is
// skipped, so the data may be wrapped over lines.
bool decodeBase64(const std::string& text, std::string& out)
{
    unsigned int bits = 0;
    int count = 0;
    bool padding = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        const int digit = base64Digit(c);
        // Once a '=' has been seen, only whitespace and further '=' may follow.
        if (digit < 0 || padding) return false;
        // Old bits drift off the top of the unsigned value harmlessly, since fewer than eight are
        // still needed between digits.
        bits = (bits << 6) | static_cast<unsigned int>(digit);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    return true;
}

// Declared ahead because readDict and readValue call each other. On false, error is set and out
// may be partly filled.
bool readValue(const pugi::xml_node& node, int depth, Value& out, std::string& error);

// Expects keys and values to alternate. A key that appears twice keeps its last value.
bool readDict(const pugi::xml_node& node, int depth, Value& out, std::string& error)
{
    ValueMap& map = out.asValueMap();
    // Optional instead of an empty string, so that an empty key is told apart from no key at all.
    std::optional<std::string> key;
    for (const pugi::xml_node& child : node.children()) {
        // Whitespace between elements arrives as text nodes, because the parser is told to keep
        // it.
        if (child.type() != pugi::node_element) continue;
        if (!key) {
            if (std::strcmp(child.name(), "key") != 0) {
                error = std::string("<") + child.name() + "> where a <key> belongs";
                return false;
            }
            key = textOf(child);
            continue;
        }
        Value value;
        if (!readValue(child, depth + 1, value, error)) return false;
        map[*key] = std::move(value);
        key.reset();
    }
    if (key) {
        error = "key \"" + *key + "\" has no value";
        return false;
    }
    return true;
}

bool readValue(const pugi::xml_node& node, int depth, Value& out, std::string& error)
{
    // The value directly under the plist has depth 0 and each array or dictionary adds one, so
    // depth 256 is still read and 257 is refused.
    if (depth > kMaxDepth) {
        error = "nested too deeply";
        return false;
    }
    const char* name = node.name();
    if (std::strcmp(name, "dict") == 0) return readDict(node, depth, out, error);
    if (std::strcmp(name, "array") == 0) {
        ValueVector& vector = out.asValueVector();
        for (const pugi::xml_node& child : node.children()) {
            if (child.type() != pugi::node_element) continue;
            Value value;
            if (!readValue(child, depth + 1, value, error)) return false;
            vector.push_back(std::move(value));
        }
        return true;
    }
    // A date is kept as its text, unparsed. Neither kind is trimmed, unlike numbers.
    if (std::strcmp(name, "string") == 0 || std::strcmp(name, "date") == 0) {
        out = Value(textOf(node));
        return true;
    }
    if (std::strcmp(name, "integer") == 0) {
        std::int64_t v = 0;
        if (!parseInteger(textOf(node), v)) {
            error = "bad <integer> \"" + textOf(node) + "\"";
            return false;
        }
        out = Value(v);
        return true;
    }
    if (std::strcmp(name, "real") == 0) {
        double v = 0;
        if (!parseReal(textOf(node), v)) {
            error = "bad <real> \"" + textOf(node) + "\"";
            return false;
        }
        out = Value(v);
        return true;
    }
    if (std::strcmp(name, "true") == 0 || std::strcmp(name, "false") == 0) {
        out = Value(name[0] == 't');
        return true;
    }
    if (std::strcmp(name, "data") == 0) {
        std::string bytes;
        if (!decodeBase64(textOf(node), bytes)) {
            error = "bad <data>";
            return false;
        }
        // The decoded bytes are held as a string value, which may contain zero bytes.
        out = Value(std::move(bytes));
        return true;
    }
    error = std::string("unknown element <") + name + ">";
    return false;
}

}  // namespace

bool parsePropertyList(const char* text, std::size_t size, Value& root, std::string& error)
{
    // Cleared first, so that after a failure root holds an empty Value and nothing from an earlier
    // parse.
    root = Value();
    pugi::xml_document document;
    // Whitespace-only text is kept: a <string> of spaces is a string of spaces.
    const pugi::xml_parse_result parsed =
        document.load_buffer(text, size, pugi::parse_default | pugi::parse_ws_pcdata, pugi::encoding_utf8);
    if (!parsed) {
        error = std::string(parsed.description()) + " at byte " + std::to_string(parsed.offset);
        return false;
    }
    const pugi::xml_node plist = document.document_element();
    if (std::strcmp(plist.name(), "plist") != 0) {
        error = "the root element is not <plist>";
        return false;
    }
    pugi::xml_node valueNode;
    for (const pugi::xml_node& child : plist.children()) {
        if (child.type() != pugi::node_element) continue;
        // A node handle tests false until it is assigned, so this catches a second value.
        if (valueNode) {
            error = "<plist> holds more than one value";
            return false;
        }
        valueNode = child;
    }
    if (!valueNode) {
        error = "<plist> holds no value";
        return false;
    }
    // Read into a local and moved to root only on success, so a tree that failed halfway does not
    // reach the caller.
    Value value;
    if (!readValue(valueNode, 0, value, error)) return false;
    root = std::move(value);
    return true;
}

}  // namespace engine
