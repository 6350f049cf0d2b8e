// Making a script object from a file in scripts/: the file is read and parsed, named and given its
// first order. Failures are logged as script errors are: a parse or run-time error in three lines
// ("Runtime Error - Order:", the order, the text), then "Could Not Load Script:" and the name.
#pragma once

class ScriptObject;

// Makes the object on the file's full path; may throw the script language's exceptions.
using ScriptMaker = ScriptObject* (*)(const char* path);

// The new object (not yet registered as a global), or null. A file that does not exist, a name
// or order that does not fit, or a file name that would leave scripts/ fail like a broken file.
ScriptObject* LoadScriptObject(const char* file, const char* name, const char* order, ScriptMaker make = nullptr);
