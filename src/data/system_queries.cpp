/*
 * Reports the build's version text and the modification time of files, and gives fixed answers to
 * the questions that only make sense on Windows. The two file queries share the same steps: stat
 * the path, accept regular files only, convert the time to local time and format it. Failures come
 * back as an empty text or 0. No state is kept between calls.
 */
#include "data/system_queries.h"

#include "platform/sys_path.h"

#include <ctime>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace {

#ifdef QUELBA_VERSION
constexpr const char* kBuildVersion = QUELBA_VERSION;
#else
constexpr const char* kBuildVersion = "";
#endif

// Days from 30 December 1899 to the civil date (proleptic Gregorian).
long long DaysFromEpoch1899(long long year, int month, int day) {
    // Days from 1 March of year 0, the standard shift that puts the leap day last.
    const long long y = month <= 2 ? year - 1 : year;
    // An era is 400 years, or 146097 days. Taking 399 off a negative year first makes the division
    // round down instead of toward zero.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Counts days from 1 March as 0: 1 April gives (153 * 1 + 2) / 5 = 31.
    const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 719468 is the same count for 1970-01-01: era 4 gives 584388 and doe is 135080, so that date
    // comes out as 0.
    const long long fromUnix = era * 146097 + doe - 719468;
    return fromUnix + 25569;  // 1970-01-01 is day 25569
}

}  // namespace

void GetVersionText(int32_t mode, std::string& text) {
    text = kBuildVersion;
    const std::size_t firstDot = text.find('.');
    const std::size_t secondDot =
        firstDot == std::string::npos ? std::string::npos : text.find('.', firstDot + 1);
    // A text with fewer than two dots stays whole in every mode.
    if (secondDot == std::string::npos) return;
    if (mode == 0) text.erase(secondDot);
    else if (mode == 1) text.erase(secondDot, 2);
}

std::string GetFileDateText(const std::string& fileName) {
    if (fileName.empty()) return std::string();
    struct stat st {};
    if (::stat(SysPath(fileName).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::string();
    std::tm local {};
    const std::time_t seconds = st.st_mtim.tv_sec;
    if (!::localtime_r(&seconds, &local)) return std::string();
    char text[40];
    // The remainder cuts a year past 9999 to four digits, which keeps the text at eight
    // characters.
    std::snprintf(text, sizeof text, "%04d%02d%02d", (local.tm_year + 1900) % 10000,
                  local.tm_mon + 1, local.tm_mday);
    return text;
}

double GetFileDateTime(const std::string& fileName) {
    try {
        if (fileName.empty()) return 0;
        const auto path = SysPath(fileName);
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
        // stat can succeed on a file that may not be read, so opening it is a separate test.
        if (!std::ifstream(path, std::ios::binary)) return 0;
        std::tm local {};
        const std::time_t seconds = st.st_mtim.tv_sec;
        if (!::localtime_r(&seconds, &local)) return 0;
        const long long days =
            DaysFromEpoch1899(local.tm_year + 1900LL, local.tm_mon + 1, local.tm_mday);
        const double daySeconds = local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec +
                                  st.st_mtim.tv_nsec / 1e9;
        // 18:00 adds 64800 / 86400 = 0.75 to the day number.
        return static_cast<double>(days) + daySeconds / 86400.0;
    } catch (...) {
        return 0;
    }
}

void GetSystemDir(std::string& folder) { folder.clear(); }

void GetWindowsDir(std::string& folder) { folder.clear(); }

void SetInternetOnline() {}

bool CheckWow64(std::string& text) {
    text = "IsWow64Process not present in kernel32.dll";
    return false;
}
