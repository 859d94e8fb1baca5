#pragma once
// Registration of the chart built-ins into an interpreter, after the general and drawing
// libraries: a later registration of a name replaces an earlier one.
class TBaseBiML;

// Adds the chart built-ins in their fixed order, each family as far as it is built; a name
// whose family is not built is left out, so a macro calling it gets the interpreter's error
// for an undefined name.
void RegisterKabuFunctions(TBaseBiML& biml);
