/*
 * Loads queued files step by step and keeps the results by name as textures, atlases, XML, objects
 * and fonts. enqueue() collects items, loadQueue() takes them over as one batch, advanceTime()
 * loads a few per call through loadItem(), and finish() ends the batch. Atlas and font
 * descriptions are only set aside during loading, because the pictures they need may come later in
 * the queue; finish() joins them up. A file that fails is logged and skipped, and the batch goes
 * on.
 */
#include "engine/display/AssetQueue.h"

#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "engine/formats/FileRead.h"
#include "engine/formats/Json.h"
#include "engine/runtime/Log.h"

namespace engine::display {
namespace fs = std::filesystem;
namespace {

// Gives the lower-case extension without its dot, so "ui/Hero.PNG" yields "png". A dot in a folder
// name does not count: "v1.2/hero" yields an empty string.
std::string extensionOf(std::string_view path) {
    auto slash = path.find_last_of("/\\");
    auto dot = path.find_last_of('.');
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "";
    std::string ext(path.substr(dot + 1));
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Keeps the trailing slash so a file name can be appended directly; a bare file name yields an
// empty string.
std::string folderOf(std::string_view path) {
    auto slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

}  // namespace

AssetQueue::AssetQueue(std::string baseDir) : baseDir_(std::move(baseDir)) {
    setClock(nullptr);
    // Both default functions capture this and look up baseDir_ when called, so they depend on the
    // queue staying at the same address.
    reader_ = [this](const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
        // Regular files only, up to the pack's size cap, never waiting on a FIFO.
        const fs::path full = fs::path(baseDir_) / path;
        auto read = engine::formats::readRegularFile(full, engine::formats::kMaxPackFileBytes);
        if (!read.ok()) {
            error = (read.outcome == engine::formats::RegularFileRead::Outcome::Missing ? "cannot open " : "cannot read ") +
                    full.string() + ": " + read.error;
            return false;
        }
        out.assign(read.bytes.begin(), read.bytes.end());
        return true;
    };
    lister_ = [this](const std::string& path) {
        std::vector<std::string> out;
        std::error_code ec;
        fs::path full = fs::path(baseDir_) / path;
        // Something that is not a folder gives an empty list, which enqueue() takes as a sign to
        // queue the path itself.
        if (!fs::is_directory(full, ec)) return out;
        for (auto it = fs::recursive_directory_iterator(full, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec))
            if (it->is_regular_file(ec)) out.push_back((fs::path(path) / fs::relative(it->path(), full, ec)).generic_string());
        // Directory order is unspecified; sorting makes the load order, and so which of two files
        // with the same name wins, repeatable.
        std::sort(out.begin(), out.end());
        return out;
    };
}

AssetQueue::~AssetQueue() = default;

// Removes the folders and the last extension only, so "ui/title.fnt.png" becomes "title.fnt".
std::string AssetQueue::baseName(std::string_view path) {
    auto slash = path.find_last_of("/\\");
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    auto dot = file.find_last_of('.');
    return std::string(dot == std::string_view::npos ? file : file.substr(0, dot));
}

// A path without an extension is tried as a folder, and each file found is queued under its own
// base name with the same options. If nothing is found, the path is queued as it stands.
void AssetQueue::enqueue(const std::string& path, TextureOptions options) {
    if (extensionOf(path).empty()) {
        auto files = lister_ ? lister_(path) : std::vector<std::string>{};
        if (!files.empty()) {
            for (const auto& f : files) queue_.push_back({f, baseName(f), options});
            return;
        }
    }
    queue_.push_back({path, baseName(path), std::move(options)});
}

// An empty name falls back to the base name. maxBytes limits this one item and is checked in
// read().
void AssetQueue::enqueueWithName(const std::string& path, const std::string& name, TextureOptions options, std::size_t maxBytes) {
    queue_.push_back({path, name.empty() ? baseName(path) : name, std::move(options), maxBytes});
}

// Takes over everything queued so far. Files enqueued while the batch runs go to queue_ and wait
// for the next call. While a batch is running, the call is refused and its onProgress is dropped.
void AssetQueue::loadQueue(std::function<void(double)> onProgress) {
    if (loading_) {
        engine::logLine("[AssetQueue] the queue is loading already");
        return;
    }
    onProgress_ = std::move(onProgress);
    loadingItems_ = std::move(queue_);
    queue_.clear();
    next_ = 0;
    atlases_.clear();
    fonts_.clear();
    loading_ = true;
    // An empty batch completes within this call, so onProgress receives 1.0 before loadQueue()
    // returns.
    if (loadingItems_.empty()) finish();
}

// An empty function selects the steady clock, which unlike the wall clock does not jump when the
// system time is set. Only differences between readings are used, so a replacement may start
// anywhere.
void AssetQueue::setClock(std::function<double()> nowMs) {
    nowMs_ = nowMs ? std::move(nowMs) : [] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}

// The elapsed time passed in is ignored; the step is limited by filesPerStep_ and by budgetMs_ as
// measured with the clock, where a budget of 0 or less means no time limit.
void AssetQueue::advanceTime(double) {
    if (!loading_) return;
    const double start = nowMs_();
    auto withinBudget = [&] { return budgetMs_ <= 0 || nowMs_() - start < budgetMs_; };
    // The first file of a step skips the budget test, so a tiny budget still makes progress. The
    // budget is tested between files and cannot interrupt one.
    for (int i = 0; i < filesPerStep_ && next_ < loadingItems_.size() && (i == 0 || withinBudget()); ++i) {
        loadItem(loadingItems_[next_++]);
        if (next_ < loadingItems_.size() && onProgress_) {
            auto cb = onProgress_;
            // The divisor is one larger than the batch, leaving the last share for finish(): three
            // files report 0.25 and 0.5, then 1.0 at the end.
            cb(static_cast<double>(next_) / static_cast<double>(loadingItems_.size() + 1));
        }
    }
    // Joining atlases and fonts can be slow, so when the files have used up the budget it is left
    // to the next step, which has no files to load and starts with a fresh budget.
    if (next_ >= loadingItems_.size() && (withinBudget() || loadingItems_.empty())) finish();
}

// Runs steps back to back until the batch is done. The budget then only splits the work into more
// steps.
void AssetQueue::loadNow(std::function<void(double)> onProgress) {
    loadQueue(std::move(onProgress));
    while (loading_) advanceTime(0);
}

// Reads through reader_ and logs any failure, so callers just return on false. The size limit is
// applied after reading, and an oversized result is cleared so that no caller uses it.
bool AssetQueue::read(const std::string& path, std::vector<std::uint8_t>& out, std::size_t maxBytes) {
    std::string error;
    if (reader_ && reader_(path, out, error)) {
        if (out.size() <= maxBytes) return true;
        error = "larger than " + std::to_string(maxBytes) + " bytes";
        out.clear();
    }
    engine::logLine("[AssetQueue] cannot load '" + path + "': " + (error.empty() ? "unreadable" : error));
    return false;
}

// Chooses the handling by extension. Pictures, JSON and XML are stored at once under the item's
// name, replacing an earlier entry of that name.
void AssetQueue::loadItem(const Item& item) {
    std::string ext = extensionOf(item.path);
    std::string path = item.path;
    std::vector<std::uint8_t> bytes;
    if (ext == "atf") {
        // Compressed GPU textures are served by the PNG of the same base name.
        path = item.path.substr(0, item.path.size() - 3) + "png";
        ext = "png";
    }
    if (ext == "png" || ext == "jpg" || ext == "jpeg") {
        if (!read(path, bytes, item.maxBytes)) return;
        auto t = Texture::fromImageBytes(bytes, item.options, path);
        if (!t) {
            engine::logLine("[AssetQueue] cannot load '" + path + "': not a picture");
            return;
        }
        addTexture(item.name, std::move(t));
    } else if (ext == "json") {
        if (!read(path, bytes, item.maxBytes)) return;
        auto parsed =
            engine::formats::parseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path);
        if (!parsed.ok()) {
            engine::logLine("[AssetQueue] cannot load '" + path + "': malformed JSON (" + parsed.error + ")");
            return;
        }
        addObject(item.name, std::move(parsed.value));
    } else if (ext == "fnt") {
        if (!read(path, bytes, item.maxBytes)) return;
        // The description stays raw text until finish(), when its page picture can be looked up.
        fonts_.push_back({item.name, path, std::string(bytes.begin(), bytes.end()), item.options});
    } else if (ext == "xml" || ext == "svg" || ext == "pex") {
        if (!read(path, bytes, item.maxBytes)) return;
        auto doc = std::make_shared<pugi::xml_document>();
        auto r = doc->load_buffer(bytes.data(), bytes.size());
        if (!r) {
            engine::logLine("[AssetQueue] cannot load '" + path + "': malformed XML (" + r.description() + ")");
            return;
        }
        // The root element decides whether the XML also describes an atlas or a font. Either way
        // the document itself is stored, so getXml() finds it as well.
        const char* root = doc->document_element().name();
        std::string text(bytes.begin(), bytes.end());
        if (std::strcmp(root, "TextureAtlas") == 0) atlases_.push_back({item.name, path, std::move(text), item.options});
        else if (std::strcmp(root, "font") == 0) fonts_.push_back({item.name, path, std::move(text), item.options});
        addXml(item.name, std::move(doc));
    } else {
        engine::logLine("[AssetQueue] cannot load '" + path + "': unknown file type");
    }
}

// Atlases are built before fonts because a font's page may be a region of one of them.
void AssetQueue::finish() {
    // Atlas descriptions take the texture of their own base name (or the one their
    // imagePath names); the texture then lives on as the atlas.
    for (const auto& a : atlases_) {
        std::string texName = a.name;
        auto it = textures_.find(texName);
        if (it == textures_.end()) {
            pugi::xml_document doc;
            doc.load_buffer(a.text.data(), a.text.size());
            // For an atlas "hero" with imagePath "img/hero_big.png", the second lookup is for the
            // texture "hero_big".
            texName = baseName(doc.document_element().attribute("imagePath").as_string());
            it = textures_.find(texName);
        }
        if (it == textures_.end()) {
            engine::logLine("[AssetQueue] cannot load atlas '" + a.name + "': no texture '" + a.name + "'");
            continue;
        }
        std::string error;
        auto atlas = TextureAtlas::fromXml(it->second, a.text, &error);
        if (!atlas) {
            engine::logLine("[AssetQueue] cannot load atlas '" + a.name + "': " + error);
            continue;
        }
        // Erased only after the atlas was built, so a faulty description leaves the picture
        // available as a plain texture.
        textures_.erase(it);
        addTextureAtlas(a.name, std::move(atlas));
    }
    // Fonts take their page picture from a texture or atlas region of their name or
    // of their page file's name, else they read the page file next to the description.
    for (const auto& f : fonts_) {
        std::string pageFile = BitmapFont::pageFile(f.text);
        // Testing with count() first avoids the empty entry that operator[] would insert for an
        // unknown name.
        TexturePtr page = textures_.count(f.name) ? textures_[f.name] : nullptr;
        bool ownTexture = page != nullptr;
        // This lookup also searches atlas regions: for the page file "title_0.png" it asks for
        // "title_0".
        if (!page && !pageFile.empty()) page = getTexture(baseName(pageFile));
        if (!page && !pageFile.empty()) {
            std::vector<std::uint8_t> bytes;
            // Only the file name counts: a description cannot point outside its own folder.
            std::string pageName =
                pageFile.substr(pageFile.find_last_of("/\\") == std::string::npos ? 0 : pageFile.find_last_of("/\\") + 1);
            std::string pagePath = folderOf(f.path) + pageName;
            if (read(pagePath, bytes)) page = Texture::fromImageBytes(bytes, f.options, pagePath);
        }
        if (!page) {
            engine::logLine("[AssetQueue] cannot load font '" + f.name + "': no page picture");
            continue;
        }
        std::string error;
        auto font = BitmapFont::parse(f.text, page, &error);
        if (!font) {
            engine::logLine("[AssetQueue] cannot load font '" + f.name + "': " + error);
            continue;
        }
        // Only a texture found under the font's own name is given up to it. One found by page file
        // name, or a region of an atlas, stays available to others.
        if (ownTexture) textures_.erase(f.name);
        addBitmapFont(f.name, std::move(font));
    }
    atlases_.clear();
    fonts_.clear();
    loadingItems_.clear();
    next_ = 0;
    loading_ = false;
    // The batch state is reset before the last call, so the callback may start the next batch with
    // loadQueue(). Holding the function in a local keeps it alive even if that call stores a new
    // one.
    auto cb = std::move(onProgress_);
    onProgress_ = nullptr;
    if (cb) cb(1.0);
}

// A texture of its own wins over an atlas region with the same name; among atlases, the first in
// map order that has the region wins. The result is null if none has it.
TexturePtr AssetQueue::getTexture(std::string_view name) const {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    for (const auto& [n, atlas] : atlasMap_)
        if (auto t = atlas->getTexture(name)) return t;
    return nullptr;
}

// Collects the matching names from textures and atlas regions; an empty prefix matches every
// texture.
std::vector<std::string> AssetQueue::getTextureNames(std::string_view prefix) const {
    std::vector<std::string> names;
    for (const auto& [n, t] : textures_)
        if (std::string_view(n).substr(0, prefix.size()) == prefix) names.push_back(n);
    for (const auto& [n, atlas] : atlasMap_)
        for (auto& r : atlas->names(prefix)) names.push_back(std::move(r));
    // Sorting puts equal names side by side, as unique() needs, and merges a name found in several
    // places. The order is by character, so "walk_10" comes before "walk_2"; numbered frames need
    // leading zeros to stay in sequence.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

// The textures come in the order of getTextureNames(), which makes a shared prefix usable as an
// animation sequence.
std::vector<TexturePtr> AssetQueue::getTextures(std::string_view prefix) const {
    std::vector<TexturePtr> out;
    for (const auto& n : getTextureNames(prefix)) out.push_back(getTexture(n));
    return out;
}

TextureAtlasPtr AssetQueue::getTextureAtlas(std::string_view name) const {
    auto it = atlasMap_.find(name);
    return it == atlasMap_.end() ? nullptr : it->second;
}

XmlPtr AssetQueue::getXml(std::string_view name) const {
    auto it = xmls_.find(name);
    return it == xmls_.end() ? nullptr : it->second;
}

ObjectPtr AssetQueue::getObject(std::string_view name) const {
    auto it = objects_.find(name);
    return it == objects_.end() ? nullptr : it->second;
}

BitmapFontPtr AssetQueue::getBitmapFont(std::string_view name) const {
    auto it = fontMap_.find(name);
    return it == fontMap_.end() ? nullptr : it->second;
}

void AssetQueue::addTexture(const std::string& name, TexturePtr t) { textures_[name] = std::move(t); }
void AssetQueue::addTextureAtlas(const std::string& name, TextureAtlasPtr a) { atlasMap_[name] = std::move(a); }
void AssetQueue::addXml(const std::string& name, XmlPtr x) { xmls_[name] = std::move(x); }
// The value is stored as a shared constant. Replacing the entry leaves holders of the earlier
// object with their old value.
void AssetQueue::addObject(const std::string& name, engine::formats::Value o) {
    objects_[name] = std::make_shared<const engine::formats::Value>(std::move(o));
}

// Stores the font here and also registers it under the same name outside this queue, so removal
// has to undo both. A null font is ignored.
void AssetQueue::addBitmapFont(const std::string& name, BitmapFontPtr font) {
    if (!font) return;
    font->setName(name);
    fontMap_[name] = font;
    registerBitmapFont(font, name);
}

// With dispose the texture itself is disposed of, which affects everyone still holding it; without
// it only this queue's entry goes. Unknown names are ignored.
void AssetQueue::removeTexture(const std::string& name, bool dispose) {
    auto it = textures_.find(name);
    if (it == textures_.end()) return;
    if (dispose && it->second) it->second->dispose();
    textures_.erase(it);
}

void AssetQueue::removeTextureAtlas(const std::string& name, bool dispose) {
    auto it = atlasMap_.find(name);
    if (it == atlasMap_.end()) return;
    if (dispose && it->second) it->second->dispose();
    atlasMap_.erase(it);
}

void AssetQueue::removeXml(const std::string& name) { xmls_.erase(name); }
void AssetQueue::removeObject(const std::string& name) { objects_.erase(name); }

void AssetQueue::removeBitmapFont(const std::string& name) {
    auto it = fontMap_.find(name);
    if (it == fontMap_.end()) return;
    // The name may since have been registered for a different font, which must stay; hence the
    // comparison. The full qualification is needed because the member getBitmapFont() hides the
    // free function.
    if (::engine::display::getBitmapFont(name) == it->second) unregisterBitmapFont(name);
    fontMap_.erase(it);
}

// Drops all loaded assets without calling dispose() on textures or atlases. Fonts are unregistered
// first, while fontMap_ still lists them. Queued items and a running batch are not touched, so
// that batch can add assets again afterwards.
void AssetQueue::purge() {
    for (const auto& [n, f] : fontMap_)
        if (::engine::display::getBitmapFont(n) == f) unregisterBitmapFont(n);
    textures_.clear();
    atlasMap_.clear();
    xmls_.clear();
    objects_.clear();
    fontMap_.clear();
}

}  // namespace engine::display
