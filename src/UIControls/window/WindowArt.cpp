#include "UIControls/window/WindowArt.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Options.h"
#include "engine/audio/SoundGroup.h"
#include "engine/audio/SoundInstance.h"
#include "engine/display/DisplayObjectContainer.h"
#include "engine/display/Framework.h"
#include "engine/runtime/Log.h"
#include "engine/skeleton/AnimationState.h"
#include "managers/LocalizationManager.h"
#include "managers/VolumeManager.h"
#include "storage/AssetsStorage.h"
#include "utils/ScreenMetrics.h"

namespace tristate {

namespace display = engine::display;

namespace {
// Shared by pictures, keyed "atlas/name", and skeletons, keyed "skeleton name", so the two kinds
// do not silence each other's log lines.
std::set<std::string>& loggedMissing() {
    static std::set<std::string> names;
    return names;
}

// insert reports whether the name was new, so asking also marks it as logged.
bool firstTime(const std::string& what) { return loggedMissing().insert(what).second; }
}  // namespace

void WindowArt::resetStatics() { loggedMissing().clear(); }

display::TexturePtr WindowArt::texture(std::string_view name, std::string_view atlas) {
    if (auto found = AssetsStorage::getTextureFromAtlasOfManager(name, atlas)) return found;
    const std::string key = std::string(atlas) + "/" + std::string(name);
    if (firstTime(key))
        engine::logLine("[WindowArt] no picture \"" + std::string(name) + "\" in the atlas \"" + std::string(atlas) +
                        "\": a placeholder is drawn");
    // The log line comes once per name, but each call with an absent picture makes a new
    // placeholder.
    return display::Texture::fromColor(48, 48, 0xFF808080);
}

display::ImagePtr WindowArt::image(std::string_view name, std::string_view atlas) {
    auto picture = std::make_shared<display::Image>(texture(name, atlas));
    picture->setName(std::string(name));
    return picture;
}

display::ButtonPtr WindowArt::button(std::string_view name, std::string_view atlas) {
    auto b = std::make_shared<display::Button>(texture(name, atlas));
    b->setName(std::string(name));
    return b;
}

// The bounds are taken in the object's own space, so its scale and position do not matter, and a
// later setScale keeps the centre. A centred object is then placed by its middle.
void WindowArt::centrePivot(display::DisplayObject& object) {
    const auto b = object.bounds(&object);
    object.setPivot(b.x + b.width * 0.5f, b.y + b.height * 0.5f);
}

// Works recursively: every branch yields a rectangle in root space, so rectangles from different
// depths can be joined without further conversion.
display::Rect WindowArt::drawnBounds(display::DisplayObject& object) {
    display::Rect r;
    bool any = false;
    auto add = [&](const display::Rect& b) {
        // Empty pieces are dropped, and the first real one replaces r outright. Joining it with
        // the default rectangle instead would stretch the result to the origin.
        if (b.width <= 0 || b.height <= 0) return;
        if (!any) {
            r = b;
            any = true;
            return;
        }
        // Spans of 10 to 30 and 20 to 50 join to x 10 and width 50 - 10 = 40.
        const float x0 = std::min(r.x, b.x), y0 = std::min(r.y, b.y);
        r = {x0, y0, std::max(r.right(), b.right()) - x0, std::max(r.bottom(), b.bottom()) - y0};
    };
    if (auto* field = dynamic_cast<display::TextField*>(&object)) {
        const auto t = field->textBounds();
        const auto m = field->transformationMatrixTo(nullptr);
        const auto a = m.apply(t.x, t.y), b = m.apply(t.right(), t.bottom());
        // A negative scale swaps the two transformed corners, so min and abs restore a positive
        // rectangle.
        add({std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)});
    } else if (auto* container = dynamic_cast<display::DisplayObjectContainer*>(&object)) {
        for (const auto& child : container->children())
            if (!(child->alpha() <= 0 && dynamic_cast<display::Quad*>(child.get())))  // not a touch blocker
                add(drawnBounds(*child));
    } else {
        add(object.bounds(nullptr));
    }
    return r;
}

// With upper ending at 100, a gap of 6 and lower starting at 90, lower moves down by 16; starting
// at 106 or further down, it stays. Upper must have its final place and text before the call. The
// shift is measured in root units but added to lower's own y, so it is exact while lower's parents
// are unscaled and unrotated.
void WindowArt::keepBelow(display::DisplayObject& upper, display::DisplayObject& lower, float gap) {
    const auto a = drawnBounds(upper), b = drawnBounds(lower);
    if (a.height <= 0 || b.height <= 0) return;
    if (b.y < a.bottom() + gap) lower.setY(lower.y() + a.bottom() + gap - b.y);
}

