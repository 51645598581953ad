/*
 * Builds and serves per-sound volume factors from three maps held in one function-level static.
 * init() fills them from the sound list, getVolume() searches the art set's map and then the main
 * one, and allMuteOneOn() edits the same maps in place. A mute therefore lasts until init() or
 * resetStatics() replaces them, and before init() each lookup throws.
 */
#include "managers/VolumeManager.h"

#include "constants/SoundsName.h"

namespace tristate {

namespace {

struct Tables {
    VolumeManager::Table main, lab, cave;
};

Tables& tables() {
    static Tables t;
    return t;
}

// Table names, found by "bgSoundsVolume" + art set.
VolumeManager::Table* tableByName(std::string_view name) {
    auto& t = tables();
    if (name == "bgSoundsVolume") return &t.main;
    if (name == "bgSoundsVolumeLab") return &t.lab;
    if (name == "bgSoundsVolumeCave") return &t.cave;
    return nullptr;
}

// Sounds outside the listed cases get 1. A 0 is still a real entry, so getVolume() returns it
// instead of throwing.
double baseVolume(std::string_view name) {
    using S = SoundsName;
    if (name == S::IN_GAME || name == S::ATOM) return 0.5;
    for (std::string_view silent :
         {S::BOUNCE_1_1, S::BOUNCE_1_2, S::BOUNCE_1_3, S::GRASS_1_1, S::GRASS_1_2, S::GRASS_1_3, S::ICE_SLIDE, S::BUG_STEP_1})
        if (name == silent) return 0;
    if (name == S::JUMP_02) return 4;
    for (std::string_view drop : {S::DROP_01, S::DROP_02, S::DROP_03, S::DROP_04, S::DROP_05, S::DROP_06})
        if (name == drop) return 0.7;
    if (name == S::T1_01 || name == S::T2_01) return 2;
    return 1;
}

}  // namespace

void VolumeManager::init() {
    auto& t = tables();
    t = Tables{};
    // Sounds in load group None get no entry here, so asking for one throws unless the art set's
    // map has it.
    for (const auto& info : SoundsName::table())
        if (info.loadGroup != SoundLoadGroup::None) t.main[std::string(info.name)] = baseVolume(info.name);
    // Just the level music differs per art set: getVolume(IN_GAME, "Lab") gives 1, while
    // baseVolume() gives it 0.5 for the main table.
    t.lab[std::string(SoundsName::IN_GAME)] = 1;
    t.cave[std::string(SoundsName::IN_GAME)] = 1;
}

double VolumeManager::getVolume(std::string_view name, std::string_view artNameID) {
    const std::string tableName = "bgSoundsVolume" + std::string(artNameID);
    const Table* table = tableByName(tableName);
    if (!table) throw SoundVolumeError("No objVolume \"" + tableName + "\"");
    if (auto it = table->find(name); it != table->end()) return it->second;
    const Table& main = tables().main;
    if (auto it = main.find(name); it != main.end()) return it->second;
    throw SoundVolumeError("No sound vlolume \"" + std::string(name) + "\"");
}

// A nameSound that matches no entry silences everything.
void VolumeManager::allMuteOneOn(std::string_view nameSound) {
    auto& t = tables();
    for (Table* table : {&t.main, &t.lab, &t.cave})
        for (auto& [name, volume] : *table)
            if (name != nameSound) volume = 0;
}

const VolumeManager::Table& VolumeManager::bgSoundsVolume() { return tables().main; }
const VolumeManager::Table& VolumeManager::bgSoundsVolumeLab() { return tables().lab; }
const VolumeManager::Table& VolumeManager::bgSoundsVolumeCave() { return tables().cave; }

void VolumeManager::resetStatics() { tables() = Tables{}; }

}  // namespace tristate
