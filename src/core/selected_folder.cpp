/*
 * Defines the one shared folder text, which starts out empty.
 */
#include "core/selected_folder.h"

std::string SelectedFolder;
