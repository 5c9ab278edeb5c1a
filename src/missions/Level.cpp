/*
 * Builds a Level from a content record and edits a level's rifle list. Parse reads nested records
 * through callbacks that fill the matching settings struct, with the range checks placed after the
 * reads they depend on. Rifle file names go through the caller's loader, so the level holds loaded
 * rifles rather than names. LevelDetails, EnvironmentSetup and at least one rifle are demanded.
 */
#include "missions/Level.h"

#include "missions/ContentRecord.h"

#include <algorithm>

void Level::GunManagerSettings::AddGun(std::shared_ptr<const GunShooting> gun) {
    // Extends a copy and moves it in at the end, so a failed allocation leaves the old list whole.
    // Null and duplicate rifles are not filtered out.
    std::vector<std::shared_ptr<const GunShooting>> guns = _gunArray;
    guns.push_back(std::move(gun));
    _gunArray = std::move(guns);
}

void Level::GunManagerSettings::RemoveGun(const GunShooting& gun) {
    std::vector<std::shared_ptr<const GunShooting>> guns;
    // Drops each rifle equal to `gun` and keeps null entries. The old list stays whole during the
    // loop, so `gun` may refer to one of its own entries.
    for (const auto& each : _gunArray)
        if (!each || !(*each == gun)) guns.push_back(each);
    _gunArray = std::move(guns);
}

Level Level::Parse(ContentRecord& record, const RifleLoader& rifle) {
    Level level;
    record.Record("EnvironmentSetup", [&](ContentRecord& r) {
        EnvironmentSetup& e = level.environmentSetup;
        r.String("_cityBackgroundPref", e._cityBackgroundPref);
        r.String("_tragetManagerPref", e._tragetManagerPref);
        r.Vec3("_mainCameraPos", e._mainCameraPos);
        r.Float("_cameraOrtSize", e._cameraOrtSize);
        r.Bool("_enableCamPreview", e._enableCamPreview);
        r.Float("_zez", e._zez);
        r.Require("_tragetManagerPref");
    });
    record.Record("LevelDetails", [&](ContentRecord& r) {
        LevelDetails& d = level.levelDetails;
        // The struct's default number is 1, which would pass the range check below, so the field
        // has to be demanded separately.
        r.Require("_levelNo");
        r.Int("_levelNo", d._levelNo);
        r.Float("_pointsNeededToCompleteLevel", d._pointsNeededToCompleteLevel);
        r.Float("_minPointsForStar1", d._minPointsForStar1);
        r.Float("_minPointsForStar2", d._minPointsForStar2);
        r.Float("_minPointsForStar3", d._minPointsForStar3);
        if (d._levelNo < 1) r.Fail("_levelNo", "level numbers start at 1");
    });
    record.Record("TragetSettings", [&](ContentRecord& r) {
        r.Record("RandomTragetSetting", [&](ContentRecord& t) {
            RandomTragetSetting& s = level.tragetSettings._randomTragetSetting;
            t.Int("_maxTragetsAtATime", s._maxTragetsAtATime);
            t.Float("_timeOutForTraget", s._timeOutForTraget);
            t.Float("_speedOfTraget", s._speedOfTraget);
            t.Float("_targetHp", s._targetHp);
            t.Float("_scaleOfTraget", s._scaleOfTraget);
            if (s._maxTragetsAtATime < 1)
                t.Fail("_maxTragetsAtATime", "at least 1 target must be up at a time");
            if (s._targetHp <= 0) t.Fail("_targetHp", "a target's health must be above 0");
            // 0 passes, since it stands for no time-out.
            if (s._timeOutForTraget < 0) t.Fail("_timeOutForTraget", "a time-out cannot be below 0");
        });
        r.Record("Probalities", [&](ContentRecord& p) {
            p.Float("_selectableProForMove", level.tragetSettings._probalities._selectableProForMove);
        });
    });
    record.Record("TouchSettings", [&](ContentRecord& r) {
        r.Float("_touchSensvity", level.touchSettings._touchSensvity);
        r.Float("_animatorSpeed", level.touchSettings._animatorSpeed);
    });
    record.Record("GamePlaySettings", [&](ContentRecord& r) {
        GamePlaySettings& g = level.gamePlaySettings;
        r.Float("_gamePlayTime", g._gamePlayTime);
        r.Bool("_noTime", g._noTime);
        r.Int("_reward", g._reward);
        // _noTime must be read before this: an untimed level may carry a time of 0, a timed one
        // may not.
        if (!g._noTime && g._gamePlayTime <= 0) r.Fail("_gamePlayTime", "a timed level needs a time above 0");
    });
    record.Record("GunManagerSettings", [&](ContentRecord& r) {
        r.Strings("_gunArray", [&](const std::string* file, std::size_t) {
            // The order of the names in the record becomes the switching order.
            level.gunManagerSettings._gunArray.push_back(rifle(*file));
        });
        if (level.gunManagerSettings._gunArray.empty())
            r.Fail("_gunArray", "a level needs at least one rifle");
    });
    record.Require("LevelDetails");
    record.Require("EnvironmentSetup");
    // Repeats the check above in case the record has no GunManagerSettings and the callback did
    // not run.
    if (level.gunManagerSettings._gunArray.empty())
        record.Fail("GunManagerSettings", "a level needs at least one rifle");
    record.Done();
    return level;
}
