/*
 * Checks the download functions against local servers, then the functions that cut values out of
 * the fetched text. The download tests look at the returned result, the file left on disk and the
 * progress or status kept in KabukaDataState, with a recording service object in place of the
 * screen. Time-out and proxy come from Settings and the accepted certificate from SetHttpCaFile,
 * so the fixture sets the former before each test and clears the latter after it. The cutting
 * tests need no server and work on CP932 strings, in which the second byte of a character can
 * equal an ASCII sign.
 */
#include "download/web_fetch.h"

#include "state/settings_record.h"
#include "data/small_file_fixture.h"
#include "download/kabuka_data_services.h"
#include "download/kabuka_data_state.h"
#include "fixtures/local_http_server.h"
#include "platform/http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

// Notes repaint calls by name and in order. Progress is left out of Calls and keeps only its
// latest values, because the number of progress reports depends on how the data arrives; -1 means
// that none came.
class TRecordingKabukaDataServices : public TKabukaDataServices {
public:
    std::vector<std::string> Calls;
    int64_t LastReceived = -1;
    int64_t LastExpected = -1;
    void RepaintRunStatus() override { Calls.push_back("RepaintRunStatus"); }
    void RepaintConnectStatus() override { Calls.push_back("RepaintConnectStatus"); }
    void ShowProgress(int64_t received, int64_t expected) override {
        LastReceived = received;
        LastExpected = expected;
    }
};

std::string Pattern(std::size_t n) {
    std::string s(n, '\0');
    // The i / 251 term breaks the 256-byte period of i * 7: byte 0 is 0 but byte 256 is 1793 &
    // 0xFF = 1. A block that is lost, repeated or swapped in transfer therefore changes the
    // contents.
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return s;
}

class WebFetchTest : public SmallFileTest {
protected:
    void SetUp() override {
        SmallFileTest::SetUp();
        std::filesystem::create_directories(Dir() / "site");
        Write("site/data.bin", Pattern(20000));
        Write("site/page.html", "\xEF\xBB\xBF<p>\xE6\xA0\xAA</p>");  // UTF-8 "株" with a mark
        // 2999 and 3000 bytes lie on either side of the size below which InetGet drops an answer.
        Write("site/short.html", std::string(2999, 'x'));
        Write("site/full.html", std::string(3000, 'x'));
        Settings.TimeoutMiliSec = 5000;
        Settings.UseProxy = false;
        KabukaDataState = TKabukaDataState{};
    }
    void TearDown() override {
        // The CA file is a process-wide setting; left in place it would make the next test accept
        // this certificate.
        SetHttpCaFile("");
        SmallFileTest::TearDown();
    }
    std::string Local(const std::string& name) const { return DirText() + "/" + name; }

    bool MakeCertificate() { return MakeTestCertificate(Dir()); }
    std::string Cert() const { return (Dir() / "cert.pem").string(); }
    std::string Key() const { return (Dir() / "key.pem").string(); }
};

TEST_F(WebFetchTest, HttpGetFileWritesTheBytesAndReportsProgress) {
    TLocalHttpServer server(Dir() / "site");
    ASSERT_TRUE(server.Valid());
    TRecordingKabukaDataServices services;
    TScopedKabukaDataServices scoped(&services);

    // 20000 bytes must arrive unchanged, and the last progress report must equal the full size.
    ASSERT_TRUE(HttpGetFile(server.Url("/data.bin"), Local("got.bin")));
    EXPECT_EQ(Read("got.bin"), Pattern(20000));
    EXPECT_EQ(services.LastReceived, 20000);
    EXPECT_EQ(KabukaDataState.ProgressReceived, 20000);
    EXPECT_EQ(KabukaDataState.ProgressExpected, 20000);

    std::string text;
    ASSERT_TRUE(HttpGetText(server.Url("/page.html"), text));
    EXPECT_EQ(text, "\xEF\xBB\xBF<p>\xE6\xA0\xAA</p>");
    // HttpGetText hands back the bytes as sent, mark included. HttpGetUtf8Text drops the mark and
    // converts to CP932, the encoding of the string literals in these tests.
    ASSERT_TRUE(HttpGetUtf8Text(server.Url("/page.html"), text));
    EXPECT_EQ(text, "<p>株</p>");
}

