#pragma once

class IBuildItem;
class IPartBuild;

// How deep builders nest: a builder whose items carry further builders comes before them when the gun's
// builder initialises its slots, so it can hand them what they work on.
class PartBuilderExtensions {
public:
    // 0 for a builder without items; otherwise one more than the deepest of its items.
    static int GetDepth(const IPartBuild* builder);
    // 0 for an item that carries no builders; otherwise the deepest of the builders it carries.
    static int GetDepth(const IBuildItem* item);
};
