/*
 * Turns JSON node descriptions into scene nodes, and picture files into shared sprites. Prefabs
 * and scene roots take the same path: parse, build a detached tree recursively, run the context's
 * fixups once the root is known, then let the scene adopt the finished tree. Problems are
 * collected as text in the context, so a bad field or child is skipped while the rest of the tree
 * is still built. Parsed prefabs and sprites are cached by path, failed lookups included. Sprites
 * can be released again, while parsed prefabs stay for the life of the object.
 */
#include "engine/asset/Assets.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/asset/ComponentRegistry.h"
#include "engine/asset/InstantiateContext.h"
#include "engine/core/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Gives nullopt when the file cannot be opened and an empty string when it is empty. Binary mode
// matters because PNG bytes are read through here too.
std::optional<std::string> readText(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<float> attributeNumber(std::string_view tag, std::string_view attribute) {
    // The leading space keeps "width" from matching inside "stroke-width". It also means the
    // caller must have turned line breaks and tabs into spaces.
    std::string key = " " + std::string(attribute) + "=";
    std::size_t at = tag.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    at += key.size();
    if (at >= tag.size()) return std::nullopt;
    char quote = tag[at];
    if (quote != '"' && quote != '\'') return std::nullopt;
    std::size_t end = tag.find(quote, at + 1);
    if (end == std::string_view::npos) return std::nullopt;
    std::string value(tag.substr(at + 1, end - at - 1));
    try {
        std::size_t used = 0;
        // stof stops at the first character that is not part of the number, and the rest is the
        // unit: "24px" gives 24, while "100%" gives nothing. Text without a number throws and ends
        // in the catch.
        float v = std::stof(value, &used);
        std::string unit = value.substr(used);
        if (!unit.empty() && unit != "px") return std::nullopt;  // %, em: no native size
        return v;
    } catch (...) {
        return std::nullopt;
    }
}

Vec2 readVec2(const json& v, Vec2 fallback) {
    if (v.is_array() && v.size() >= 2 && v[0].is_number() && v[1].is_number())
        return {v[0].get<float>(), v[1].get<float>()};
    // A single number fills both axes; any other shape keeps the fallback.
    if (v.is_number()) return {v.get<float>(), v.get<float>()};
    return fallback;
}

// An array of two numbers sets z to 0 and does not keep the fallback's z. A single number fills
// all three axes.
Vec3 readVec3(const json& v, Vec3 fallback) {
    if (v.is_array() && v.size() >= 2 && v[0].is_number() && v[1].is_number())
        return {v[0].get<float>(), v[1].get<float>(),
                v.size() > 2 && v[2].is_number() ? v[2].get<float>() : 0.f};
    if (v.is_number()) return {v.get<float>(), v.get<float>(), v.get<float>()};
    return fallback;
}

}  // namespace

std::optional<Vec2> svgNativeSize(std::string_view svg) {
    std::size_t start = svg.find("<svg");
    if (start == std::string_view::npos) return std::nullopt;
    std::size_t end = svg.find('>', start);
    if (end == std::string_view::npos) return std::nullopt;
    std::string tag(svg.substr(start, end - start));
    // Attributes are often written one per line, and attributeNumber looks for a space before the
    // name.
    for (char& c : tag)
        if (c == '\n' || c == '\t' || c == '\r') c = ' ';
    auto w = attributeNumber(tag, "width");
    auto h = attributeNumber(tag, "height");
    if (!w || !h) return std::nullopt;
    return Vec2{*w, *h};
}

Assets::Assets(std::string root) : root_(std::move(root)) {}
Assets::~Assets() = default;

std::string Assets::prefabFile(std::string_view resourcePath) const {
    std::string_view rest = resourcePath;
    // 8 is the length of "Prefabs/"; a path without that prefix is used whole.
    if (rest.starts_with("Prefabs/")) rest.remove_prefix(8);
    return root_ + "/prefabs/" + std::string(rest) + ".json";
}

