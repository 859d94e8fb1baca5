#pragma once
// The list page's button "銘柄リストの修正": asks which correction of the issue master
// list to make (data/master_list_checks.h), the file and a confirmation, then corrects and
// tells the outcome.
#include "data/master_list_checks.h"

void ShuseiOfListClick();
