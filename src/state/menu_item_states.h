#pragma once
// Captions, visibility and enabled state of the window's menu items and controls, keyed by
// item name. Logic writes them; the window applies each entry to the action (or menu, or
// button) of that name after every command. An entry the window does not hold yet shows
// nothing. Check marks are not kept here: they are the booleans of MainState.
#include <map>
#include <optional>
#include <string>

struct TMenuItemState {
    std::string Caption;  // empty: the item keeps its own caption
    std::optional<bool> Visible;
    std::optional<bool> Enabled;
};

class TMenuItemStates {
public:
    // The caption of an item, created empty when the item has no entry yet.
    std::string& Caption(const std::string& name) { return items_[name].Caption; }
    void SetVisible(const std::string& name, bool on) { items_[name].Visible = on; }
    void SetEnabled(const std::string& name, bool on) { items_[name].Enabled = on; }
    // The entry of an item, or nullptr.
    const TMenuItemState* Find(const std::string& name) const;
    // The caption an item has been given, empty when none.
    std::string CaptionOf(const std::string& name) const;
    // Visible or enabled as set; `otherwise` for an item that was never set.
    bool IsVisible(const std::string& name, bool otherwise = true) const;
    bool IsEnabled(const std::string& name, bool otherwise = true) const;
    const std::map<std::string, TMenuItemState>& Items() const { return items_; }
    void Clear() { items_.clear(); }

private:
    std::map<std::string, TMenuItemState> items_;
};
