/*
 * Pairs a row model that owns one payment record with the cell that draws it and the table that
 * requests the rows. Loading goes through refreshData, which needs the payment kind from its
 * caller.
 */
#pragma once
// The list of past payments: red packets and gold ingots together, or the invitation earnings'
// payments on their own ("到账记录").
#include "engine/core/Ref.h"
#include "game/ui/Cell.h"
#include "game/ui/CellData.h"
#include "game/ui/UITableView.h"
#include "protocol/records/DrawCashType.h"
#include "protocol/records/DrawRecordItem.h"

namespace engine {
template <class T>
class Reflect;
class Label;
class Node;
}  // namespace engine

namespace game {

class DrawRecordCellModel : public CellData {
  public:
    protocol::DrawRecordItem item;
    explicit DrawRecordCellModel(protocol::DrawRecordItem record) : item(std::move(record)) {}
    // The same size for each row, whatever the record holds.
    engine::Vec2 cellSize() const override { return {568, 65}; }
};

class DrawRecordCell : public Cell<DrawRecordCellModel> {
  public:
    engine::Ref<engine::Label> moneyLabel;
    engine::Ref<engine::Label> timeLabel;
    engine::Ref<engine::Label> typeLabel;

    // Rewrites each label that is present, so a reused cell shows nothing of its former record.
    void UpdateContent(const DrawRecordCellModel& model) override;
    static void reflect(engine::Reflect<DrawRecordCell>& r);
};

class DrawRecordTableView : public UITableView<DrawRecordCellModel> {
  public:
    engine::Ref<engine::Label> titleLabel;
    // After a successful answer, active only if that answer held no records.
    engine::Ref<engine::Node> emptyLabel;

    void refreshData(protocol::DrawCashType type);
    void upgradeAction();

    static void reflect(engine::Reflect<DrawRecordTableView>& r);
};

}  // namespace game
