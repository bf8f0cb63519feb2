#pragma once
// Focus: a press selects the nearest selectable up the chain and deselects the previous one.
namespace engine {

class SelectHandler {
  public:
    virtual ~SelectHandler() = default;
    virtual void onSelect() = 0;
    virtual void onDeselect() = 0;
};

}  // namespace engine
