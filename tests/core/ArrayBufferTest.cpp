#include "core/ArrayBuffer.h"

#include "support/Need.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Items are their index as text; the test sees every creation and removal.
struct Window {
    std::vector<int> added;
    std::vector<std::string> removed;
    ArrayBuffer<std::string> buffer;

    Window(int total, int size, int start = 0)
        : buffer(
              total, size, [this](int index) { added.push_back(index); return std::to_string(index); },
              [this](std::string& item) { removed.push_back(item); }, start) {}

    void Forget() {
        added.clear();
        removed.clear();
    }
    std::vector<std::string> Items() const {
        auto items = buffer.CurrentItems();
        return {items.begin(), items.end()};
    }
};

TEST(ArrayBufferTest, TheWindowFollowsTheRequestedIndex) {
    Window window(10, 3);
    EXPECT_THAT(window.added, ElementsAre(0, 1, 2));

    window.Forget();
    ASSERT_NE(window.buffer.Get(0), nullptr);
    EXPECT_THAT(window.Items(), ElementsAre("0", "1", "2"));
    EXPECT_THAT(window.added, IsEmpty());

    EXPECT_EQ(Need(window.buffer.Get(5)), "5");
    EXPECT_THAT(window.Items(), ElementsAre("4", "5", "6"));
    EXPECT_THAT(window.added, ElementsAre(4, 5, 6));
    EXPECT_THAT(window.removed, ElementsAre("0", "1", "2"));

    window.Forget();
    EXPECT_EQ(Need(window.buffer.Get(6)), "6");
    EXPECT_THAT(window.added, ElementsAre(7)) << "items that stay in the window are kept";
    EXPECT_THAT(window.removed, ElementsAre("4"));

    EXPECT_EQ(Need(window.buffer.Get(9)), "9");
    EXPECT_THAT(window.Items(), ElementsAre("7", "8", "9"));
    EXPECT_EQ(window.buffer.Get(10), nullptr);
}

TEST(ArrayBufferTest, LoadedItemsAndLimits) {
    Window window(10, 3, 9);
    EXPECT_EQ(window.buffer.StartIndex(), 7) << "the start is clamped so that the window fits";
    bool loaded = true;
    EXPECT_EQ(window.buffer.GetItemIfLoaded(6, loaded), nullptr);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(Need(window.buffer.GetItemIfLoaded(8, loaded)), "8");
    EXPECT_TRUE(loaded);

    Window small(2, 5);
    EXPECT_EQ(small.buffer.BufferSize(), 2);
    EXPECT_THAT(small.Items(), ElementsAre("0", "1"));
    small.buffer.MoveStartIndex(-4);
    EXPECT_THAT(small.removed, IsEmpty());

    ArrayBuffer<int> withoutRemoval(5, 2, [](int index) { return index * 10; });
    withoutRemoval.MoveStartIndex(3);
    EXPECT_THAT(std::vector<int>(withoutRemoval.CurrentItems().begin(), withoutRemoval.CurrentItems().end()),
                ElementsAre(30, 40));
}

} // namespace
