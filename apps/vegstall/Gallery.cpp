// Draws every prefab on its own, one engine per prefab, into DIR/<prefab>.png: UI prefabs on a
// full-screen canvas, world prefabs in front of the market camera. The quickest way to see a page.
// Each starts from the sample player and configuration and is filled with the sample its folder
// registered (game/ui/GallerySamples.h); a page without one shows how it starts with no data.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

#include <unistd.h>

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
#include "game/frame/AppObjectPool.h"
#include "game/net/ImageLoadManager.h"
#include "game/net/NetworkManager.h"
#include "game/ui/GallerySamples.h"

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

// The picture shrunk by a whole factor, each pixel the mean of its block.
engine::Bitmap shrink(const engine::Bitmap& in, int factor) {
    engine::Bitmap out =
        engine::Bitmap::blank(std::max(1, in.width / factor), std::max(1, in.height / factor));
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            unsigned sum[4] = {0, 0, 0, 0}, n = 0;
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx) {
                    int sx = x * factor + dx, sy = y * factor + dy;
                    if (!in.contains(sx, sy)) continue;
                    std::uint32_t p = in.at(sx, sy);
                    for (int k = 0; k < 4; ++k) sum[k] += (p >> (24 - 8 * k)) & 255u;
                    ++n;
                }
            std::uint32_t p = 0;
            for (int k = 0; k < 4; ++k) p |= (n ? sum[k] / n : 0u) << (24 - 8 * k);
            out.setAt(x, y, p);
        }
    return out;
}

// Every picture on one sheet, row by row in the listed order, with a grey gap between them.
engine::Bitmap contactSheet(const std::vector<engine::Bitmap>& pictures, int columns) {
    int w = 0, h = 0;
    for (auto& p : pictures) w = std::max(w, p.width), h = std::max(h, p.height);
    constexpr int kGap = 6;
    int rows = (static_cast<int>(pictures.size()) + columns - 1) / columns;
    engine::Bitmap sheet =
        engine::Bitmap::blank(columns * (w + kGap) + kGap, rows * (h + kGap) + kGap, 0x606060FF);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        int ox = kGap + static_cast<int>(i % static_cast<std::size_t>(columns)) * (w + kGap);
        int oy = kGap + static_cast<int>(i / static_cast<std::size_t>(columns)) * (h + kGap);
        for (int y = 0; y < pictures[i].height; ++y)
            for (int x = 0; x < pictures[i].width; ++x) sheet.setAt(ox + x, oy + y, pictures[i].at(x, y));
    }
    return sheet;
}

// One prefab on an otherwise empty stage; true when its picture was written.
bool drawPrefab(const ClientOptions& options, engine::sdl::SdlDisplay& display, const PrefabEntry& entry,
                const fs::path& outDir, const std::string& dataDir, std::vector<engine::Bitmap>& thumbnails) {
    engine::Engine engine(desktopApplication(dataDir), VEGSTALL_ASSET_DIR,
                          makeDesktopServices(options, dataDir, display), display.screenSize());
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
    // The pool, the request queue and the picture cache pages ask for (their tap-to-close layer, their
    // gold-ingot tip), without the global controller, which would open the login page over everything.
    scene.createNode("ObjectPool")->addComponent<game::AppObjectPool>();
    scene.createNode("NetworkManager")->addComponent<game::NetworkManager>();
    scene.createNode("ImageLoadManager")->addComponent<game::ImageLoadManager>();  // heads and avatars
    game::GallerySamples::prepareState(VEGSTALL_ASSET_DIR);

    // A prefab that only names another (TipWindow, Role) is drawn where the one it names belongs.
    const nlohmann::json* description = engine.assets().prefab(entry.resourcePath);
    for (int hops = 0;
         hops < 8 && description && description->is_object() && !description->contains("rect") &&
         description->contains("prefab") && (*description)["prefab"].is_string();
         ++hops)
        description = engine.assets().prefab((*description)["prefab"].get<std::string>());
    bool ui = description && description->is_object() && description->contains("rect");
    engine::InstantiateResult result =
        engine.assets().instantiate(entry.resourcePath, scene, ui ? canvasNode : nullptr);
    for (const std::string& error : result.errors)
        engine::logWarn(fmt::format("{}: {}", entry.resourcePath, error));
    engine.tick(1.f / 60.f);  // the page starts with the sample player
    std::string sampleName =
        entry.resourcePath.rfind("Prefabs/", 0) == 0 ? entry.resourcePath.substr(8) : entry.resourcePath;
    if (const auto* sample = game::GallerySamples::instance().find(sampleName); sample && result.node) {
        try {
            (*sample)(*result.node);
        } catch (const std::exception& error) {
            engine::logWarn(fmt::format("{}: its sample failed: {}", entry.resourcePath, error.what()));
        }
    }
    for (int i = 0; i < 30; ++i) engine.tick(1.f / 60.f);  // half a second: layouts, first animations

    auto frame = display.capture();
    bool written = false;
    if (frame) {
        auto png = engine::encodePng(*frame);
        written = !png.empty() && engine::writeFile(outDir / (entry.pictureName + ".png"), png);
        thumbnails.push_back(shrink(*frame, 3));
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
    fs::path dataDir = fs::temp_directory_path() / ("vegstall-gallery-" + std::to_string(getpid()));
    fs::create_directories(dataDir, ec);

    game::installGallerySamples();
    auto prefabs = listPrefabs(fs::path(VEGSTALL_ASSET_DIR) / "prefabs");
    int written = 0;
    std::vector<std::string> failed;
    std::vector<engine::Bitmap> thumbnails;
    std::string order;
    for (const PrefabEntry& entry : prefabs) {
        if (drawPrefab(options, *display, entry, outDir, dataDir.string(), thumbnails)) {
            ++written;
            order += (order.empty() ? "" : ", ") + entry.pictureName;
        } else {
            failed.push_back(entry.resourcePath);
        }
    }
    fs::remove_all(dataDir, ec);
    if (!thumbnails.empty())
        engine::writeFile(outDir / "contact_sheet.png", engine::encodePng(contactSheet(thumbnails, 10)));
    std::printf("gallery: %d of %zu prefabs drawn into %s\n", written, prefabs.size(),
                outDir.string().c_str());
    std::printf("contact_sheet.png, row by row: %s\n", order.c_str());
    for (const std::string& name : failed) std::printf("  not drawn: %s\n", name.c_str());
    return failed.empty() ? 0 : 1;
}
