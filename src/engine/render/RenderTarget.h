#pragma once
// A camera that draws into a picture instead of the screen (the login background's own scene is
// drawn this way and shown inside a RawImage). The backend renders such cameras before the screen.
#include <memory>

#include "engine/scene/Component.h"

namespace engine {

struct RenderTexture {
    int width = 0;
    int height = 0;
    int depthBits = 0;
};

class RenderTarget : public Component {
  public:
    std::shared_ptr<RenderTexture> texture;
};

}  // namespace engine
