#pragma once
// The archiver libraries UNLHA32 and ISH32 behind their entry-point slots, and the texts of
// their result codes.
//
// Each entry point is a slot holding a function. While a library is not loaded every slot
// holds a stub that raises the library's not-implemented error "<name>は使えない"; the
// slots start that way. libarchive stands in for UNLHA32: loading binds the entry points
// the stand-in has (UnlhaGetVersion, UnlhaCheckArchive) and the others keep their stubs.
// ISH32 has no stand-in, so it never loads.
#include <cstdint>
#include <stdexcept>
#include <string>

class EPanArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EPanArchNoImplement : public EPanArchiveError {
public:
    using EPanArchiveError::EPanArchiveError;
};
class EPanArchVersionErr : public EPanArchiveError {
public:
    using EPanArchiveError::EPanArchiveError;
};
class EPanArchAlreadyLoaded : public EPanArchiveError {
public:
    using EPanArchiveError::EPanArchiveError;
};

#define QUELBA_ARCHIVER_ERRORS(Lib)                                          \
    class E##Lib##Error : public EPanArchiveError {                          \
    public:                                                                  \
        using EPanArchiveError::EPanArchiveError;                            \
    };                                                                       \
    class E##Lib##NoImplement : public EPanArchNoImplement {                 \
    public:                                                                  \
        using EPanArchNoImplement::EPanArchNoImplement;                      \
    };                                                                       \
    class E##Lib##VersionError : public EPanArchVersionErr {                 \
    public:                                                                  \
        using EPanArchVersionErr::EPanArchVersionErr;                        \
    };                                                                       \
    class E##Lib##AlreadyLoaded : public EPanArchAlreadyLoaded {             \
    public:                                                                  \
        using EPanArchAlreadyLoaded::EPanArchAlreadyLoaded;                  \
    };
QUELBA_ARCHIVER_ERRORS(Unlha)
QUELBA_ARCHIVER_ERRORS(Ish)
#undef QUELBA_ARCHIVER_ERRORS

// The common archiver interface: window handles and archive handles are opaque here.
using TArcWindow = void*;
using THArc = void*;
using TArcCommandProc = int (*)(TArcWindow window, const char* commandLine, char* output,
                                uint32_t outputSize);
using TArcGetVersionProc = uint16_t (*)();
using TArcCheckArchiveProc = bool (*)(const char* fileName, int32_t mode);
using TArcOpenArchiveProc = THArc (*)(TArcWindow window, const char* fileName, uint32_t mode);
using TArcCloseArchiveProc = int (*)(THArc archive);
using TArcFindFirstProc = int (*)(THArc archive, const char* wildName, void* info);
using TArcFindNextProc = int (*)(THArc archive, void* info);
using TArcGetRunningProc = bool (*)();
using TArcFileListProc = int (*)(TArcWindow window, const char* fileName, char* output,
                                 uint32_t outputSize);

extern TArcCommandProc Unlha;
extern TArcGetVersionProc UnlhaGetVersion;
extern TArcCheckArchiveProc UnlhaCheckArchive;
extern TArcOpenArchiveProc UnlhaOpenArchive;
extern TArcCloseArchiveProc UnlhaCloseArchive;
extern TArcFindFirstProc UnlhaFindFirst;
extern TArcFindNextProc UnlhaFindNext;

extern TArcCommandProc Ish;
extern TArcCommandProc IshEx;
extern TArcGetVersionProc IshGetVersion;
extern TArcCheckArchiveProc IshCheckArchive;
extern TArcGetRunningProc IshGetRunning;
extern TArcFileListProc IshFileList;

// Raise EUnlhaAlreadyLoaded / EUnlhaError / EUnlhaVersionError (ISH32 alike) as the
// library's state asks; the unloaders put every stub back.
void LoadUnlhaDll();
void UnloadUnlhaDll();
void LoadIshDll();
void UnloadIshDll();
bool IsUnlhaLoaded();
bool IsIshLoaded();

// The version the UNLHA32 stand-in reports.
constexpr uint16_t UnlhaStandInVersion = 70;

// A result code of an archiver library as text: library is the name without ".DLL",
// fileName the archive kind named in the header and data errors.
std::string ArchiverResultText(int32_t code, const std::string& library,
                               const std::string& fileName, bool headerCrc);
// 70 gives "0.70", 105 "1.05", 100 "1.00".
std::string ArchiverVersionText(int32_t version);
