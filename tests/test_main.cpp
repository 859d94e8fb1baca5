// Every test executable runs with a QApplication on the offscreen platform, so drawing,
// fonts and widgets work with no display, and with the recording message handler, so no
// dialog ever blocks.
#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
