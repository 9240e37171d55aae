/*
 * Translates between the names of keys and pad buttons and their codes, with one table per kind
 * serving lookups in both directions and the printed list. A new entry in a table therefore
 * reaches all three at once. Names match exactly, including case, and the first match wins.
 */
#include "host/control_names.h"

#include <iterator>

using engine::KeyCode;

namespace control_names {

namespace {

struct KeyName {
    const char* name;
    KeyCode code;
};

constexpr KeyName kKeys[] = {
    {"back", KeyCode::KEY_BACK},
    {"tab", KeyCode::KEY_TAB},
    {"enter", KeyCode::KEY_ENTER},
    {"space", KeyCode::KEY_SPACE},
    {"menu", KeyCode::KEY_MENU},
    {"left", KeyCode::KEY_LEFT_ARROW},
    {"right", KeyCode::KEY_RIGHT_ARROW},
    {"up", KeyCode::KEY_UP_ARROW},
    {"down", KeyCode::KEY_DOWN_ARROW},
    {"a", KeyCode::KEY_A},
    {"d", KeyCode::KEY_D},
    {"p", KeyCode::KEY_P},
};

struct PadName {
    const char* name;
    PadButton button;
};

constexpr PadName kPadButtons[] = {
    {"a", PadButton::A},       {"b", PadButton::B},       {"start", PadButton::START}, {"up", PadButton::UP},
    {"down", PadButton::DOWN}, {"left", PadButton::LEFT}, {"right", PadButton::RIGHT},
};

// "x, y or z" of a table's names.
template <typename Table>
std::string listOf(const Table& table)
{
    std::string list;
    const std::size_t count = std::size(table);
    for (std::size_t i = 0; i < count; ++i) {
        // Only the last of several names gets " or ": the pad table gives "a, b, start, up, down,
        // left or right".
        if (i > 0) list += i + 1 == count ? " or " : ", ";
        list += table[i].name;
    }
    return list;
}

}  // namespace

const char* keyName(KeyCode code)
{
    for (const KeyName& key : kKeys)
        if (key.code == code) return key.name;
    // A key outside the table has no name, so callers must check for null before using the result
    // as text.
    return nullptr;
}

KeyCode keyNamed(const std::string& name)
{
    for (const KeyName& key : kKeys)
        if (name == key.name) return key.code;
    // KEY_NONE stands for an unknown name.
    return KeyCode::KEY_NONE;
}

std::string keyList()
{
    return listOf(kKeys);
}

const char* padButtonName(PadButton button)
{
    for (const PadName& pad : kPadButtons)
        if (pad.button == button) return pad.name;
    // Unlike keyName, this never returns null.
    return "?";
}

bool padButtonNamed(const std::string& name, PadButton& button)
{
    for (const PadName& pad : kPadButtons)
        if (name == pad.name) {
            button = pad.button;
            return true;
        }
    // An unknown name leaves `button` as it was.
    return false;
}

std::string padButtonList()
{
    return listOf(kPadButtons);
}

}  // namespace control_names
