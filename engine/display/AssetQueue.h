#pragma once
// The asset queue: files are enqueued, loaded a few per step across frames (as
// many as fit the step's time budget, at least one, at most filesPerStep), and
// registered by name (the base name unless a name is given):
//   .png/.jpg (and .atf, served by the PNG of the same base name)  -> texture
//   texture + .xml <TextureAtlas> of one base name                 -> atlas of that name
//   .fnt (text or XML BMFont)                                      -> bitmap font of that name
//   .json                                                          -> object (key order kept)
//   .svg, .pex and other .xml                                      -> XML document
// Files are read as regular files only, up to engine::formats::kMaxPackFileBytes, and a FIFO
// or device is never waited on. A file that cannot be loaded is skipped with a log line; the
// queue still finishes.
// The progress callback gets fractions below 1 and exactly one report of 1.
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display/BitmapFont.h"
#include "engine/display/Juggler.h"
#include "engine/display/TextureAtlas.h"
#include "engine/formats/Value.h"

namespace pugi {
class xml_document;
}

namespace engine::display {

using XmlPtr = std::shared_ptr<pugi::xml_document>;
// JSON objects keep their document's key order.
using ObjectPtr = std::shared_ptr<const engine::formats::Value>;

// Reads a whole file given by its queue path; false with `error` set on failure.
using FileReader = std::function<bool(const std::string& path, std::vector<std::uint8_t>& out, std::string& error)>;
// The files under a folder (queue paths, recursively); empty when it is no folder.
using FolderLister = std::function<std::vector<std::string>(const std::string& path)>;

class AssetQueue : public Animatable {
public:
    // Paths are read relative to `baseDir` through std::filesystem unless a reader is set.
    explicit AssetQueue(std::string baseDir = ".");
    ~AssetQueue() override;

    void setFileReader(FileReader reader) { reader_ = std::move(reader); }
    void setFolderLister(FolderLister lister) { lister_ = std::move(lister); }
    // How many files one step loads at most.
    void setFilesPerStep(int n) { filesPerStep_ = n > 0 ? n : 1; }
    // Milliseconds one step may spend: no further file starts once they are
    // used up (a step always loads one), and the final assembly of atlases and
    // fonts waits for the next step. 0 or less: only filesPerStep limits a step.
    void setTimeBudgetMs(double ms) { budgetMs_ = ms; }
    double timeBudgetMs() const { return budgetMs_; }
    // The clock of the budget, in milliseconds (tests); the default is the steady clock.
    void setClock(std::function<double()> nowMs);

    // A file, or every file of a folder, under its base name.
    void enqueue(const std::string& path, TextureOptions options = {});
    // maxBytes: a file larger than this is skipped with a log line (as one that cannot be read).
    void enqueueWithName(const std::string& path, const std::string& name, TextureOptions options = {},
                         std::size_t maxBytes = std::numeric_limits<std::size_t>::max());
    std::size_t numQueuedAssets() const { return queue_.size(); }
    bool isLoading() const { return loading_; }

    // Starts loading; the files load in later steps (advanceTime). An empty queue
    // reports 1 at once.
    void loadQueue(std::function<void(double ratio)> onProgress);
    // One loading step; add the queue to the framework's juggler or call it each frame.
    void advanceTime(double seconds) override;
    // Loads everything now (tools and tests).
    void loadNow(std::function<void(double ratio)> onProgress = nullptr);

    // A texture by name: single textures first, then the regions of every atlas.
    TexturePtr getTexture(std::string_view name) const;
    // Textures (single ones and atlas regions) whose names begin with prefix, by name.
    std::vector<TexturePtr> getTextures(std::string_view prefix = {}) const;
    std::vector<std::string> getTextureNames(std::string_view prefix = {}) const;
    TextureAtlasPtr getTextureAtlas(std::string_view name) const;
    XmlPtr getXml(std::string_view name) const;
    ObjectPtr getObject(std::string_view name) const;
    BitmapFontPtr getBitmapFont(std::string_view name) const;

    // Registering a name again replaces the earlier asset.
    void addTexture(const std::string& name, TexturePtr texture);
    void addTextureAtlas(const std::string& name, TextureAtlasPtr atlas);
    void addXml(const std::string& name, XmlPtr xml);
    void addObject(const std::string& name, engine::formats::Value object);
    // Also registers the font for text fields.
    void addBitmapFont(const std::string& name, BitmapFontPtr font);
    // Removing a name that is not loaded does nothing.
    void removeTexture(const std::string& name, bool dispose = true);
    void removeTextureAtlas(const std::string& name, bool dispose = true);
    void removeXml(const std::string& name);
    void removeObject(const std::string& name);
    // Unregisters the font from text fields too.
    void removeBitmapFont(const std::string& name);
    void purge();

    // The base name of a path: no folders, no extension.
    static std::string baseName(std::string_view path);

private:
    struct Item {
        std::string path, name;
        TextureOptions options;
        std::size_t maxBytes = std::numeric_limits<std::size_t>::max();
    };
    struct PendingXml {
        std::string name, path, text;
        TextureOptions options;
    };
    void loadItem(const Item& item);
    void finish();
    bool read(const std::string& path, std::vector<std::uint8_t>& out,
              std::size_t maxBytes = std::numeric_limits<std::size_t>::max());

    std::string baseDir_;
    FileReader reader_;
    FolderLister lister_;
    int filesPerStep_ = 8;
    double budgetMs_ = 10;
    std::function<double()> nowMs_;
    std::vector<Item> queue_, loadingItems_;
    std::size_t next_ = 0;
    bool loading_ = false;
    std::function<void(double)> onProgress_;
    std::vector<PendingXml> atlases_, fonts_;

    std::map<std::string, TexturePtr, std::less<>> textures_;
    std::map<std::string, TextureAtlasPtr, std::less<>> atlasMap_;
    std::map<std::string, XmlPtr, std::less<>> xmls_;
    std::map<std::string, ObjectPtr, std::less<>> objects_;
    std::map<std::string, BitmapFontPtr, std::less<>> fontMap_;
};

using AssetQueuePtr = std::shared_ptr<AssetQueue>;

}  // namespace engine::display
