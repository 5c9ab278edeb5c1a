#pragma once

// Where a panel is in its show/hide cycle: Hide -> ShowAnimation -> Show -> HideAnimation -> Hide. The
// panel's object is active in the first three and inactive in Hide.
enum class ShowState { ShowAnimation = 0, Show = 1, HideAnimation = 2, Hide = 3 };

const char* ShowStateName(ShowState state);
