#pragma once
// A menu whose items the program makes at run time (watch-list members, bookmarks, the
// history, the list menus): logic fills the model, the window mirrors it into its menu
// each time the menu opens. Column starts are kept as the program means them; a window
// without menu columns shows a start with a bar as a separator.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum class TMenuBreak : uint8_t {
    None,       // the item follows the one before it
    Column,     // the item starts a new column
    BarColumn,  // the item starts a new column with a separating bar
};

struct TMenuItemModel;
// Called with the clicked item; an empty handler makes the item do nothing.
using TMenuClick = std::function<void(const TMenuItemModel& item)>;

struct TMenuItemModel {
    std::string Caption;
    TMenuClick OnClick;
    TMenuBreak Break = TMenuBreak::None;
    bool Checked = false;
};

struct TMenuModel {
    std::vector<TMenuItemModel> Items;

    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
    bool Empty() const { return Items.empty(); }
    void Clear() { Items.clear(); }
    TMenuItemModel& Add(std::string caption, TMenuClick click = {},
                        TMenuBreak brk = TMenuBreak::None) {
        Items.push_back(TMenuItemModel{std::move(caption), std::move(click), brk, false});
        return Items.back();
    }
    // The captions in menu order.
    std::vector<std::string> Captions() const {
        std::vector<std::string> out;
        out.reserve(Items.size());
        for (const TMenuItemModel& item : Items) out.push_back(item.Caption);
        return out;
    }
};
