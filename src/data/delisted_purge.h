#pragma once
// Removal of the delisted issues from the master list and the details beside it.
#include <cstdint>

// Removes every entry that has a code and the delisted mark from both tables at once: the
// entries behind move forward in step and the freed entries at the end become empty.
// MeigaraCount drops by the number removed, which is returned.
int32_t RemoveDelistedMeigara();
