#pragma once
// Registration of the general library into an interpreter: its constants, then its
// functions in their fixed order. The main window calls it first, before the drawing and
// chart libraries, whose later registrations replace names they share with it.
class TBaseBiML;

// Adds the constants and the functions, each family as far as it is built; a name whose
// family is not built is left out, so a macro calling it gets the interpreter's error for
// an undefined name.
void RegisterExtFunctions(TBaseBiML& biml);
