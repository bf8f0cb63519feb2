#pragma once
// Registers how the dialog pages built on AlertHandler receive their parameter and callback.
namespace game {

struct PanelPages {
    static void install();
};

}  // namespace game
