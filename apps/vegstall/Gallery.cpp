// Draws every prefab on its own, one engine per prefab, into DIR/<prefab>.png: UI prefabs on a
// full-screen canvas, world prefabs in front of the market camera. The quickest way to see a page.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include "ClientOptions.h"
#include "DesktopServices.h"
#include "engine/app/Engine.h"
#include "engine/asset/Assets.h"
#include "engine/backend/sdl/SdlDisplay.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/image/Png.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Canvas.h"
#include "game/GameSession.h"

namespace fs = std::filesystem;

namespace {

struct PrefabEntry {
    std::string resourcePath;  // "Prefabs/AlertSetting", "TipWindow/TipWindow"
    std::string pictureName;   // "AlertSetting", "TipWindow_TipWindow"
};

std::vector<PrefabEntry> listPrefabs(const fs::path& folder) {
    std::vector<PrefabEntry> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        fs::path relative = fs::relative(it->path(), folder).replace_extension();
        std::string rel = relative.generic_string();
        bool nested = rel.find('/') != std::string::npos;
        std::string picture = rel;
        std::replace(picture.begin(), picture.end(), '/', '_');
        out.push_back({nested ? rel : "Prefabs/" + rel, picture});
    }
    std::sort(out.begin(), out.end(), [](auto& a, auto& b) { return a.pictureName < b.pictureName; });
    return out;
}

// One prefab on an otherwise empty stage; true when its picture was written.
bool drawPrefab(const ClientOptions& options, engine::sdl::SdlDisplay& display, const PrefabEntry& entry,
                const fs::path& outDir, const std::string& dataDir) {
    SDL_Rect viewport = display.viewport();
    engine::Engine engine(desktopApplication(dataDir), VEGSTALL_ASSET_DIR,
                          makeDesktopServices(options, dataDir, display),
                          {static_cast<float>(viewport.w), static_cast<float>(viewport.h)});
    display.attach(engine);
    game::GameSession::begin(engine);
    engine::Scene& scene = engine.scene();
    engine::Node* cameraNode = scene.createNode("MainCamera");
    cameraNode->setLocalPosition({0, 0, -10});
    auto* camera = cameraNode->addComponent<engine::Camera>();
    camera->setTag(engine::Camera::kMainTag);
    camera->setOrthographicSize(6.67f);
    engine::Node* canvasNode = scene.createNode("TopCanvas");
    canvasNode->rectLayout();
    canvasNode->addComponent<engine::Canvas>();

    const nlohmann::json* description = engine.assets().prefab(entry.resourcePath);
    bool ui = description && description->is_object() && description->contains("rect");
    engine::InstantiateResult result =
        engine.assets().instantiate(entry.resourcePath, scene, ui ? canvasNode : nullptr);
    for (const std::string& error : result.errors)
        engine::logWarn(fmt::format("{}: {}", entry.resourcePath, error));
    for (int i = 0; i < 30; ++i) engine.tick(1.f / 60.f);  // half a second: starts, layouts, first animations

    auto frame = display.capture();
    bool written = false;
    if (frame) {
        auto png = engine::encodePng(*frame);
        written = !png.empty() && engine::writeFile(outDir / (entry.pictureName + ".png"), png);
    }
    game::GameSession::end();
    display.detach();
    return written;
}

}  // namespace

int runGallery(const ClientOptions& options) {
    engine::sdl::DisplayOptions displayOptions;
    displayOptions.offscreen = true;
    displayOptions.width = options.width;
    displayOptions.height = options.height;
    displayOptions.fontPath = configuredFontPath(options);
    auto display = engine::sdl::SdlDisplay::open(displayOptions);
    if (!display) {
        std::fprintf(stderr, "vegstall: the gallery needs SDL's offscreen video\n");
        return 1;
    }
    fs::path outDir = options.galleryDir;
    std::error_code ec;
    fs::create_directories(outDir, ec);
    // Prefabs may write to the store; keep that away from the player's data.
    fs::path dataDir = fs::temp_directory_path() / ("vegstall-gallery-" + std::to_string(SDL_GetTicks64()));
    fs::create_directories(dataDir, ec);

    auto prefabs = listPrefabs(fs::path(VEGSTALL_ASSET_DIR) / "prefabs");
    int written = 0;
    std::vector<std::string> failed;
    for (const PrefabEntry& entry : prefabs) {
        if (drawPrefab(options, *display, entry, outDir, dataDir.string()))
            ++written;
        else
            failed.push_back(entry.resourcePath);
    }
    fs::remove_all(dataDir, ec);
    std::printf("gallery: %d of %zu prefabs drawn into %s\n", written, prefabs.size(),
                outDir.string().c_str());
    for (const std::string& name : failed) std::printf("  not drawn: %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}
