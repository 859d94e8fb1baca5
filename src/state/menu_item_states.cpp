/*
 * Looks entries up without creating any, so asking about an unknown name leaves the map unchanged.
 */
#include "state/menu_item_states.h"

const TMenuItemState* TMenuItemStates::Find(const std::string& name) const {
    const auto it = items_.find(name);
    return it == items_.end() ? nullptr : &it->second;
}

std::string TMenuItemStates::CaptionOf(const std::string& name) const {
    const TMenuItemState* item = Find(name);
    return item ? item->Caption : std::string();
}

bool TMenuItemStates::IsVisible(const std::string& name, bool otherwise) const {
    const TMenuItemState* item = Find(name);
    // An entry made only by Caption or SetEnabled has no Visible value and also yields otherwise;
    // a stored false is returned as false.
    return item && item->Visible ? *item->Visible : otherwise;
}

bool TMenuItemStates::IsEnabled(const std::string& name, bool otherwise) const {
    const TMenuItemState* item = Find(name);
    return item && item->Enabled ? *item->Enabled : otherwise;
}
