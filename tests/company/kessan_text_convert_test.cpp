/*
 * Checks the converters that turn downloaded or typed earnings data into the common text layout: a
 * header line, then code, period, kind and figures. ConvertGyosekiCsv handles an exported list,
 * ConvertSiteEarningsCsv handles announcement and revision lists and splits them into a results
 * and a forecast file, and WriteForecastCsv writes typed forecast memos. A test writes its input
 * into the data folder, runs a converter and compares the complete output, so a missing, extra or
 * reordered line fails.
 */
#include "company/kessan_text_convert.h"

#include "company_fixture.h"
#include "data/data_paths.h"
#include "data/text_lines.h"
#include "platform/program_folder.h"

namespace {

class KessanTextConvertTest : public CompanyTest {
protected:
    std::vector<std::string> Lines(const std::string& path) const {
        std::vector<std::string> lines;
        ReadTextLines(path, lines);
        return lines;
    }
};

TEST_F(KessanTextConvertTest, HeaderLines) {
    EXPECT_EQ("0011,\"決算期\",\"決算種別\",\"売上高\",\"営業利益\",\"経常利益\",\"利益\",\"一株利益\",\"一株配当\","
              "\"発行日\",\"情報源\"",
              KessanTextHeader());
    // The site layout differs in its heading for the kind column, which has "(0)" added.
    EXPECT_NE(std::string::npos, KessanTextHeader(true).find(",\"決算種別(0)\","));
}

// Basis and revision mark give the kind: 単本 is 0, or 1 with 修正; 連本 is 4, or 5 with 修正. The period
// 06/08 becomes 0608, and a dividend of "2記" is cut to its number, 2. A line with the period N/A
// or with another basis such as 単独 is skipped.
TEST_F(KessanTextConvertTest, ExportedEarningsListKindsAndSkippedLines) {
    WriteNamed("業績0608.CSV", "コード,名称,区分,修正,決算期\r\n"
                                 "7203,A,単本,,06/08,100,10,20,30,1.5,2記,,,,06/08/15\r\n"
                                 "7203,A,単本,修正,06/08,101,11,21,31,1.6,3,,,,06/08/16\r\n"
                                 "7203,A,連本,,06/08,102,12,22,32,1.7,4,,,,06/08/17\r\n"
                                 "7203,A,連本,修正,06/08,103,13,23,33,1.8,5,,,,06/08/18\r\n"
                                 "7203,A,単本,,N/A,1,1,1,1,1,1,,,,06/08/19\r\n"
                                 "7203,A,単独,,06/08,1,1,1,1,1,1,,,,06/08/19\r\n");
    const std::string output = ConvertGyosekiCsv(GyosekiText() + "/業績0608.CSV");
    EXPECT_EQ(JoinPath(ProgramFolder(), "temp/業績0608.DAT"), output) << "written into the program's temp folder";
    EXPECT_FALSE(std::filesystem::exists(SysPath(GyosekiText() + "/業績0608.DAT")));
    EXPECT_EQ((std::vector<std::string>{KessanTextHeader(), "7203,0608,0,100,10,20,30,1.5,2,060815,1",
                                        "7203,0608,1,101,11,21,31,1.6,3,060816,1",
                                        "7203,0608,4,102,12,22,32,1.7,4,060817,1",
                                        "7203,0608,5,103,13,23,33,1.8,5,060818,1"}),
              Lines(output));

    // The data line would be valid in a 業績 list. Under a name starting with 修正 the converter
    // writes the header alone.
    WriteNamed("修正0608.CSV", "7203,A,単本,,06/08,1,1,1,1,1,1,,,,06/08/19\r\n");
    EXPECT_EQ(std::vector<std::string>{KessanTextHeader()}, Lines(ConvertGyosekiCsv(GyosekiText() + "/修正0608.CSV")))
        << "only an earnings list is converted line by line";
}

TEST_F(KessanTextConvertTest, SiteAnnouncementsGiveResultsAndForecastFilesAndAppend) {
    // marker4 stands before the results figures and marker6 before the forecast figures, so one
    // input line can give an output line in both files.
    auto line = [](const char* marker4, const char* marker6) {
        return std::string("2006/08/15,7203,x,TOYOTA,,,,,,,,2006/03/31,") + marker4 +
               ",1000,200,100,1234,500,07/03/31," + marker6 + ",1100,220,110,1300,600\r\n";
    };
    // The first line passes for both files, the second fails just the results marker and the third
    // just the forecast marker. Each file therefore receives two lines.
    WriteNamed("06年08月決算発表.csv", "日付,コード\r\n" + line("4", "6") + line("3", "6") + line("4", "5"));
    TSiteConvertResult result;
    std::vector<std::string> shown;
    ASSERT_TRUE(ConvertSiteEarningsCsv(GyosekiText() + "/06年08月決算発表.csv", false, result,
                                       [&shown](const std::string& name) { shown.push_back(name); }));
    EXPECT_EQ(GyosekiText() + "/KT0608.dat", result.ResultsFile);
    EXPECT_EQ(GyosekiText() + "/YT0608.dat", result.ForecastFile);
    // The callback runs once for each data line, including those that reach just one file, and not
    // for the heading line.
    EXPECT_EQ(3u, shown.size());
    EXPECT_EQ("TOYOTA", shown.front());
    // Per-share values arrive in hundredths and are written with two decimals, padded to six
    // characters: 1234 becomes " 12.34" and 500 becomes "  5.00". The list has no operating
    // profit, so that column stays empty.
    const std::string closed = "7203,0603,0,1000,,200,100, 12.34,  5.00,060815";
    const std::string forecast = "7203,0703,1,1100,,220,110, 13.00,  6.00,060815";
    EXPECT_EQ((std::vector<std::string>{KessanTextHeader(true), closed, closed}), Lines(result.ResultsFile))
        << "a line whose marker is not 4 stays out of the results file";
    EXPECT_EQ((std::vector<std::string>{KessanTextHeader(true), forecast, forecast}), Lines(result.ForecastFile));

    // With append set, the existing lines stay and no second header is written. Duplicates are not
    // filtered out.
    ASSERT_TRUE(ConvertSiteEarningsCsv(GyosekiText() + "/06年08月決算発表.csv", true, result));
    EXPECT_EQ((std::vector<std::string>{KessanTextHeader(true), closed, closed, closed, closed}),
              Lines(result.ResultsFile))
        << "a second run appends the same lines again";

    // A missing input still returns true. A caller has to look at the empty file names to learn
    // that nothing was converted.
    TSiteConvertResult none;
    EXPECT_TRUE(ConvertSiteEarningsCsv(GyosekiText() + "/07年01月決算発表.csv", false, none));
    EXPECT_TRUE(none.ResultsFile.empty());
}

TEST_F(KessanTextConvertTest, SiteRevisionsByBasisAndMark) {
    auto line = [](const char* basis, const char* mark) {
        // The indexes are the column numbers counted from 1; element 0 is unused and the joining
        // loop skips it.
        std::vector<std::string> f(24);
        f[1] = "06/08/15";
        f[2] = "6758";
        f[3] = "SONY";
        f[4] = basis;
        f[5] = mark;
        f[6] = "2007/03/31";
        f[8] = "800";
        f[10] = "80";
        f[12] = "90";
        f[15] = "60";
        f[22] = "12.5";
        f[23] = "3";
        std::string text;
        for (std::size_t k = 1; k < f.size(); ++k) text += (k > 1 ? "," : "") + f[k];
        return text + "\r\n";
    };
    // The marks 予想 and 修正 send a line to the forecast file, as kind 1 for 単本 and 5 for 連本. An
    // empty mark means a result, kind 0, and the unknown mark "x" drops the line.
    WriteNamed("06年08月業績修正.csv", line("単本", "予想") + line("単本", "") + line("連本", "修正") + line("連本", "x"));
    TSiteConvertResult result;
    ASSERT_TRUE(ConvertSiteEarningsCsv(GyosekiText() + "/06年08月業績修正.csv", true, result));
    // Appending to a file that does not exist yet still starts with the header. Here 12.5 is
    // already a full per-share value and becomes 12.50, without the division by 100 used for
    // announcements.
    EXPECT_EQ((std::vector<std::string>{KessanTextHeader(true), "6758,0703,1,800,80,90,60, 12.50,  3.00,060815",
                                        "6758,0703,5,800,80,90,60, 12.50,  3.00,060815"}),
              Lines(result.ForecastFile));
    EXPECT_EQ((std::vector<std::string>{KessanTextHeader(true), "6758,0703,0,800,80,90,60, 12.50,  3.00,060815"}),
              Lines(result.ResultsFile));
}

// The memo's sales are multiplied by 100, so 12.5 is written as 1250, while the other figures are
// copied. A three-digit code or an empty sales field drops the line. The written lines have kind 1
// and source 3.
TEST_F(KessanTextConvertTest, ForecastMemoLines) {
    const std::string written =
        WriteForecastCsv({"7203,2703,12.5,900,600,50.5,20", "720,2703,1,1,1,1,1", "6758,2703,,1,1,1,1"}, "NK251115.DAT");
    EXPECT_EQ(GyosekiText() + "/NK251115.DAT", written);
    EXPECT_EQ((std::vector<std::string>{KessanTextHeader(), "7203,2703,1,1250,,900,600,50.5,20,251115,3"}),
              Lines(written));

    // Without a file name there is nowhere to write, so the call shows a message, returns an empty
    // path and creates nothing.
    EXPECT_EQ("", WriteForecastCsv({"7203,2703,12.5,900,600,50.5,20"}, ""));
    EXPECT_EQ(std::vector<std::string>{"出力ファイル名がありません。"}, recorder.Texts());
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(Gyoseki()), {})) << "only the first file";
}

}  // namespace
