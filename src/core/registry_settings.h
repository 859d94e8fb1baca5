#pragma once
// The folders, day-file names, editor and version text of Settings, kept also in the
// program's registry key (platform/registry.h) so that a fresh or damaged main settings
// file can be completed from there and other tools can find the installation.
//
// Sections and values of the key:
//   data       version
//   directory  Root (program folder, written only), sinyo, toshosinyo, dpac, qpac, text,
//              usa, shohin, gyoseki, data, macro (written only), chokan, temp (written
//              only), chumokusub (written only), kabukajoho, datadotcom
//   file       dpac, qpac, editor
// The key also holds TMainform / SmallIcon, which the start-up reads on its own.

// Fills each field of the table above that is still empty from the key; fields that hold
// a text keep it, so the main settings file always wins. Missing values give the empty
// text. Failures are swallowed.
void ReadRegistrySettings();

// Writes every value of the table, in table order; Root is the program folder with its
// trailing separator. Failures are swallowed.
void WriteRegistrySettings();
