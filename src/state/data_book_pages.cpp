/*
 * Holds the one shared page-visibility state, which starts with company pages shown.
 */
#include "state/data_book_pages.h"

TDataBookPages DataBookPages;
