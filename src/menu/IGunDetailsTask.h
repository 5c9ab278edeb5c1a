#pragma once

#include "menu/GunDetails.h"
#include "platform/ObjectTemplate.h"

#include <memory>
#include <string>

namespace platform {
class BundleLoad;
}

// A gun of the catalogue in use, and the load of its template.
class IGunDetailsTask {
public:
    virtual ~IGunDetailsTask() = default;

    virtual const IGunDetails& GunDetails() const = 0;
    // The gun's template from its bundle; empty until loaded (and after a failed load).
    virtual const platform::ObjectTemplate& GunPrefab() const = 0;
    virtual bool IsLoading() const = 0;
};

// The plain task GunsManager keeps for each gun in use.
class GunDetailsTask : public IGunDetailsTask {
public:
    explicit GunDetailsTask(std::shared_ptr<const ::GunDetails> details) : gunDetails(std::move(details)) {}

    const ::GunDetails& GunDetails() const override { return *gunDetails; }
    const platform::ObjectTemplate& GunPrefab() const override { return gunPrefab; }
    bool IsLoading() const override { return isLoading; }
    // Why the template could not be loaded; empty while loading and once loaded.
    const std::string& Error() const { return error; }

    std::shared_ptr<const ::GunDetails> gunDetails;
    platform::ObjectTemplate gunPrefab;
    bool isLoading = false;
    std::string error;
    // The bundle load this task holds until the template is released.
    std::shared_ptr<platform::BundleLoad> load;
};
