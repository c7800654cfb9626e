#pragma once

// Creates the main window on the databases the configuration names and runs the event loop until it closes. With
// nothing configured, the planner first chooses what to work on (returns 0 when the choice is to quit). A local
// database locked by a window on another computer is taken over once the planner confirms that window is gone.
// When the window cannot be created, shows the start-up error report and returns 1.
int runPlanner();
