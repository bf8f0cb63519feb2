#pragma once
// Installs the bridge into the global controller: registration with the native layer, the dispatch
// of native answers and the server-environment question.
namespace game {

class PlatformModule {
  public:
    static void install();
    // Back to a fresh start (new session in the same process): flags and every hook other modules
    // plugged into the bridge and the shared operations are cleared, so install those after this.
    static void reset();

    PlatformModule() = delete;
};

}  // namespace game
