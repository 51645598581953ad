#include "UIControls/menu/MenuHead.h"

#include "Main.h"
#include "UIControls/menu/MenuScreen.h"
#include "engine/audio/SoundGroup.h"
#include "engine/audio/SoundInstance.h"
#include "engine/runtime/Log.h"
#include "managers/VolumeManager.h"
#include "storage/AssetsStorage.h"

namespace tristate {

MenuHead::MenuHead() {
    setName("head");
    addChild(MenuScreen::picture("head", "SoundHead"));
}

void MenuHead::placeTopRight() {
    MenuScreen::centrePivot(*this);
    const auto b = bounds(this);
    setPosition(static_cast<float>(Main::width()) - b.width * 0.5f - 5, b.height * 0.5f + 5);
}

void MenuHead::talkSound(const std::string& line) {
    if (voice_) voice_->stop();
    voice_.reset();
    line_ = line;
    if (!AssetsStorage::soundsManager) return;
    double volume = 1;
    try {
        volume = VolumeManager::getVolume(line);
    } catch (const std::exception&) {
        engine::logLine("[MenuHead] no volume for \"" + line + "\"; it plays at 1");
    }
    voice_ = AssetsStorage::soundsManager->playFx(line, static_cast<float>(volume));
}

bool MenuHead::isTalk() const { return voice_ && voice_->isPlaying(); }

void MenuHead::dispose() {
    if (voice_) voice_->stop();
    voice_.reset();
    engine::display::Sprite::dispose();
}

}  // namespace tristate
