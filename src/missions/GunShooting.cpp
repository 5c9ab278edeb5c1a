/*
 * Reads one rifle's settings from a content record into a GunShooting. Parse starts from the
 * struct's defaults and goes through the nested sections, each handled by a lambda that writes
 * straight into the local gun. Ranges are checked right after a section's values are read, so a
 * failure is reported on the section and key it belongs to.
 */
#include "missions/GunShooting.h"

#include "missions/ContentRecord.h"

GunShooting GunShooting::Parse(ContentRecord& record) {
    GunShooting gun;
    record.String("_gunPref", gun._gunPref);
    record.Int("_gunId", gun._gunId);
    record.Record("_sniperSettings", [&](ContentRecord& sniper) {
        sniper.Record("_effects", [&](ContentRecord& effects) {
            effects.Bool("_isSimulateTimeDelayForShot",
                         gun._sniperSettings._effects._isSimulateTimeDelayForShot);
            effects.Bool("_isSimulateDroppinBullet", gun._sniperSettings._effects._isSimulateDroppinBullet);
        });
        sniper.Record("_gunProperties", [&](ContentRecord& properties) {
            GunProperties& p = gun._sniperSettings._gunProperties;
            properties.Float("_shootDistance", p._shootDistance);
            properties.Float("_bulletSpeed", p._bulletSpeed);
            // WeponSet::For splits these two: 30 rounds in total with 10 per magazine start as 10
            // loaded and 20 to spare.
            properties.Int("_bulletsPerRound", p._bulletsPerRound);
            properties.Int("_totalBullets", p._totalBullets);
            properties.Float("_zoomSize", p._zoomSize);
            properties.Vec3("_gunScale", p._gunScale);
            // The flight time divides by the speed, and a magazine holds at least one round.
            if (p._bulletSpeed <= 0) properties.Fail("_bulletSpeed", "the bullet speed must be above 0");
            if (p._bulletsPerRound < 1)
                properties.Fail("_bulletsPerRound", "a magazine holds at least 1 round");
            if (p._totalBullets < 0) properties.Fail("_totalBullets", "the rounds cannot be fewer than 0");
        });
        sniper.Record("_reloadSettings", [&](ContentRecord& reload) {
            ReloadSettings& r = gun._sniperSettings._reloadSettings;
            reload.Vec2("_reloadVec", r._reloadVec);
            reload.Float("_lerbRateForReload", r._lerbRateForReload);
            reload.Float("_waitForReload", r._waitForReload);
            // Zero is refused along with negative rates; the default of 50 passes.
            if (r._lerbRateForReload <= 0)
                reload.Fail("_lerbRateForReload", "the reload rate must be above 0");
        });
    });
    record.Record("_bulletSettings", [&](ContentRecord& bullets) {
        // The HUD takes its icon limit from this setting type, and SetBulletPannel draws nothing
        // for a count above it.
        bullets.Int("_maxCount", gun._bulletSettings._maxCount);
        bullets.Float("_totalWidth", gun._bulletSettings._totalWidth);
    });
    // Comes last, once all sections have been read.
    record.Done("GunShooting");
    return gun;
}
