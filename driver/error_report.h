// What the script error handler reports, and what ends with the process.
#pragma once

// Registers the report, the exit step and the shut-down with the engine's
// error handler. Called first thing at start-up.
void InstallScriptErrorHooks();

// "Status" (and "Error") in <Windows>\rvssetup.ini, section "stnsetup", with
// "Action", what the run was (SetAdministratorAction; "Install" unless set).
// Without an error text an earlier run's "Error" goes.
void WriteAdministratorStatus(const char* status, const char* errorText);
void SetAdministratorAction(const char* action);

// What a failure at start-up found missing (the setup INF or its directory),
// as the person at the workstation reads it: the box of the system error that
// ends the run shows it below its first line. Kept until the process ends.
void NoteMissingAtStartUp(const char* text);
