#pragma once

#include "missions/GunShooting.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

class ContentRecord;

// One mission level: its scenery and target rig, score marks, target behaviour, aiming feel, time limit and
// rifles. Levels of a group are told apart by their number.
class Level {
public:
    struct EnvironmentSetup {
        std::string _cityBackgroundPref; // scenery template
        std::string _tragetManagerPref;  // target rig template
        glm::vec3 _mainCameraPos{0.f};   // the camera's x and y at the start; z is always -333
        float _cameraOrtSize = 0;
        bool _enableCamPreview = false;
        float _zez = 0;
    };
    struct LevelDetails {
        int _levelNo = 1;
        float _pointsNeededToCompleteLevel = 0;
        float _minPointsForStar1 = 0;
        float _minPointsForStar2 = 0;
        float _minPointsForStar3 = 0;
    };
    struct RandomTragetSetting {
        int _maxTragetsAtATime = 1;
        float _timeOutForTraget = 0; // 0: a fixed target stays up until shot
        float _speedOfTraget = 1;
        float _targetHp = 100;
        float _scaleOfTraget = 1;
    };
    struct Probalities {
        float _selectableProForMove = 0;
    };
    struct TragetSettings {
        RandomTragetSetting _randomTragetSetting;
        Probalities _probalities;
    };
    struct TouchSettings {
        float _touchSensvity = 1;
        float _animatorSpeed = 1;
    };
    struct GamePlaySettings {
        float _gamePlayTime = 60;
        bool _noTime = false;
        int _reward = 0;
    };
    struct GunManagerSettings {
        std::vector<std::shared_ptr<const GunShooting>> _gunArray; // in switching order

        void AddGun(std::shared_ptr<const GunShooting> gun);
        void RemoveGun(const GunShooting& gun);
    };

    EnvironmentSetup environmentSetup;
    LevelDetails levelDetails;
    TragetSettings tragetSettings;
    TouchSettings touchSettings;
    GamePlaySettings gamePlaySettings;
    GunManagerSettings gunManagerSettings;

    int levelNo() const { return levelDetails._levelNo; }
    float pointsNeededToCompleteLevel() const { return levelDetails._pointsNeededToCompleteLevel; }
    float minPointsForStar1() const { return levelDetails._minPointsForStar1; }
    float minPointsForStar2() const { return levelDetails._minPointsForStar2; }
    float minPointsForStar3() const { return levelDetails._minPointsForStar3; }

    bool operator==(const Level& other) const { return levelNo() == other.levelNo(); }
    std::size_t Hash() const { return static_cast<std::size_t>(levelNo() + 1000); }

    // A level record; `rifle` turns a rifle file name into its loaded rifle.
    using RifleLoader = std::function<std::shared_ptr<const GunShooting>(const std::string& file)>;
    static Level Parse(ContentRecord& record, const RifleLoader& rifle);
};
