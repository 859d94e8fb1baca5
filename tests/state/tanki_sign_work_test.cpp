#include "state/tanki_sign_work.h"

#include "state/main_state.h"

#include <gtest/gtest.h>

namespace {

// The main settings file fills the header once at start; a later reset of the main
// window's state must neither drop the block nor clear what it holds.
TEST(TankiSignWorkTest, AllocatedZeroedOnceAndKeptAcrossStateResets) {
    FreeTankiSignWork();
    InitMainState();
    ASSERT_NE(TankiSignWork, nullptr);
    EXPECT_EQ(TankiSignWork->sijono, 0);
    EXPECT_TRUE(TankiSignWork->kabuka.Empty());
    EXPECT_FALSE(TankiSignWork->sisuchk[6]);
    EXPECT_EQ(TankiSignWork->quelbasignadxw, 0);

    TankiSignWork->sijono = -1;
    TankiSignWork->sisudn[6] = "12.5";
    TankiSignWork->quelbasignmacd[3] = 9;
    TTankiSignWork* const block = TankiSignWork;

    InitMainState();
    EXPECT_EQ(TankiSignWork, block);
    EXPECT_EQ(TankiSignWork->sijono, -1);
    EXPECT_EQ(TankiSignWork->sisudn[6].Str(), "12.5");
    EXPECT_EQ(TankiSignWork->quelbasignmacd[3], 9);
}

}  // namespace
