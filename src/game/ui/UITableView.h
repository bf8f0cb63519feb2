#pragma once
// The recycling list of every panel: it shows an item list of any length with only as many row
// objects as the visible area needs. Rows whose item leaves the visible range go to a pool and are
// reused for items that enter it; while scrolling no row is made or destroyed.
//
// The table sits on a node with a ScrollRect (viewport, content). Rows are copies of the prefab
// named by CellTemplate (a resource path such as "Prefabs/TaskCellItem"); each carries a Cell<T>.
// Row positions come from prefix sums of the item extents, kept from the last UpdateContents, so the
// visible range of a list of 10,000 rows costs what the rows scrolled past cost, as for a list of 10.
//
// A panel list derives from UITableView<ItsModel>, registers its fields with reflectTableView
// (TableViewReflect.h), calls UpdateContents from its refresh and overrides didSelectRowAtIndex.
#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ScrollRect.h"
#include "game/frame/TypeName.h"
#include "game/ui/Cell.h"
#include "game/ui/CellData.h"
#include "game/ui/UIEdgeInsets.h"

namespace game {

using OnItemRender = std::function<void(int index, engine::Node& row)>;

template <class T>
class UITableView : public engine::Component {
  public:
    std::string CellTemplate;  // resource path of the row prefab
    float cellInterval = 20;
    UIEdgeInsets contentInsets = UIEdgeInsets::zero();
    OnItemRender onItemRender;

    const std::vector<T>& ItemsSource() const { return items_; }
    int startIndex() const { return startIndex_; }
    int endIndex() const { return endIndex_; }
    int totalCellCount() const { return totalCellCount_; }
    engine::Vec2 totalViewSize() const { return totalViewSize_; }
    engine::Vec2 visibleViewSize() const { return visibleViewSize_; }
    float totalScrollDistance() const { return totalScrollDistance_; }
    engine::Vec2 contentOffset() const { return contentOffset_; }
    ScrollDirection direction() const { return direction_; }
    bool isInitialized() const { return initialized_; }
    engine::Node* cellContainer() const { return cellContainer_.get(); }
    std::size_t pooledCount() const { return reusePool_.size(); }
    // The row showing item `index`, or nullptr when that item has no row now.
    Cell<T>* visibleCell(int index) const {
        auto it = visibleCells_.find(index);
        return it == visibleCells_.end() ? nullptr : it->second.get();
    }
    std::size_t visibleCount() const { return visibleCells_.size(); }

    virtual void Initialize() {
        if (!alive()) return;
        scrollRect_ = engine::Ref<engine::ScrollRect>(getComponent<engine::ScrollRect>());
        if (engine::ScrollRect* scroll = scrollRect_.get()) {
            viewport_ = engine::Ref<engine::Node>(scroll->viewport());
            cellContainer_ = engine::Ref<engine::Node>(scroll->content());
            engine::Ref<engine::Component> self(this);
            scroll->onValueChanged().addListener([self](engine::Vec2 position) {
                if (auto* table = dynamic_cast<UITableView<T>*>(self.get()))
                    table->ScrollViewDidScroll(position);
            });
            direction_ = scroll->horizontal() ? ScrollDirection::Horizontal : ScrollDirection::Vertical;
        }
        contentOffset_ = {0, 0};
        initialized_ = true;
    }

    // Shows a new item list; forceRefresh first destroys every row. The content rectangle moves back
    // to the list's start; the scroll area's next report brings the offset up to date.
    virtual void UpdateContents(std::vector<T> itemsSource, bool forceRefresh) {
        if (forceRefresh) Clear();
        if (!initialized_) Initialize();
        items_ = std::move(itemsSource);
        totalCellCount_ = static_cast<int>(items_.size());
        engine::Node* viewport = viewport_.get();
        visibleViewSize_ = viewport ? viewport->rectSize() : engine::Vec2{0, 0};
        positions_.assign(items_.size() + 1, 0.f);
        for (std::size_t i = 0; i < items_.size(); ++i)
            positions_[i + 1] = positions_[i] + extent(i) + cellInterval;
        const float n = static_cast<float>(items_.size());
        const float length = (items_.empty() ? 0.f : positions_.back() - cellInterval * n) + leadingInset() +
                             trailingInset() + cellInterval * (n - 1);
        engine::Node* content = cellContainer_.get();
        const engine::Vec2 current = content ? content->rectSize() : engine::Vec2{0, 0};
        if (direction_ == ScrollDirection::Vertical) {
            totalViewSize_ = {current.x, length};
            totalScrollDistance_ = totalViewSize_.y - visibleViewSize_.y;
        } else {
            totalViewSize_ = {length, current.y};
            totalScrollDistance_ = totalViewSize_.x - visibleViewSize_.x;
        }
        if (content) {
            engine::RectLayout& r = content->rectLayout();
            const engine::Vec2 corner = vertical() ? engine::Vec2{0.5f, 1} : engine::Vec2{0, 0.5f};
            r.anchorMin = r.anchorMax = r.pivot = corner;
            r.sizeDelta = totalViewSize_;
            r.anchoredPosition = {0, 0};
        }
        CalCellIndex();
    }

