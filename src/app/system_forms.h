#pragma once

// Puts the forms of the subsystems present in this build into the main window's table of
// forms, and routes the registers' database errors to TrataErroBanco. Called once at start,
// after the data module is installed; forms of later subsystems are added here as they land.
void registerSystemForms();
