#include "TestSupport.h"

#include "ListBoxUtil.h"
#include "mdlDragList.h"

#include <gtest/gtest.h>

namespace {

using Names = std::vector<std::string>;

// A real list box of its own, filled with the given entries, item data 10 * position.
class MovesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        list = CreateWindowExA(0, "LISTBOX", "", WS_POPUP | LBS_NOTIFY, 0, 0, 200, 200, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override { DestroyWindow(list); }
    void Fill(const Names &entries, int selected) const {
        ListBox_ResetContent(list);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            ListBox_AddString(list, entries[i].c_str());
            ListBox_SetItemData(list, static_cast<int>(i), 10 * static_cast<int>(i));
        }
        ListBox_SetCurSel(list, selected);
    }
    Names Data() const {
        Names data;
        for (int i = 0; i < ListBox_GetCount(list); ++i)
            data.push_back(std::to_string(ListBox_GetItemData(list, i)));
        return data;
    }
    HWND list = nullptr;
};

TEST_F(MovesTest, UpAndDownStepTheSelectedEntryToTheEnds) {
    struct Step {
        void (*move)(HWND);
        Names entries;
        int selected;
    };
    const struct {
        const char *name;
        Names start;
        int selected;
        std::vector<Step> steps;
    } cases[] = {
        {"up from the bottom",
         {"A", "B", "C"},
         2,
         {{MoveItemUp, {"A", "C", "B"}, 1},
          {MoveItemUp, {"C", "A", "B"}, 0},
          {MoveItemUp, {"C", "A", "B"}, 0}}},
        {"down from the top",
         {"A", "B", "C"},
         0,
         {{MoveItemDown, {"B", "A", "C"}, 1},
          {MoveItemDown, {"B", "C", "A"}, 2},
          {MoveItemDown, {"B", "C", "A"}, 2}}},
        {"nothing selected", {"A", "B"}, -1, {{MoveItemUp, {"A", "B"}, -1}, {MoveItemDown, {"A", "B"}, -1}}},
        {"empty list", {}, -1, {{MoveItemUp, {}, -1}, {MoveItemDown, {}, -1}}},
        {"single entry", {"A"}, 0, {{MoveItemUp, {"A"}, 0}, {MoveItemDown, {"A"}, 0}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fill(c.start, c.selected);
        for (const auto &step : c.steps) {
            step.move(list);
            EXPECT_EQ(ListItems(list), step.entries);
            EXPECT_EQ(ListBox_GetCurSel(list), step.selected);
        }
    }
}

TEST_F(MovesTest, ItemDataTravelsWithItsEntry) {
    Fill({"A", "B", "C"}, 1);
    ListBox_SetItemData(list, 1, 7);
    MoveItemUp(list);
    EXPECT_EQ(Data(), (Names{"7", "0", "20"}));
    MoveItemDown(list);
    MoveItemDown(list);
    EXPECT_EQ(Data(), (Names{"0", "20", "7"}));
    ListBox_SetCurSel(list, 2);
    MoveItemTo(list, 0);
    EXPECT_EQ(Data(), (Names{"7", "0", "20"}));
}

TEST_F(MovesTest, MoveToPlacesTheEntryInFrontOfTheTarget) {
    const struct {
        const char *name;
        int selected, target;
        Names entries;
        int selectedAfter;
    } cases[] = {
        {"down", 1, 3, {"A", "C", "B", "D", "E"}, 2},
        {"up", 3, 1, {"A", "D", "B", "C", "E"}, 1},
        {"to the last entry", 1, 4, {"A", "C", "D", "B", "E"}, 3},
        {"to the top", 4, 0, {"E", "A", "B", "C", "D"}, 0},
        {"onto itself", 2, 2, {"A", "B", "C", "D", "E"}, -1},
        {"negative target", 2, -1, {"A", "B", "C", "D", "E"}, 2},
        {"nothing selected", -1, 2, {"A", "B", "C", "D", "E"}, -1},
        {"past the end", 1, 9, {"A", "B", "C", "D", "E"}, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Fill({"A", "B", "C", "D", "E"}, c.selected);
        MoveItemTo(list, static_cast<int16_t>(c.target));
        EXPECT_EQ(ListItems(list), c.entries);
        EXPECT_EQ(ListBox_GetCurSel(list), c.selectedAfter);
    }
}

} // namespace