    // Called with the row's item index when a row's click fires; panels override it.
    virtual void didSelectRowAtIndex(int index) { (void)index; }

    // The scroll area's normalised position (x 0 at the left to 1 at the right, y 1 at the top to 0
    // at the bottom).
    void ScrollViewDidScroll(engine::Vec2 offset) {
        if (along(totalViewSize_) <= along(visibleViewSize_)) return;
        contentOffset_.x = std::clamp(offset.x, 0.f, 1.f) * totalScrollDistance_;
        contentOffset_.y = (1 - std::clamp(offset.y, 0.f, 1.f)) * totalScrollDistance_;
        CalCellIndex();
    }

    void Clear() {
        startIndex_ = endIndex_ = 0;
        reusePool_.clear();
        visibleCells_.clear();
        contentOffset_ = {0, 0};
        if (engine::Node* container = cellContainer_.get())
            for (engine::Node* child : container->children()) engine::destroyImmediate(child);
    }

    void scrollToTop() {
        engine::Node* content = cellContainer_.get();
        if (!content) return;
        if (engine::ScrollRect* scroll = scrollRect_.get()) scroll->stopMovement();
        engine::Vec2& p = content->rectLayout().anchoredPosition;
        (vertical() ? p.y : p.x) = 0;
        moveOffsetTo(0);
    }

    void scrollToBottom() {
        if (totalScrollDistance_ < 1) return;
        engine::Node* content = cellContainer_.get();
        if (!content) return;
        if (engine::ScrollRect* scroll = scrollRect_.get()) scroll->stopMovement();
        engine::Vec2& p = content->rectLayout().anchoredPosition;
        if (vertical())
            p.y = totalScrollDistance_;
        else
            p.x = -totalScrollDistance_;
        moveOffsetTo(totalScrollDistance_);
    }

    // Brings item `index` to the start of the viewport (as far as the list can scroll).
    void scrollToIndex(int index) {
        if (index < 0 || index >= totalCellCount_) return;
        engine::Node* content = cellContainer_.get();
        if (!content || totalScrollDistance_ < 1) return;
        if (engine::ScrollRect* scroll = scrollRect_.get()) scroll->stopMovement();
        const float target = std::clamp(leadingInset() + positions_[static_cast<std::size_t>(index)], 0.f,
                                        totalScrollDistance_);
        engine::Vec2& p = content->rectLayout().anchoredPosition;
        if (vertical())
            p.y = target;
        else
            p.x = -target;
        moveOffsetTo(target);
    }

    // Where row `index` starts along the axis: leading inset + the extents and gaps before it.
    float cellPosition(int index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= positions_.size()) return 0;
        return leadingInset() + positions_[static_cast<std::size_t>(index)];
    }

  protected:
    // A new row under the content rectangle: a copy of CellTemplate.
    virtual engine::Node* makeRow(engine::Node& container) {
        engine::Engine& engine = engine::Engine::current();
        return engine.assets().spawn(CellTemplate, engine.scene(), &container);
    }

    bool vertical() const { return direction_ == ScrollDirection::Vertical; }
    float leadingInset() const { return std::max(0.f, vertical() ? contentInsets.top : contentInsets.left); }
    float trailingInset() const {
        return std::max(0.f, vertical() ? contentInsets.bottom : contentInsets.right);
    }

    // The visible range: the rows that overlap [offset, offset + viewport] along the axis, the
    // leading inset counted, clamped to the last item.
    void CalCellIndex() {
        if (totalCellCount_ <= 0) return;
        const float o = along(contentOffset_);
        const float v = along(visibleViewSize_);
        const int last = totalCellCount_ - 1;
        if (o + v > along(totalViewSize_)) {
            setRange(0, last);
            return;
        }
        // Row i spans [lead + positions[i], lead + positions[i+1] - gap]; the gap after it counts
        // as the row's so that a gap in view keeps its neighbours.
        const float top = o - leadingInset();
        const float bottom = o + v - leadingInset();
        int first = rowEndingPast(startIndex_, top, false);
        int lastVisible = rowEndingPast(endIndex_, bottom, true);
        first = std::min(first, last);
        lastVisible = std::min(lastVisible, last);
        if (first > lastVisible) return;
        setRange(first, lastVisible);
    }

