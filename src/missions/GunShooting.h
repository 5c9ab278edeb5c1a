#pragma once

#include <glm/glm.hpp>
#include <string>

class ContentRecord;

// One mission rifle, as content/missions/rifles/<name>.json gives it. Two rifles are the same rifle when
// their ids match.
class GunShooting {
public:
    struct Effects {
        bool _isSimulateTimeDelayForShot = false; // a hit lands after the bullet's flight
        bool _isSimulateDroppinBullet = false;    // the shot drops with distance
    };
    struct GunProperties {
        float _shootDistance = 500;
        float _bulletSpeed = 1000;
        int _bulletsPerRound = 10; // magazine size
        int _totalBullets = 30;    // every round of the mission, the first magazine included
        float _zoomSize = -1.5f;
        glm::vec3 _gunScale{0.f};
    };
    struct ReloadSettings {
        glm::vec2 _reloadVec{1.f, -14.f}; // where the rifle dips to while reloading
        float _lerbRateForReload = 50;
        float _waitForReload = 1;
    };
    struct SniperSettings {
        Effects _effects;
        GunProperties _gunProperties;
        ReloadSettings _reloadSettings;
    };
    struct BulletSettings {
        int _maxCount = 30; // most bullet icons the HUD may show
        float _totalWidth = 160;
    };

    std::string _gunPref; // the rifle's object template; empty until the rifle has one
    SniperSettings _sniperSettings;
    BulletSettings _bulletSettings;
    int _gunId = 0;

    int gunId() const { return _gunId; }
    int bulletsPerRound() const { return _sniperSettings._gunProperties._bulletsPerRound; }
    int totalBullets() const { return _sniperSettings._gunProperties._totalBullets; }

    bool operator==(const GunShooting& other) const { return _gunId == other._gunId; }
    std::size_t Hash() const { return static_cast<std::size_t>(_gunId + 100); }

    // {"type": "GunShooting", ...}; fails with the file and the JSON pointer of what is wrong.
    static GunShooting Parse(ContentRecord& record);
};

// One rifle of the running level: rounds in its magazine and rounds to spare.
struct WeponSet {
    const GunShooting* gun = nullptr;
    int currentBulletsCount = 0;
    int avaliableBulletWithoutLoad = 0;

    static WeponSet For(const GunShooting& gun) {
        return {&gun, gun.bulletsPerRound(), gun.totalBullets() - gun.bulletsPerRound()};
    }
};
