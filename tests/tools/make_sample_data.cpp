// Writes the sample program folder that the run script gives a new user:
//     quelba_sample_data <folder>
#include "fixtures/sample_data.h"
#include "state/main_state.h"

#include <QCoreApplication>

#include <cstdio>

// Exit status tells the calling script what happened: 2 for wrong usage, 1 for a failed build, 0
// for success.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // argc counts the program name too, so one folder argument gives 2.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    InitMainState();
    TSampleDataInfo info;
    std::string error;
    const bool ok = BuildSampleProgramFolder(argv[1], info, error);
    // Freed before ok is tested, so success and failure share one cleanup; info and error are
    // locals and stay readable.
    FreeMainState();
    if (!ok) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        return 1;
    }
    std::printf("Sample data: %d issues, %d pack files of %d days in all, %d text series in %s\n",
                info.IssueCount, info.PackFileCount, info.TradingDays, info.TextSeriesCount,
                argv[1]);
    return 0;
}
