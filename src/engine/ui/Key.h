#pragma once
// Keys the UI reacts to; backends map their key codes to these.
namespace engine {

enum class Key { Backspace, Delete, Enter, Escape, Tab, Left, Right, Home, End };

}  // namespace engine