bool Assets::prefabExists(std::string_view resourcePath) const {
    // Asks the disk and not the cache, so the answer can differ from prefab(), which remembers an
    // earlier miss.
    return fs::exists(prefabFile(resourcePath));
}

// A failed read or parse is stored as a null entry, so the file is not tried again even if it
// appears later. A missing file is not logged here; the callers report it. The returned pointer
// stays valid while more prefabs load, since each document has its own allocation and entries are
// not erased. build() relies on this when it loads nested prefabs in the middle of walking a
// description.
const json* Assets::prefab(std::string_view resourcePath) {
    auto it = prefabs_.find(resourcePath);
    if (it != prefabs_.end()) return it->second.get();
    std::unique_ptr<json> parsed;
    if (auto text = readText(prefabFile(resourcePath))) {
        try {
            parsed = std::make_unique<json>(json::parse(*text));
        } catch (const std::exception& ex) {
            logError(fmt::format("prefab {} is not valid JSON: {}", resourcePath, ex.what()));
        }
    }
    // Taken before the move, which leaves parsed empty.
    const json* raw = parsed.get();
    prefabs_.emplace(std::string(resourcePath), std::move(parsed));
    return raw;
}

// Makes one node and, recursively, its children, all still outside the scene. With a "prefab" key
// the node comes from that prefab, and the other keys are then applied on top: name, placement and
// active state replace the prefab's, while components and children are added to it. Returns
// nullptr when the description is not an object, nests too deeply or names a prefab that cannot be
// built.
std::unique_ptr<Node> Assets::build(const json& d, Scene& scene, InstantiateContext& ctx, int depth) {
    if (!d.is_object()) {
        ctx.error("a node description must be an object");
        return nullptr;
    }
    // Child levels and nested prefabs both add to depth, so a prefab that contains itself ends
    // here instead of exhausting the stack.
    if (depth > 24) {
        ctx.error("prefabs nest too deeply (a prefab that contains itself?)");
        return nullptr;
    }
    std::unique_ptr<Node> node;
    if (auto nested = d.find("prefab"); nested != d.end()) {
        std::string path = nested->is_string() ? nested->get<std::string>() : std::string{};
        const json* description = path.empty() ? nullptr : prefab(path);
        if (!description) {
            ctx.error("nested prefab '" + path + "' does not exist");
            return nullptr;
        }
        // A nested prefab resolves its own paths against its own root.
        InstantiateContext inner(this, path);
        node = build(*description, scene, inner, depth + 1);
        if (node) {
            // These fixups run before the overrides below can rename the node or add children, so
            // the nested prefab's paths are resolved on the tree as its own file describes it.
            inner.setRoot(node.get());
            inner.runFixups();
        }
        // Copied outward before the null check, so the caller learns why a nested prefab failed.
        for (auto& e : inner.errors()) ctx.error(e);
        if (!node) return nullptr;
    } else {
        node = scene.makeDetached(d.value("name", std::string("Node")));
    }
    if (auto it = d.find("name"); it != d.end() && it->is_string()) node->setName(it->get<std::string>());
    // Written straight to the field, so nothing is switched on or off while the tree is detached.
    if (auto it = d.find("active"); it != d.end() && it->is_boolean()) node->activeSelf_ = it->get<bool>();
    if (auto it = d.find("rect"); it != d.end()) {
        // Starting from the nested prefab's layout lets an override name just the values it
        // changes.
        RectLayout r = node->hasRect() ? node->rectLayout() : RectLayout{};
        if (it->is_string() && it->get<std::string>() == "stretch") {
            r.anchorMin = {0, 0};
            r.anchorMax = {1, 1};
            r.sizeDelta = {0, 0};
        } else if (it->is_object()) {
            const json& rj = *it;
            // Applied before the single keys so that they can refine it: "stretch" with a "size"
            // keeps the full anchors and replaces the zero size.
            if (rj.value("stretch", false)) {
                r.anchorMin = {0, 0};
                r.anchorMax = {1, 1};
                r.sizeDelta = {0, 0};
            }
            if (rj.contains("anchorMin")) r.anchorMin = readVec2(rj["anchorMin"], r.anchorMin);
            if (rj.contains("anchorMax")) r.anchorMax = readVec2(rj["anchorMax"], r.anchorMax);
            // Read after anchorMin and anchorMax, so "anchor" wins when both forms are present.
            if (rj.contains("anchor")) r.anchorMin = r.anchorMax = readVec2(rj["anchor"], r.anchorMin);
            if (rj.contains("pivot")) r.pivot = readVec2(rj["pivot"], r.pivot);
            if (rj.contains("position")) r.anchoredPosition = readVec2(rj["position"], r.anchoredPosition);
            if (rj.contains("size")) r.sizeDelta = readVec2(rj["size"], r.sizeDelta);
        } else {
            ctx.error("'rect' must be an object or \"stretch\"");
        }
        // Also reached after a malformed "rect": the node then keeps its nested prefab's layout or
        // gets the default one.
        node->setRectLayout(r);
    }
    if (auto it = d.find("position"); it != d.end())
        node->setLocalPosition(readVec3(*it, node->localPosition()));
    if (auto it = d.find("rotation"); it != d.end()) {
        // A single number turns the node about z, so 30 becomes {0, 0, 30}. readVec3 would spread
        // it over all three axes.
        if (it->is_number())
            node->setLocalEulerAngles({0, 0, it->get<float>()});
        else
            node->setLocalEulerAngles(readVec3(*it, node->localEulerAngles()));
    }
    if (auto it = d.find("scale"); it != d.end()) node->setLocalScale(readVec3(*it, node->localScale()));

    if (auto it = d.find("components"); it != d.end()) {
        if (!it->is_array()) ctx.error("'components' of " + node->name() + " must be an array");
        // A value of the wrong type has been reported above and is walked as an empty array, so
        // the rest of the node is still built.
        for (const json& cj : it->is_array() ? *it : json::array()) {
            std::string typeName = cj.is_object() ? cj.value("type", std::string{}) : std::string{};
            const ComponentType* type = ComponentRegistry::global().find(typeName);
            if (!type) {
                ctx.error("unknown component type '" + typeName + "' on node " + node->name());
                continue;
            }
            Component* component = node->attachComponent(type->create());
            if (cj.contains("enabled") && cj["enabled"].is_boolean())
                component->enabled_ = cj["enabled"].get<bool>();
            // Field readers receive the component, the value and the context, so the context has
            // to carry the node they work on.
            ctx.setCurrentNode(node.get());
            auto readFields = [&](const json& fields) {
                for (auto& [key, value] : fields.items()) {
                    // These keys are handled outside the field table and would otherwise be
                    // reported as unknown fields.
                    if (key == "type" || key == "enabled" || key == "refs") continue;
                    auto field = type->fields.find(key);
                    if (field == type->fields.end()) {
                        ctx.error(typeName + " on " + node->name() + " has no field '" + key + "'");
                        continue;
                    }
                    // A reader that throws costs this one field; the error is noted and the loop
                    // goes on.
                    try {
                        field->second(*component, value, ctx);
                    } catch (const std::exception& ex) {
                        ctx.error(typeName + "." + key + " on " + node->name() + ": " + ex.what());
                    }
                }
            };
            readFields(cj);
            // "refs" goes through the same field table in a second pass, so a key given in both
            // places is applied again with the value from "refs".
            if (cj.contains("refs") && cj["refs"].is_object()) readFields(cj["refs"]);
        }
    }
    if (auto it = d.find("children"); it != d.end()) {
        if (!it->is_array()) ctx.error("'children' of " + node->name() + " must be an array");
        for (const json& child : it->is_array() ? *it : json::array())
            if (auto built = build(child, scene, ctx, depth + 1)) node->appendDetachedChild(std::move(built));
    }
    return node;
}

