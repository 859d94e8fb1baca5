#pragma once
// Fetching the current recommended lists of the two community sites ("株テク" and
// "みんなの株式") and storing each as a list file (cmp_list_files.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The sites' addresses are keys of the main settings file's "data" section, read when a
// fetch starts; empty (the default) or not a plain http/https address fetches nothing.
inline constexpr char KabuTechSiteKey[] = "kabutechsiteads";
inline constexpr char MinnaSiteKey[] = "minnasiteads";

// GET of an http or https address (the client refuses any other) with the settings' proxy and time-out, at most 5
// redirects and 2 MB, the answer through Utf8BomToAnsi. False on any failure.
bool GetWithSub3Http(const std::string& url, std::string& text);

// A code taken from a page: four ASCII digits 1000..9999.
bool IsPageIssueCode(std::string_view text);
// Up to max codes, each the four characters right after an occurrence of marker; a text
// there that is no code is skipped and the search goes on.
std::vector<std::string> CodesAfterMarker(std::string_view text, std::string_view marker, int32_t max);
// Up to max codes, each the four characters right before an occurrence of marker.
std::vector<std::string> CodesBeforeMarker(std::string_view text, std::string_view marker, int32_t max,
                                           std::size_t* end = nullptr);

// The buy and sell lists of a "株テク" page pair and of a "みんなの株式" start page, as
// codes joined by ","; a page without its marker gives an empty list.
std::string KabuTechCodesOfPage(const std::string& page, const std::string& title);
void MinnaCodesOfPage(const std::string& page, std::string& buy, std::string& sell);

// Both pages of the second site; false when a page could not be fetched.
bool FetchKabuTechLists(std::string& buy, std::string& sell);
// The start page of the first site; false when it could not be fetched.
bool FetchMinnaLists(std::string& buy, std::string& sell);

// The fetch dialog's fields.
struct TMinSub3Fetch {
    std::string FileDate;
    bool GetFromKabuTech = true;
    bool GetFromMinna = true;
    std::string KabuTechFileName;
    std::string MinnaFileName;
};
// Opening: today's date and the names "株テク(date)" and "みんな(date)", both checked.
void PrepareMinSub3Fetch(TMinSub3Fetch& fetch);
// "実行": each checked site fetched and written as <name>.cmp in the data folder, which then
// becomes the last choice. Any failure ends it silently; a name that could reach outside
// the data folder writes nothing.
void RunMinSub3Fetch(TMinSub3Fetch& fetch);
