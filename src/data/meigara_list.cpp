/*
 * Owns the two master tables and ties their lifetime to the main state by registering the allocate
 * and free functions during static initialisation. It also cuts text without splitting a
 * double-byte character.
 */
#include "data/meigara_list.h"

#include "core/sjis_text.h"
#include "state/main_state.h"

TMeigaraListBlock* MeigaraList = nullptr;
TMeigaraInfoBlock* MeigaraInfo = nullptr;
int32_t MeigaraCount = 0;

void AllocateListBlocks() {
    if (!MeigaraList) MeigaraList = new TMeigaraListBlock();  // value-initialised: zero
    if (!MeigaraInfo) MeigaraInfo = new TMeigaraInfoBlock();
}

void FreeListBlocks() {
    delete MeigaraList;
    // Null again, so a second release is harmless and a later allocation works.
    MeigaraList = nullptr;
    delete MeigaraInfo;
    MeigaraInfo = nullptr;
    MeigaraCount = 0;
}

void ClearMeigaraTables() {
    AllocateListBlocks();
    ClearBlock(*MeigaraList);
    ClearBlock(*MeigaraInfo);
}

std::string_view CutAtCharBoundary(std::string_view text, std::size_t maxBytes) {
    std::size_t end = 0;
    while (end < text.size()) {
        const bool lead =
            SjisByteClass(static_cast<unsigned char>(text[end])) == TSjisByteClass::Lead;
        const std::size_t width = lead ? 2 : 1;
        // With maxBytes 3, "東証" is cut after 2 bytes, as the second character would end at 4.
        if (end + width > maxBytes || end + width > text.size()) break;
        end += width;
    }
    return text.substr(0, end);
}

namespace {

// The main state allocates and releases these blocks with its own (InitMainState).
[[maybe_unused]] const bool Registered = (RegisterMainStateBlocks(AllocateListBlocks, FreeListBlocks), true);

}  // namespace
