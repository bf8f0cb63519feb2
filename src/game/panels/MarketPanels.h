#pragma once
// Registers how the market's panels (unlock dialogs, build menu, seed panel, warehouse, tasks) are
// handed their parameter when they open, and their list refresh 0.2 s later.
namespace game {

struct MarketPanels {
    static void install();
};

}  // namespace game
