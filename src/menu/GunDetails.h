#pragma once

#include "menu/IGunDetails.h"
#include "menu/Stat.h"

#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

// One entry of the gun catalogue as the catalogue file gives it:
//   {"_name": "AK-47", "_id": "ak47", "_gunPrefab": "Ak47", "_selectionScale": 1.05, "_icon": "Ak47Icon",
//    "_baseStats": [{"type": "FireRate", "value": 70}], "_moreGunsTile": false,
//    "_lockDetails": {"preLocked": false, "coins": 0}}
class GunDetails : public IGunDetails {
public:
    // Fails with a ContentError naming the file and the JSON path of the first wrong field.
    static GunDetails Parse(const nlohmann::json& entry, const std::string& file, const std::string& pointer);

    // An empty id reads as "0".
    std::string Id() const override { return _id.empty() ? "0" : _id; }
    bool Locked() const override { return _lockDetails.preLocked; }
    // The catalogue's terms are fixed: the player's unlocks live in the data store.
    void SetLocked(bool) override {}
    std::string Name() const override { return _name; }
    const ::LockDetails& LockDetails() const override { return _lockDetails; }

    std::string GunPrefab() const override { return _gunPrefab; }
    // A value of 0 or less reads as 1.
    float SelectionScale() const override { return _selectionScale <= 0 ? 1.f : _selectionScale; }
    const std::vector<Stat>& BaseStats() const override { return _baseStats; }

    // The sprite of the gun's tile; empty while it has none.
    const std::string& Icon() const { return _icon; }
    bool MoreGunsTile() const { return _moreGunsTile; }

private:
    std::string _name;
    std::string _id;
    std::string _gunPrefab;
    float _selectionScale = 1;
    std::string _icon;
    std::vector<Stat> _baseStats;
    bool _moreGunsTile = false;
    ::LockDetails _lockDetails;
};