InstantiateResult Assets::instantiate(std::string_view resourcePath, Scene& scene, Node* parent) {
    InstantiateResult result;
    const json* description = prefab(resourcePath);
    if (!description) {
        result.errors.push_back(fmt::format("missing asset {} ({})", resourcePath, prefabFile(resourcePath)));
        logError(result.errors.back());
        return result;
    }
    InstantiateContext ctx(this, std::string(resourcePath));
    std::unique_ptr<Node> tree = build(*description, scene, ctx);
    if (tree) {
        ctx.setRoot(tree.get());
        // Fixups need the whole tree, and they run before adopt() so that the scene receives nodes
        // whose references have been resolved.
        ctx.runFixups();
        result.node = scene.adopt(std::move(tree), parent, false);
    }
    // Copied after the fixups so that the errors they add are included.
    result.errors = ctx.errors();
    for (auto& e : result.errors) logWarn(e);
    return result;
}

Node* Assets::spawn(std::string_view resourcePath, Scene& scene, Node* parent) {
    return instantiate(resourcePath, scene, parent).node;
}

std::vector<std::string> Assets::loadSceneRoots(std::string_view sceneName, Scene& scene) {
    std::vector<std::string> errors;
    std::string file = root_ + "/scenes/" + std::string(sceneName) + ".json";
    auto text = readText(file);
    if (!text) {
        errors.push_back("missing scene " + file);
        logError(errors.back());
        return errors;
    }
    json description;
    try {
        description = json::parse(*text);
    } catch (const std::exception& ex) {
        errors.push_back(fmt::format("scene {} is not valid JSON: {}", sceneName, ex.what()));
        logError(errors.back());
        return errors;
    }
    for (const json& rootDescription : description.value("roots", json::array())) {
        // A fresh context for each root keeps its references and errors apart from those of the
        // other roots, and a root that fails does not stop the next.
        InstantiateContext ctx(this, "scene " + std::string(sceneName));
        std::unique_ptr<Node> tree = build(rootDescription, scene, ctx);
        if (tree) {
            ctx.setRoot(tree.get());
            ctx.runFixups();
            scene.adopt(std::move(tree), nullptr, false);
        }
        for (auto& e : ctx.errors()) {
            logWarn(e);
            errors.push_back(e);
        }
    }
    return errors;
}

