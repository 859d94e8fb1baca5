/*
 * Exercises two replaceable globals: the services object that logic calls to reach the main
 * window, and the table that opens modal forms by class name. Scoped objects install a substitute
 * for each and put the previous one back when they end.
 */
#include "state/main_window_services.h"
#include "fixtures/recording_main_window_services.h"

#include <gtest/gtest.h>

TEST(MainWindowServicesTest, RecorderServesForItsScopeOnly) {
    // Taken before the scope opens, so the later comparison shows that the very same object is
    // back.
    TMainWindowServices* defaults = &MainWindowServices();
    TRecordingMainWindowServices fake;
    {
        TScopedMainWindowServices scope(&fake);
        ASSERT_EQ(&MainWindowServices(), &fake);
        MainWindowServices().EndLineEdit();
        MainWindowServices().LayoutMainWindow(false, 12);
        MainWindowServices().SyncChartMenus();
        MainWindowServices().ApplyMainColors();
        MainWindowServices().RepaintMainWindow();
        MainWindowServices().LayoutMainWindow(true, 0);
    }
    EXPECT_EQ(&MainWindowServices(), defaults);
    // The recorder keeps calls in order with their arguments, and a bool is written as 0 or 1.
    EXPECT_EQ(fake.Calls, (std::vector<std::string>{
                              "EndLineEdit", "LayoutMainWindow(0,12)", "SyncChartMenus",
                              "ApplyMainColors", "RepaintMainWindow",
                              "LayoutMainWindow(1,0)"}));
    EXPECT_EQ(fake.Count("SyncChartMenus"), 1);

    // Calls without an installed window go nowhere and do not reach the old recorder.
    MainWindowServices().EndLineEdit();
    EXPECT_EQ(fake.Count("EndLineEdit"), 1);
}

TEST(MainWindowServicesTest, ModalFormsOpenByClassNameOnlyWhenRegistered) {
    std::vector<std::string> opened;
    {
        TScopedModalForms recorder;
        EXPECT_FALSE(ShowModalForm("TKabukaDataSubForm"));
        RegisterModalForm("TKabukaDataSubForm", [&opened] { opened.push_back("sub"); });
        // An empty function takes the name but opens nothing, so ShowModalForm must report false
        // instead of calling it.
        RegisterModalForm("TVerupForm", nullptr);
        EXPECT_TRUE(ShowModalForm("TKabukaDataSubForm"));
        EXPECT_FALSE(ShowModalForm("TVerupForm"));
        // A second registration replaces the first.
        RegisterModalForm("TKabukaDataSubForm", [&opened] { opened.push_back("sub2"); });
        EXPECT_TRUE(ShowModalForm("TKabukaDataSubForm"));
        {
            // A nested table hides the outer one for its scope.
            TScopedModalForms inner;
            EXPECT_FALSE(ShowModalForm("TKabukaDataSubForm"));
        }
        EXPECT_TRUE(ShowModalForm("TKabukaDataSubForm"));
    }
    // The three successful calls appear here: one before the replacement, one after it, and one
    // after the nested table is gone.
    EXPECT_EQ(opened, (std::vector<std::string>{"sub", "sub2", "sub2"}));
    // The registration ended with its scope, so the name is unknown again.
    EXPECT_FALSE(ShowModalForm("TKabukaDataSubForm"));
}
