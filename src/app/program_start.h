#pragma once

class DataModule;

// The program's start on its database, before the main window shows it: the
// user's own database made at an installed program's first start, an older file
// migrated (after a backup beside it), the file or the server it names opened,
// a file that cannot be written said once, and the settings loaded (the
// first-run settings dialog when the file has none). Each failure is said in a
// message box in the program's words. Returns whether the program can go on.
bool openProgramDatabase(DataModule& data);
