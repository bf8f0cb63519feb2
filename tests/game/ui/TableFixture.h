/*
 * Gives the table tests a real scene with a scroll area and a table that records what happens to
 * it. Item supplies the size, Table builds rows on request, Row notes the item it was given, and
 * TableFixture wires them together and offers shortcuts for reading the visible rows and reporting
 * a scroll.
 */
#pragma once
// A table of mixed-height rows in a 600 × 800 viewport, rows built in code so the table's own rules
// are tested apart from any page. Each row records what it was asked to show.
#include <string>
#include <vector>

#include "engine/scene/Node.h"
#include "engine/ui/ScrollRect.h"
#include "game/ui/UITableView.h"
#include "testkit/TestApp.h"

namespace uitest {

struct Item : game::CellData {
    int id = 0;
    float height = 204;
    Item(int itemId, float itemHeight = 204) : id(itemId), height(itemHeight) {}
    engine::Vec2 cellSize() const override { return {600, height}; }
};

struct Row : game::Cell<Item> {
    int shownId = -1;
    int updates = 0;
    void UpdateContent(const Item& item) override {
        ++updates;
        // A negative id lets a test make a single row fail.
        if (item.id < 0) throw std::runtime_error("no picture for this crop");
        shownId = item.id;
    }
};

struct Table : game::UITableView<Item> {
    std::vector<int> selected;
    int rowsMade = 0;
    // Set before UpdateContents to get rows that lack the component the table expects.
    bool rowsWithoutCell = false;
    void didSelectRowAtIndex(int index) override { selected.push_back(index); }

  protected:
    engine::Node* makeRow(engine::Node& container) override {
        ++rowsMade;
        engine::Node* row = container.createChild("row");
        row->rectLayout().sizeDelta = {600, 100};
        if (!rowsWithoutCell) row->addComponent<Row>();
        return row;
    }
};

inline std::vector<Item> items(int count, float height = 204) {
    std::vector<Item> out;
    for (int i = 0; i < count; ++i) out.emplace_back(i, height);
    return out;
}

struct TableFixture {
    testkit::TestApp app;
    Table* table = nullptr;
    engine::ScrollRect* scroll = nullptr;

    explicit TableFixture(bool horizontal = false) {
        engine::Node* list = app.scene().createNode("List");
        list->rectLayout().sizeDelta = {600, 800};
        engine::Node* viewport = list->createChild("Viewport");
        // Anchored to both corners with no size of its own, so the viewport takes the list's 600
        // by 800.
        viewport->rectLayout() = {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
        engine::Node* content = viewport->createChild("Content");
        content->rectLayout().sizeDelta = {600, 0};
        scroll = list->addComponent<engine::ScrollRect>();
        scroll->setViewport(viewport);
        scroll->setContent(content);
        scroll->setHorizontal(horizontal);
        scroll->setVertical(!horizontal);
        table = list->addComponent<Table>();
        table->CellTemplate = "code";
    }

    // Null when the index has no visible row or its cell is of another type.
    Row* row(int index) const { return dynamic_cast<Row*>(table->visibleCell(index)); }
    std::vector<int> visible() const {
        std::vector<int> out;
        for (int i = 0; i < table->totalCellCount(); ++i)
            if (table->visibleCell(i)) out.push_back(i);
        return out;
    }
    // The scroll area's report for a content moved `distance` down the list.
    void scrolledTo(float distance) {
        // The reported value runs from 1 at the top to 0 at the end: 710 of 1420 gives 0.5. The
        // list must be longer than the viewport, or the division has no usable total.
        float total = table->totalScrollDistance();
        table->ScrollViewDidScroll({0, 1 - distance / total});
    }
};

}  // namespace uitest
