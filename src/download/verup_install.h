#pragma once
// Putting the update download's files in place: unpacking an LZH archive into the work
// folder, the install rules for one file, and clearing the work folder afterwards. Program
// files and libraries are never copied into place: they wait in the work folder for the
// separately installed updater.
#include <string>

// A name ending in ".EXE" or ".DLL", or a file whose content starts as an executable does.
bool IsProgramFile(const std::string& path, const std::string& name);

// Unpacks TempDir/name, flat, into TempDir and fills VerupState.InstallList with the members
// written. Every member must be a plain file with a plain name, or nothing is written.
// Failures are logged in red; false then.
bool ExtractLzhToTemp(const std::string& name);

// Installs TempDir/f into folder by the rules (logged; red on failure).
void InstallVerupFile(const std::string& f, const std::string& folder);

// Deletes the files of TempDir but the program files kept for the updater, then the folder
// when it is empty.
void DeleteVerupTempFiles();
