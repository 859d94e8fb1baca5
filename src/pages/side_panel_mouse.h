#pragma once
// The mouse over the side panel and the date strip, and the data book's focus: the data
// image's right edge works as a splitter that sets the data area's width, a press stops
// the slide show, and the data book keeps its page while the focus is elsewhere.
// Coordinates are pixels of the image.
#include <cstdint>

// Columns at the data image's right edge that work as its splitter.
constexpr int32_t DataBoxSplitterColumns = 18;

// The data image shows the splitter cursor.
bool DataBoxShowsSplitter();
// The press on the data image; false when the window should release the capture (the
// mouse is not on the splitter).
bool DataBox1MouseDown();
// captured: the data image holds the mouse (a button went down on it).
void DataBox1MouseMove(int32_t x, bool captured);
void YYMMDateBoxMouseMove();
void DataBookExit();
void DataBookEnter();
