/*
 * Joins a row model that owns a copy of one friend's record, a cell that draws it and a table that
 * loads the list in start. Calling refreshData again replaces the rows with a new answer.
 */
#pragma once
// The invited friends: head, the day they joined, whether they are active and what they earned.
#include "engine/core/Ref.h"
#include "engine/image/Bitmap.h"
#include "game/ui/Cell.h"
#include "game/ui/CellData.h"
#include "game/ui/UITableView.h"
#include "protocol/records/Friend.h"

namespace engine {
template <class T>
class Reflect;
class Image;
class Label;
class Node;
}  // namespace engine

namespace game {

class InviteFriendCellModel : public CellData {
  public:
    protocol::Friend friend_;
    explicit InviteFriendCellModel(protocol::Friend invited) : friend_(std::move(invited)) {}
    // The same size for each row, whatever the friend's data.
    engine::Vec2 cellSize() const override { return {614, 140}; }
};

class InviteFriendCell : public Cell<InviteFriendCellModel> {
  public:
    engine::Ref<engine::Image> headImage;
    engine::Ref<engine::Label> timeLabel;
    engine::Ref<engine::Label> stateLabel;
    engine::Ref<engine::Label> amountLabel;
    engine::Ref<engine::Label> nameLabel;

    // May run again on the same cell for another friend, so the picture callback has to compare
    // Index.
    void UpdateContent(const InviteFriendCellModel& model) override;
    static void reflect(engine::Reflect<InviteFriendCell>& r);
};

class InviteFriendTableView : public UITableView<InviteFriendCellModel> {
  public:
    engine::Ref<engine::Node> emptyLabel;

    void refreshData();
    void backButtonClicked();

    void start() override;
    static void reflect(engine::Reflect<InviteFriendTableView>& r);

  private:
    // The page node, looked up once by start and destroyed by backButtonClicked.
    engine::Ref<engine::Node> topParent;
};

}  // namespace game
