#pragma once
// Installs the bridge into the global controller: registration with the native layer and the dispatch
// of native answers. The request layer is wired to it from above (GameSession).
namespace game {

class PlatformModule {
  public:
    static void install();
    // Back to a fresh start (new session in the same process): every hook other modules plugged into
    // the bridge is cleared, so install those after this.
    static void reset();

    PlatformModule() = delete;
};

}  // namespace game
