#pragma once

#include "persistence/IItem.h"

#include <string>
#include <vector>

struct Stat;

// One gun of the catalogue.
class IGunDetails : public IItem {
public:
    // The downloadable-content label under which the gun's template is stored.
    virtual std::string GunPrefab() const = 0;
    virtual float SelectionScale() const = 0;
    virtual const std::vector<Stat>& BaseStats() const = 0;
};