display::TextFieldPtr WindowArt::text(float width, float height, std::string text, float size, std::uint32_t color) {
    auto field = std::make_shared<display::TextField>(width, height, std::move(text), FONT, size, color);
    field->setHAlign(display::HAlign::Center);
    field->setVAlign(display::VAlign::Center);
    field->setTouchable(false);
    return field;
}

std::string WindowArt::localized(std::string_view key, const std::string& value) {
    if (!Options::localization) return std::string(key);
    return value.empty() ? Options::localization->getText(key) : Options::localization->getText(key, value);
}

std::string WindowArt::levelText(const LevelRef& levelID) { return localized("level_text") + " " + levelID.id(); }

// The frame comes back still hidden and without a parent; the caller adds it and shows it.
WindowArt::SkeletonPtr WindowArt::resultFrame(float dy) {
    auto frame = skeleton("WindowWin", SOME_ALL, "seedMoleculasWindow/newWin");
    if (frame) {
        frame->setTouchable(false);
        frame->setPosition(static_cast<float>(ScreenMetrics::halfW()), static_cast<float>(ScreenMetrics::halfH()) + dy);
    }
    return frame;
}

// Transparency is done with alpha 0, which is also how drawnBounds recognises such a quad inside a
// container and leaves it out of the layout.
engine::display::QuadPtr WindowArt::touchBlocker(float w, float h) {
    auto quad = std::make_shared<engine::display::Quad>(w, h, 0x000000);
    quad->setName("touchFalseQuad");
    quad->setAlpha(0);
    quad->setPivot(w * 0.5f, h * 0.5f);
    quad->setPosition(static_cast<float>(ScreenMetrics::halfW()) + 30, static_cast<float>(ScreenMetrics::halfH()) - 30);
    return quad;
}

WindowArt::SkeletonPtr WindowArt::skeleton(const std::string& name, const std::string& atlas, const std::string& prefix,
                                           const std::vector<Mix>& mixes) {
    if (!AssetsStorage::manager) return nullptr;
    auto data = AssetsStorage::getSkeletonData(name, atlas, prefix);
    if (!data) {
        // No display will exist to release the name on disposal, so it is released here before
        // returning null.
        AssetsStorage::removeSkeletonJson(name);
        if (firstTime("skeleton " + name))
            engine::logLine("[WindowArt] no skeleton \"" + name + "\": the window goes on without it");
        return nullptr;
    }
    // Stays null without mixes, and the display is then built without blend times.
    std::shared_ptr<engine::skeleton::AnimationStateData> stateData;
    if (!mixes.empty()) {
        stateData = std::make_shared<engine::skeleton::AnimationStateData>(data);
        for (const auto& m : mixes) stateData->setMix(m.from, m.to, m.seconds);
    }
    auto skeleton = std::make_shared<HeldSkeletonDisplay>(name, data, AssetsStorage::manager->getTextureAtlas(atlas), stateData);
    skeleton->setName(name);
    skeleton->setVisible(false);
    // Posing at once, without waiting for a frame, lets callers measure the skeleton while it is
    // still hidden, as BubleView does for its ring.
    skeleton->skeleton().setToSetupPose();
    skeleton->advanceTime(0);
    if (auto* framework = display::Framework::current()) framework->juggler().add(skeleton);
    return skeleton;
}

void WindowArt::removeSkeleton(SkeletonPtr& skeleton) {
    if (!skeleton) return;
    // The caller's pointer is emptied first, so a second call does nothing, while keep holds the
    // object alive through removal until dispose has run.
    auto keep = std::move(skeleton);
    skeleton.reset();
    Options::removeSkeleton(keep.get());
    keep->dispose();
}

void WindowArt::playClick() {
    if (!AssetsStorage::soundsManager) return;
    double volume = 1;
    // A click without a usable table volume still sounds, at full volume 1; exceptions of other
    // types pass on to the caller.
    try {
        volume = VolumeManager::getVolume(CLICK);
    } catch (const SoundVolumeError&) {}
    AssetsStorage::soundsManager->playFx(CLICK, static_cast<float>(volume));
}

void WindowArt::stopSound(const std::string& name) {
    if (!AssetsStorage::soundsManager) return;
    if (auto sound = AssetsStorage::soundsManager->getSound(name); sound && sound->isPlaying()) sound->stop();
}

}  // namespace tristate