TEST_F(WebFetchTest, FailuresLeaveNoFile) {
    TLocalHttpServer server(Dir() / "site");
    ASSERT_TRUE(server.Valid());
    TRecordingKabukaDataServices services;
    TScopedKabukaDataServices scoped(&services);
    // A 404 leaves no file, not even an older one at the path.
    Write("old.bin", "old");
    // The older file at the path is removed on failure too, so a caller cannot take stale contents
    // for the new download.
    EXPECT_FALSE(HttpGetFile(server.Url("/absent.bin"), Local("old.bin")));
    EXPECT_FALSE(Exists("old.bin"));
    EXPECT_EQ(KabukaDataState.Prompt, "DL : old.bin データなし");
    EXPECT_EQ(services.Calls, std::vector<std::string>{"RepaintRunStatus"});
    // Starts non-empty to show that a failed call clears it.
    std::string text = "x";
    EXPECT_FALSE(HttpGetText(server.Url("/absent.html"), text));
    EXPECT_EQ(text, "");

    // A server that stalls after the headers: the read time-out ends the transfer well
    // before the stall does, and the partial file is gone.
    Settings.TimeoutMiliSec = 500;
    server.StallAfterHeaders(std::chrono::milliseconds(3000));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(HttpGetFile(server.Url("/data.bin"), Local("stalled.bin")));
    // The stall lasts 3000 ms and the time-out is 500 ms. The limit of 2900 leaves room for a slow
    // machine and still proves that the call did not wait for the stall to end.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2900));
    EXPECT_FALSE(Exists("stalled.bin"));
    EXPECT_EQ(FileCount(), 1u);  // the site folder only: no temporary file either
}

