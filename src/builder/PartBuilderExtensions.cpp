#include "builder/PartBuilderExtensions.h"

#include "builder/BuildInterfaces.h"

#include <algorithm>

int PartBuilderExtensions::GetDepth(const IPartBuild* builder) {
    const auto* itemable = dynamic_cast<const IItemablePartBuild*>(builder);
    if (!itemable) return 0;
    int depth = 0;
    for (const IBuildItem* item : itemable->GetBuildItemWithoutProgress())
        if (item) depth = std::max(depth, GetDepth(item) + 1);
    return depth;
}

int PartBuilderExtensions::GetDepth(const IBuildItem* item) {
    int depth = 0;
    for (IExtraPart* extra : item->Extras())
        if (const auto* builder = dynamic_cast<const IPartBuild*>(extra))
            depth = std::max(depth, GetDepth(builder));
    return depth;
}