    // The first row i whose end positions[i + 1] lies past `value` (at or past it when `orAt`): the
    // row the edge falls in. A scroll step moves the edges by a few rows, so the walk starts at the
    // range of the last step and costs the rows scrolled past, whatever the list's length; a jump
    // further than a screenful falls back to a binary search.
    int rowEndingPast(int hint, float value, bool orAt) const {
        const int count = static_cast<int>(positions_.size()) - 1;
        auto past = [&](int row) {
            return orAt ? positions_[row + 1] >= value : positions_[row + 1] > value;
        };
        int row = std::clamp(hint, 0, count);
        for (int steps = 0; steps < 32; ++steps) {
            if (row > 0 && past(row - 1)) {
                --row;
            } else if (row < count && !past(row)) {
                ++row;
            } else {
                return row;
            }
        }
        auto begin = positions_.begin() + 1;
        return static_cast<int>(orAt ? std::lower_bound(begin, positions_.end(), value) - begin
                                     : std::upper_bound(begin, positions_.end(), value) - begin);
    }

    void UpdateCells() {
        for (auto it = visibleCells_.begin(); it != visibleCells_.end();) {
            if (it->first < startIndex_ || it->first > endIndex_) {
                if (it->second) reusePool_.push_back(it->second);
                it = visibleCells_.erase(it);
            } else {
                ++it;
            }
        }
        for (int index = startIndex_; index <= endIndex_; ++index)
            if (!visibleCells_.count(index)) OnCellCreateAtIndex(index);
    }

    void OnCellCreateAtIndex(int index) {
        engine::Node* container = cellContainer_.get();
        if (CellTemplate.empty() || !container) {
            engine::logError(fmt::format("assertion failed: table {} has no {}", node().name(),
                                         CellTemplate.empty() ? "CellTemplate" : "cellContainer"));
            return;
        }
        Cell<T>* cell = nullptr;
        while (!reusePool_.empty() && !cell) {
            cell = reusePool_.back().get();
            reusePool_.pop_back();
        }
        if (!cell) {
            engine::Node* row = makeRow(*container);
            if (!row) return;
            cell = row->getComponent<Cell<T>>();
            if (!cell) {
                const std::string templateName = CellTemplate.substr(CellTemplate.rfind('/') + 1);
                engine::logError(
                    fmt::format("Cell<{}> component not found in {}.", game::typeName<T>(), templateName));
                engine::destroyImmediate(row);
                return;
            }
            engine::Ref<engine::Component> self(this);
            cell->Initialize([self](int rowIndex) {
                if (auto* table = dynamic_cast<UITableView<T>*>(self.get())) table->selectRow(rowIndex);
            });
        }
        cell->Index = index;
        try {
            cell->UpdateContent(items_[static_cast<std::size_t>(index)]);
        } catch (const std::exception& error) {
            engine::logError(
                fmt::format("row {} of {} could not show its item: {}", index, node().name(), error.what()));
        }
        engine::Node& row = cell->node();
        row.setLocalScale({1, 1, 1});
        const float p = cellPosition(index);
        engine::RectLayout& r = row.rectLayout();
        if (vertical()) {
            r.anchorMin = r.anchorMax = r.pivot = {0.5f, 1};
            r.anchoredPosition = {0, -p};
        } else {
            r.anchorMin = r.anchorMax = r.pivot = {0, 0.5f};
            r.anchoredPosition = {p, 0};
        }
        row.setName(std::to_string(index));
        cell->SetVisible(true);
        visibleCells_[index] = engine::Ref<Cell<T>>(cell);
        if (onItemRender) onItemRender(index, row);
    }

  private:
    float along(engine::Vec2 v) const { return vertical() ? v.y : v.x; }
    float extent(std::size_t i) const { return items_[i].cellSize().y; }

    void setRange(int first, int last) {
        if (first == startIndex_ && last == endIndex_ && !visibleCells_.empty()) return;
        startIndex_ = first;
        endIndex_ = last;
        UpdateCells();
    }

    void moveOffsetTo(float distance) {
        (vertical() ? contentOffset_.y : contentOffset_.x) = distance;
        CalCellIndex();
    }

    // A tap on a row of an item that has gone (the list shrank without a refresh) does nothing.
    void selectRow(int index) {
        if (index < 0 || index >= static_cast<int>(items_.size())) return;
        didSelectRowAtIndex(index);
    }

    std::vector<T> items_;
    std::vector<float> positions_{0.f};  // positions_[i]: extents and gaps before item i
    std::vector<engine::Ref<Cell<T>>> reusePool_;
    std::map<int, engine::Ref<Cell<T>>> visibleCells_;
    bool initialized_ = false;
    engine::Vec2 totalViewSize_{0, 0};
    engine::Vec2 visibleViewSize_{0, 0};
    float totalScrollDistance_ = 0;
    int totalCellCount_ = 0;
    int startIndex_ = 0;
    int endIndex_ = 0;
    engine::Vec2 contentOffset_{0, 0};
    ScrollDirection direction_ = ScrollDirection::Vertical;
    engine::Ref<engine::ScrollRect> scrollRect_;
    engine::Ref<engine::Node> viewport_;
    engine::Ref<engine::Node> cellContainer_;
};

}  // namespace game
