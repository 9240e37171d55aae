#pragma once

#include <string>

#include "engine/input/event.h"
#include "host/pad_button.h"

// The words input scripts use for keys and gamepad buttons, read and written alike.
namespace control_names {

// The script's name of a key, or null for a key scripts cannot name.
const char* keyName(engine::KeyCode code);
// The key a script names, or KEY_NONE.
engine::KeyCode keyNamed(const std::string& name);
// Every key name, for messages: "back, tab, ... or p".
std::string keyList();

const char* padButtonName(PadButton button);
// False when no button has that name.
bool padButtonNamed(const std::string& name, PadButton& button);
std::string padButtonList();

}  // namespace control_names
