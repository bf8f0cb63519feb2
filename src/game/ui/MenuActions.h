#pragma once
// The content component a tab strip drives: shows tab `index` (forceRefresh: rebuild its rows).
namespace game {

class MenuActions {
  public:
    virtual ~MenuActions() = default;
    virtual void refreshData(int index, bool forceRefresh) = 0;
};

}  // namespace game