TEST_F(WebFetchTest, TheProxyOfTheSettingsCarriesTheRequest) {
    TLocalHttpServer server(Dir() / "site");
    // The proxy serves the same folder, so it can answer the request itself and the target server
    // need not be reached.
    TLocalHttpServer proxy(Dir() / "site");
    ASSERT_TRUE(server.Valid() && proxy.Valid());
    Settings.UseProxy = true;
    Settings.ProxyName = "127.0.0.1";
    Settings.ProxyPort = std::to_string(proxy.Port());
    ASSERT_TRUE(HttpGetFile(server.Url("/data.bin"), Local("via.bin")));
    ASSERT_EQ(proxy.Requests().size(), 1u);
    // A client sends a proxy the full URL in the request line, where a direct request carries just
    // the path.
    EXPECT_EQ(proxy.Requests()[0][0], "GET " + server.Url("/data.bin"));
    EXPECT_TRUE(server.Requests().empty());

    // Without UseProxy the same settings are not used.
    Settings.UseProxy = false;
    ASSERT_TRUE(HttpGetFile(server.Url("/data.bin"), Local("direct.bin")));
    // The proxy's count has not moved, so the second download went directly to the server.
    EXPECT_EQ(proxy.Requests().size(), 1u);
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST_F(WebFetchTest, InetGetDropsShortAnswersButSucceeds) {
    TLocalHttpServer server(Dir() / "site");
    ASSERT_TRUE(server.Valid());
    // A short answer counts as success although no file is kept, so callers must check for the
    // file as well as the result. A 404 does return false.
    EXPECT_TRUE(InetGet(server.Url("/short.html"), Local("short.html")));
    EXPECT_FALSE(Exists("short.html"));
    EXPECT_TRUE(InetGet(server.Url("/full.html"), Local("full.html")));
    EXPECT_EQ(Read("full.html").size(), 3000u);
    EXPECT_FALSE(InetGet(server.Url("/absent.html"), Local("absent.html")));
}

TEST_F(WebFetchTest, HttpsChecksTheCertificateAndSendsCredentialsOnlyOverTls) {
    ASSERT_TRUE(MakeCertificate());
    TLocalHttpServer tls(Dir() / "site", Cert(), Key());
    TLocalHttpServer plain(Dir() / "site");
    ASSERT_TRUE(tls.Valid() && plain.Valid());

    std::string text = "x";
    // No return value is checked here; the emptied text is what shows the failure.
    HttpsGetText(tls.Url("/page.html", "https"), text);
    EXPECT_EQ(text, "");  // untrusted certificate
    EXPECT_FALSE(HttpsGetFile(tls.Url("/data.bin", "https"), Local("tls.bin")));
    EXPECT_FALSE(Exists("tls.bin"));

    // From here on the server's own certificate is accepted, and the same two requests succeed.
    SetHttpCaFile(Cert());
    HttpsGetText(tls.Url("/page.html", "https"), text);
    EXPECT_EQ(text, "\xEF\xBB\xBF<p>\xE6\xA0\xAA</p>");
    ASSERT_TRUE(HttpsGetFile(tls.Url("/data.bin", "https"), Local("tls.bin")));
    EXPECT_EQ(Read("tls.bin"), Pattern(20000));

    text = "x";
    HttpsGetFileAuth(tls.Url("/data.bin", "https"), Local("auth.bin"), "trial", text, "pw");
    // The Base64 text is "trial:pw", the user name and password joined by a colon as Basic
    // authentication requires.
    EXPECT_TRUE(tls.SawHeader("Authorization: Basic dHJpYWw6cHc="));
    EXPECT_EQ(Read("auth.bin"), Pattern(20000));
    // The string argument comes back empty after a successful download, though it went in as "x".
    EXPECT_EQ(text, "");

    // The same over plain http: nothing is sent and no file made.
    HttpsGetFileAuth(plain.Url("/data.bin"), Local("plain.bin"), "trial", text, "pw");
    // No request at all reached the plain server, so the credentials did not leave the program.
    EXPECT_TRUE(plain.Requests().empty());
    EXPECT_FALSE(Exists("plain.bin"));
}

// Marker cutting: one row per case, T before and after.
struct TCutCase {
    const char* First;
    const char* Second;
    const char* End;
    std::string Text;
    bool Result;
    std::string Value;
    std::string TextAfter;
};

TEST(WebFetchCut, CutBetweenMarkers) {
    // 301 and 299 filler characters, one on each side of the 300-character limit for finding the
    // end marker.
    const std::string far = "<td>" + std::string(301, 'a') + "</td>tail";
    const std::string near = "<td>" + std::string(299, 'a') + "</td>tail";
    // A missing end marker has two outcomes. Without a second marker the call fails and "abcdef"
    // stays whole. With one, it succeeds with an empty value and drops length(end) - 1 bytes: for
    // "</b>" that is 3, so "wxyz" leaves "z".
    const std::vector<TCutCase> cases = {
        {"", "<td>", "</td>", "<td>X</td>rest", true, "X", "rest"},
        {"<tr>", "<td>", "</td>", "<tr><td>0123456789</td><td>", true, "0123456789", "<td>"},
        // The second marker missing: T stays cut after the first one.
        {"<tr>", "<td>", "</td>", "<tr><th>X</th>", false, "", "<th>X</th>"},
        // The first marker missing: T as it was.
        {"<tr>", "<td>", "</td>", "<td>X</td>", false, "", "<td>X</td>"},
        // The end marker more than 300 characters on: T restored.
        {"", "<td>", "</td>", far, false, "", far},
        {"", "<td>", "</td>", near, true, std::string(299, 'a'), "tail"},
        // No second marker: the value runs from the start of T.
        {"", "", ";", "abc;def", true, "abc", "def"},
        {"", "", ";", "abcdef", false, "", "abcdef"},
        // A second marker without an end marker: an empty value, T after length(end)-1 bytes.
        {"", "<b>", "</b>", "<b>wxyz", true, "", "z"},
    };
    for (const auto& c : cases) {
        // Value starts as "old" so that the failing rows prove it is cleared and not left as it
        // was.
        std::string text = c.Text, value = "old", backup;
        EXPECT_EQ(CutBetweenMarkers(c.First, c.Second, value, c.End, text, backup), c.Result)
            << c.Text;
        EXPECT_EQ(value, c.Value) << c.Text;
        EXPECT_EQ(text, c.TextAfter) << c.Text;
        // The backup holds the text as it was before the call, whether the cut succeeded or not.
        EXPECT_EQ(backup, c.Text);
    }
    // A table read cell by cell.
    std::string row = "<td>1</td><td>2</td>", value;
    std::vector<std::string> cells;
    while (CutBetweenMarkers("", "<td>", value, "</td>", row)) cells.push_back(value);
    EXPECT_EQ(cells, (std::vector<std::string>{"1", "2"}));
}

TEST(WebFetchCut, MarkersNeverMatchATrailByte) {
    std::string text = "ソ\\x";  // ソ is 83 5C
    // Two bytes for the kana, one for the backslash and one for x. This also confirms that the
    // literals are compiled as CP932, without which the test would prove nothing.
    ASSERT_EQ(text.size(), 4u);
    // The bytes are 83 5C 5C 78. The search must step over the first 5C, the second half of the
    // kana, and match the next one; a plain byte search would leave "\x".
    EXPECT_TRUE(CutAfterMarker("\\", text));
    EXPECT_EQ(text, "x");
    text = "ソx";
    EXPECT_FALSE(CutAfterMarker("\\", text));
    EXPECT_EQ(text, "ソx");

    std::string value;
    text = "a=1;b=2;";
    // Everything before the start marker is dropped with it, so "a=1;" is gone as well.
    CutField("b=", ";", text, value);
    EXPECT_EQ(value, "2");
    EXPECT_EQ(text, "");
    text = "a=1;b=2;";
    CutField("", ";", text, value);  // no start marker: up to the first end marker
    EXPECT_EQ(value, "a=1");
    EXPECT_EQ(text, "b=2;");
    text = "a=1";
    CutField("a=", ";", text, value);  // no end marker: T stays cut after the start
    EXPECT_EQ(value, "");
    EXPECT_EQ(text, "1");
    text = "a=1";
    // With the start marker absent the text is left whole, unlike the case before, where the start
    // was found and cut.
    CutField("z", ";", text, value);
    EXPECT_EQ(text, "a=1");
}

TEST(WebFetchStatus, StatusLinesAreSetAndRepainted) {
    TRecordingKabukaDataServices services;
    TScopedKabukaDataServices scoped(&services);
    ShowRunStatus(0, "データ書込中...");
    ShowConnectStatus(0x0000FF, "接続中");
    EXPECT_EQ(KabukaDataState.Prompt, "データ書込中...");
    EXPECT_EQ(KabukaDataState.ConectPrompt, "接続中");
    EXPECT_EQ(KabukaDataState.ConectPromptColor, 0x0000FF);
    // One repaint for each status line, each of its own kind and in the order of the calls.
    EXPECT_EQ(services.Calls,
              (std::vector<std::string>{"RepaintRunStatus", "RepaintConnectStatus"}));
}

}  // namespace