std::optional<std::string> Assets::pictureFile(std::string_view path) const {
    std::string base = root_ + "/" + std::string(path);
    // The order decides: with both files present, the SVG is used.
    for (const char* ext : {".svg", ".png"})
        if (fs::exists(base + ext)) return base + ext;
    return std::nullopt;
}

// Resolves a whole picture or, with "#n", one cell of a sheet. The result is cached under the full
// path, and so is a null one, which means a picture added later is not noticed.
SpritePtr Assets::sprite(std::string_view path) {
    auto cached = sprites_.find(path);
    if (cached != sprites_.end()) return cached->second;
    SpritePtr result;
    std::string_view base = path;
    // -1 means no cell was asked for. -2 marks text after '#' that is not a number; it matches
    // neither branch below, so the result stays null.
    int cell = -1;
    if (auto hash = path.find('#'); hash != std::string_view::npos) {
        base = path.substr(0, hash);
        try {
            cell = std::stoi(std::string(path.substr(hash + 1)));
        } catch (...) {
            cell = -2;
        }
    }
    if (cell >= 0) {
        // spriteSheet() calls back into sprite() with the part before '#', so the recursion ends
        // there and the whole picture is cached as well. Each cell not yet cached makes the sheet
        // file be read again.
        auto cells = spriteSheet(base);
        if (cell < static_cast<int>(cells.size())) result = cells[static_cast<std::size_t>(cell)];
    } else if (cell == -1) {
        if (auto file = pictureFile(base)) {
            auto sprite = std::make_shared<Sprite>();
            sprite->path = std::string(base);
            sprite->file = *file;
            if (file->ends_with(".svg")) {
                if (auto text = readText(*file); text)
                    sprite->nativeSize = svgNativeSize(*text).value_or(Vec2{100, 100});
            } else if (auto bytes = readText(*file); bytes && bytes->size() >= 24) {
                // A PNG starts with an 8-byte signature, then the length and type of its first
                // chunk, 4 bytes each. Width and height follow at bytes 16 and 20, highest byte
                // first, hence the minimum of 24 bytes. The bytes 00 00 02 EE give 750. The cast
                // to unsigned char keeps bytes above 127 from turning negative.
                auto be32 = [&](std::size_t at) {
                    auto b = [&](std::size_t i) {
                        return static_cast<std::uint32_t>(static_cast<unsigned char>((*bytes)[at + i]));
                    };
                    return (b(0) << 24) | (b(1) << 16) | (b(2) << 8) | b(3);
                };
                sprite->nativeSize = {static_cast<float>(be32(16)), static_cast<float>(be32(20))};
            }
            result = sprite;
        }
    }
    sprites_.emplace(std::string(path), result);
    return result;
}

