#pragma once

#include <memory>

struct WindowDatabases;

// The databases of the configuration in force, opened ahead of the window (on another thread while the application
// object is made); nothing when there is a first start to choose or opening fails: the window then opens them
// itself and reports the failure in the planner's language, which is not loaded yet this early. Needs no
// application object.
std::unique_ptr<WindowDatabases> openDatabasesAhead();

// Creates the main window on the databases the configuration names, or on those opened ahead, and runs the event
// loop until it closes. With nothing configured, the planner first chooses what to work on (returns 0 when the
// choice is to quit). A local database locked by a window on another computer is taken over once the planner
// confirms that window is gone. When the window cannot be created, shows the start-up error report and returns 1.
int runPlanner(std::unique_ptr<WindowDatabases> openedAhead = {});

// The program: the application object, its names and translations, then runPlanner(). Returns the exit status.
int plannerMain(int argc, char** argv);
