#include "app/BenchGun.h"

#include "app/BenchHint.h"
#include "app/GestureHints.h"
#include "app/SimulatorStage.h"
#include "builder/BuildLevelManager.h"
#include "gun/Gun.h"
#include "platform/SceneObject.h"

::Gun* BenchGun::Find(const SimulatorStage* stage) {
    if (!stage)
        if (const Build::LevelManager* level = Build::LevelManager::Instance()) return level->Gun();
    if (!stage) stage = SimulatorStage::Instance();
    return stage ? stage->Gun() : nullptr;
}

::Gun* BenchGun::FindReady(const SimulatorStage* stage) {
    if (!stage)
        if (const Build::LevelManager* level = Build::LevelManager::Instance())
            return level->CurrentMode() != Build::Mode::None ? level->Gun() : nullptr;
    if (!stage) stage = SimulatorStage::Instance();
    return stage && stage->Ready() ? stage->Gun() : nullptr;
}

std::string BenchGun::HintLine(const ::Gun& gun) {
    const BenchHint* own = gun.Object().GetComponent<BenchHint>();
    const std::string fromParts = GestureHints::LineOf(gun);
    return own && (own->Override() || fromParts.empty()) ? own->Text() : fromParts;
}