// Cuts a picture into cells, row by row from the first. The list is empty when the picture or its
// .sheet.json is missing. The cells are new objects on each call; just those requested through
// sprite() are cached.
std::vector<SpritePtr> Assets::spriteSheet(std::string_view path) {
    std::vector<SpritePtr> cells;
    SpritePtr whole = sprite(path);
    if (!whole) return cells;
    auto text = readText(root_ + "/" + std::string(path) + ".sheet.json");
    if (!text) return cells;
    try {
        json sheet = json::parse(*text);
        int columns = sheet.value("columns", 1), rows = sheet.value("rows", 1);
        // A count below columns * rows leaves the end of the last row unused.
        int count = sheet.value("count", columns * rows);
        // Without explicit sizes the picture is divided evenly: 300 by 200 with 3 columns and 2
        // rows gives cells of 100 by 100. The max() avoids dividing by zero.
        float cw = sheet.value("cellWidth", whole->nativeSize.x / static_cast<float>(std::max(columns, 1)));
        float ch = sheet.value("cellHeight", whole->nativeSize.y / static_cast<float>(std::max(rows, 1)));
        for (int i = 0; i < count && columns > 0; ++i) {
            auto cell = std::make_shared<Sprite>(*whole);
            cell->path = std::string(path) + "#" + std::to_string(i);
            cell->nativeSize = {cw, ch};
            // In a grid of 3 columns with cells of 100 by 100, cell 4 lies in column 1 of row 1,
            // so its corner is at (100, 100). The loop condition has already ruled out zero
            // columns.
            cell->sheetRect = {static_cast<float>(i % columns) * cw, static_cast<float>(i / columns) * ch, cw,
                               ch};
            cells.push_back(cell);
        }
    } catch (const std::exception& ex) {
        logError(fmt::format("sprite sheet {} is broken: {}", path, ex.what()));
    }
    return cells;
}

std::size_t Assets::releaseUnused() {
    std::size_t released = 0;
    for (auto it = sprites_.begin(); it != sprites_.end();) {
        // A count of 1 means the cache is the last holder. Null entries for failed lookups stay.
        // Cells are copies of the whole sprite, so the whole one can go while its cells are still
        // in use.
        if (it->second && it->second.use_count() == 1) {
            it = sprites_.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
    return released;
}

std::string Assets::audioFile(std::string_view clipName) const {
    // Only puts the path together; whether the file exists is not checked.
    return root_ + "/Audio/" + std::string(clipName) + ".wav";
}

// A missing picture becomes an error of this context, so it reaches the caller with the other
// problems of the tree. Without an Assets object the result is null and no error is added.
SpritePtr InstantiateContext::sprite(const std::string& path) {
    if (!assets_) return nullptr;
    SpritePtr s = assets_->sprite(path);
    if (!s) error("sprite path '" + path + "' has no picture file");
    return s;
}

}  // namespace engine
