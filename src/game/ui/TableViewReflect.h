#pragma once
// Include in the .cpp of a table subclass: registers the fields every table reads from its prefab.
//
//   void TaskTableView::reflect(engine::Reflect<TaskTableView>& r) { reflectTableView(r); }
//
// In the prefab: {"type": "TaskTableView", "CellTemplate": "Prefabs/TaskCellItem",
//                 "cellInterval": 16, "contentInsets": {"top": 20, "bottom": 20}}
#include <nlohmann/json.hpp>

#include "engine/asset/Reflect.h"
#include "game/ui/UIEdgeInsets.h"

namespace engine {

template <>
struct FieldCodec<game::UIEdgeInsets> {
    static void read(const nlohmann::json& v, game::UIEdgeInsets& out, InstantiateContext& ctx,
                     const std::string& f) {
        if (!v.is_object()) return detail::typeError(ctx, f, "an object of top/bottom/left/right", v);
        auto side = [&](const char* name, float& target) {
            if (auto it = v.find(name); it != v.end() && it->is_number()) target = it->get<float>();
        };
        side("top", out.top);
        side("bottom", out.bottom);
        side("left", out.left);
        side("right", out.right);
    }
};

}  // namespace engine

namespace game {

template <class Table>
void reflectTableView(engine::Reflect<Table>& r) {
    r.template field<std::string>("CellTemplate", &Table::CellTemplate)
        .template field<float>("cellInterval", &Table::cellInterval)
        .template field<UIEdgeInsets>("contentInsets", &Table::contentInsets);
}

}  // namespace game
