/*
 * Forwards path lookups to the scene object and turns dates into ISO weekday numbers.
 */
#include "core/ExtensionsUtils.h"

#include "platform/SceneObject.h"
#include "platform/Transform.h"

std::string ExtensionsUtils::GetFullPath(const platform::Transform& transform) { return transform.Object().Path(); }

int ExtensionsUtils::ToWeekOfDay(std::chrono::year_month_day date) {
    // A day past the month's end rolls over: 31 April counts as 1 May.
    return ToWeekOfDay(std::chrono::sys_days(date));
}

int ExtensionsUtils::ToWeekOfDay(std::chrono::sys_days date) {
    return static_cast<int>(std::chrono::weekday(date).iso_encoding());
}
