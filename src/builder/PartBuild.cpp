/*
 * Loads the build name on behalf of the derived part builders.
 */
#include "builder/PartBuild.h"

#include "platform/FieldReader.h"

void PartBuild::LoadPartBuildFields(platform::FieldReader& fields) { fields.Read("buildName", buildName); }
