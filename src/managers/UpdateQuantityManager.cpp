#include "managers/UpdateQuantityManager.h"

#include "game/Objects/collect/SmallLight.h"
#include "game/Objects/bigWater/BigWaterDropItem.h"
#include "game/Objects/bigWater/BigWaterItem.h"
#include "game/Objects/gameObjects/SampleObj.h"
#include "game/Objects/headSound/HeadSoundCollider.h"
#include "game/Objects/seed/CheckPoint.h"
#include "game/Objects/spiderweb/Spiderweb.h"
#include "game/Objects/sticky/StickyObject.h"
#include "game/hero/WaterBoy.h"
#include "game/tiles/DirtyTilesGroup.h"
#include "game/tiles/TileOfSensor.h"
#include "game/tiles/TilesGroup.h"
#include "tutorial/TriggerBoxPhysic.h"
#include "utils/SkeletonTintFilter.h"

namespace tristate {

// The classes with a running id that exist in this build, in the level's reset order;
// the trigger, flower, tile, web, anchor, voice-zone, drop and firefly classes join this
// list where they stand in it when they are built.
void UpdateQuantityManager::setDefaultQuantity() {
    SkeletonTintFilter::setDefault();
    WaterBoy::setDefault();
    TriggerBoxPhysic::setDefault();
    TileOfSensor::setDefault();
    TilesGroup::setDefault();
    DirtyTileOfSensor::setDefault();
    DirtyTilesGroup::setDefault();
    CheckPoint::setDefault();
    HeadSoundCollider::setDefault();
    SmallLight::setDefault();
    Spiderweb::setDefault();
    StickyObject::setDefault();
    PhysicalAnchor::setDefault();
    SampleObj::setDefault();
    BigWaterItem::setDefault();
    BigWaterDropItem::setDefault();
}

}  // namespace tristate
