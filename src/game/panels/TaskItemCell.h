#pragma once
// One task row: name, progress, reward and its state icon; the first claimable row may carry the
// gold-ingot bubble.
#include "engine/core/Ref.h"
#include "game/ui/Cell.h"
#include "game/ui/CellData.h"
#include "protocol/records/GameTask.h"

namespace engine {
template <class T>
class Reflect;
class Button;
class Image;
class Label;
}  // namespace engine

namespace game {

struct TaskCellModel : CellData {
    protocol::GameTask task;
    explicit TaskCellModel(protocol::GameTask t) : task(std::move(t)) {}
    engine::Vec2 cellSize() const override { return {614, 204}; }
};

class TaskItemCell : public Cell<TaskCellModel> {
  public:
    engine::Ref<engine::Image> progress, statuIcon;
    engine::Ref<engine::Label> titleLabel, countLabel, cashLabel, yuanbaoLabel;
    engine::Ref<engine::Button> button;

    void Initialize(std::function<void(int)> action) override;
    void UpdateContent(const TaskCellModel& model) override;
    static void reflect(engine::Reflect<TaskItemCell>& r);

    // "a/b" of a task's progress as the row shows it.
    static std::string countText(const protocol::GameTask& task);
};

}  // namespace game
