#pragma once

// Creates the main window on the databases the configuration names and runs the event loop until it closes.
// When the window cannot be created, shows the start-up error report and returns 1.
int runPlanner();
